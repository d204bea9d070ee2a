// The list chooser: a general picker over the options of one choice
// record, for lists too long to step through. It always opens on its first
// page and goes back to the page that opened it, row 0 selected, whether
// an entry was picked or "Cancel" was used.
#include "game/menu/menu.h"

#include "game/menu/paged_list.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"

#include <GL/gl.h>

namespace {

// Rows: 0 "Cancel", 1 "Prev Page", 2..21 the entries, 22 "Next Page".
constexpr int prev_row = 1;
constexpr int last_row = prev_row + menu_list_page_size + 1;

struct chooser_state {
    menu_choice* source = nullptr;
    const char* title = "";
    menu_page return_mode = menu_page::main;
    menu_button cancel{"Cancel"};
    menu_paged_list list;
    std::array<const menu_rect*, last_row + 1> hover{};
};
chooser_state chooser;

const char* chooser_label(int index)
{
    return chooser.source->options[index];
}

int chooser_count()
{
    return chooser.source ? chooser.source->option_count : 0;
}

void chooser_fill(int page)
{
    menu_list_fill(&chooser.list, page, chooser_count(), chooser_label);
}

}  // namespace

void menu_chooser_open(menu_choice* source, const char* title)
{
    chooser.return_mode = menu_mode;
    chooser.title = title;
    chooser.source = source;
    menu_open(menu_page::list);
    chooser_fill(0);
}

const menu_choice* menu_chooser_source()
{
    return chooser.source;
}

const char* menu_chooser_title()
{
    return chooser.title;
}

int menu_chooser_page()
{
    return chooser.list.page;
}

void menu_page_list()
{
    ui_draw_backdrop();
    if (!chooser.source)
        return;
    chooser_fill(chooser.list.page);
    menu_vec origin, ppu;
    menu_layout_begin(32, 0, -(ui_border + 1), &origin, &ppu);
    ui_draw_label_box(chooser.title, ui_label.text, ui_label.box, ui_button_width, 0);
    glPushMatrix();
    glTranslatef(0, -2, 0);
    ui_draw_button(&chooser.cancel, ui_row_style(menu_selection == 0), {origin[0], origin[1] - 2},
                   ppu);
    glPopMatrix();
    menu_list_draw(&chooser.list, prev_row, origin, ppu);
    glPopMatrix();
}

int menu_list_page_input(int code)
{
    if (!chooser.source)
        return 0;
    chooser_fill(chooser.list.page);
    menu_list_move(chooser.list, code, prev_row, last_row, chooser_count());
    if (menu_selection == 0) {
        if (!menu_activates(code, chooser.cancel.rect))
            return 0;
        menu_open(chooser.return_mode);
        return 1;
    }
    int picked = menu_list_input(&chooser.list, code, prev_row, chooser_count(), chooser_label);
    if (picked < 0)
        return 0;
    chooser.source->current = picked;
    menu_open(chooser.return_mode);
    return 1;
}

menu_hover_list menu_list_page_hover()
{
    chooser.hover[0] = &chooser.cancel.rect;
    menu_list_hover(chooser.list, &chooser.hover[prev_row]);
    return chooser.hover;
}
