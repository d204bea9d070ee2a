// The Points Series list: the loaded series, 20 a page. "Prev Page" shows
// only after the first page and "Next Page" only before the last; the
// selection passes over rows that are not shown. The page shown is kept
// while the menu is closed.
#include "game/menu/menu.h"

#include "game/menu/paged_list.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"
#include "game/series/series.h"

#include <GL/gl.h>

namespace {

// Rows: 0 "Back to Main Menu", 1 "Prev Page", 2..21 the entries, 22 "Next Page".
constexpr int prev_row = 1;
constexpr int next_row = prev_row + menu_list_page_size + 1;
constexpr float list_x = 0.33f, list_y = -4;
constexpr float list_width = 41.99667f;
constexpr menu_rect no_rect{-1, -1, -1, -1};

struct series_list_state {
    menu_button back{"Back to Main Menu"};
    menu_paged_list list;
    std::array<const menu_rect*, next_row + 1> hover{};
};
series_list_state page;

const char* series_label(int index)
{
    return series_list[size_t(index)].title;
}

int series_count()
{
    return int(series_list.size());
}

void fill()
{
    menu_list_fill(&page.list, page.list.page, series_count(), series_label);
}

bool first_page()
{
    return page.list.page == 0;
}

bool last_page()
{
    return page.list.page == menu_list_last_page(series_count());
}

// A row at y of the page whose origin is o, or no rectangle when not shown.
void list_row(menu_button* b, bool shown, int row, float y, menu_vec o, menu_vec ppu)
{
    if (!shown) {
        b->rect = no_rect;
        return;
    }
    menu_offset at(list_x, y);
    ui_draw_button(b, ui_row_style(menu_selection == row), {o[0] + list_x, o[1] + y}, ppu, list_width);
}

bool row_hidden(int row)
{
    if (row == prev_row)
        return first_page();
    if (row == next_row)
        return last_page();
    int i = row - prev_row - 1;
    return i >= 0 && i < menu_list_page_size && !page.list.entries[size_t(i)].label;
}

// "down" / "up": on past rows not shown; past a hidden "Next Page" the
// selection turns back upwards.
void move(int code)
{
    int dir = code == menu_keys.down ? 1 : code == menu_keys.up ? -1 : 0;
    if (dir == 0)
        return;
    menu_selection += dir;
    for (;;) {
        if (menu_selection >= next_row) {
            menu_selection = next_row;
            if (row_hidden(next_row))
                dir = -1;
        }
        if (menu_selection <= 0 || !row_hidden(menu_selection))
            break;
        menu_selection += dir;
    }
    if (menu_selection < 0)
        menu_selection = 0;
}

}  // namespace

void menu_page_series_list()
{
    ui_draw_backdrop();
    fill();
    menu_vec o, ppu;
    menu_layout_begin(32, 0, -(ui_border + 1), &o, &ppu);
    ui_draw_label_box("Points Series", ui_label.text, ui_label.box, ui_button_width, 0);
    {
        menu_offset at(0, -2);
        ui_draw_button(&page.back, ui_row_style(menu_selection == 0), {o[0], o[1] - 2}, ppu);
    }
    float y = list_y;
    list_row(&page.list.prev, !first_page(), prev_row, y, o, ppu);
    y -= ui_border;
    for (int i = 0; i < menu_list_page_size; ++i) {
        y -= ui_entry_spacing;
        menu_button& e = page.list.entries[size_t(i)];
        list_row(&e, e.label != nullptr, prev_row + 1 + i, y, o, ppu);
    }
    y -= ui_entry_spacing + ui_border;
    list_row(&page.list.next, !last_page(), next_row, y, o, ppu);
    glPopMatrix();
}

int menu_series_list_input(int code)
{
    fill();
    move(code);
    if (menu_selection == 0) {
        if (menu_activates(code, page.back.rect))
            menu_open(menu_page::main);
        return 1;
    }
    int picked = menu_list_input(&page.list, code, prev_row, series_count(), series_label);
    if (picked >= 0) {
        menu_series_select(picked);
        menu_open(menu_page::series);
    }
    return 1;
}

menu_hover_list menu_series_list_hover()
{
    page.hover[0] = &page.back.rect;
    menu_list_hover(page.list, &page.hover[prev_row]);
    return page.hover;
}

int menu_series_list_page()
{
    return page.list.page;
}
