// Drawing the rows of the set-up pages from their tables.
#include "game/menu/setup_rows.h"

#include "game/menu/menu.h"
#include "game/menu/widgets.h"

#include <GL/gl.h>

// Draws a page in two steps: setup_page_begin lays down the backdrop, opens the page frame and
// fills origin and pixels_per_unit, then setup_rows_draw hands both to the widget behind each row.
// Drawing also stores the widgets' pointer rectangles, which setup_row_rect exposes, so these are
// current only after a draw.
void setup_page_begin(const char* title, menu_vec* origin, menu_vec* pixels_per_unit)
{
    ui_draw_backdrop();
    menu_layout_begin(32, 0, -(ui_border + 1), origin, pixels_per_unit);
    ui_draw_label_box(title, ui_label.text, ui_label.box, ui_button_width, 0);
}

static void setup_row_draw(const setup_row& r, bool focused, menu_vec o, menu_vec ppu)
{
    menu_offset at(r.x, r.y);
    // Widgets work out their pointer rectangles from this origin, not from the GL matrix, so it
    // has to carry the same shift.
    menu_vec origin = {o[0] + r.x, o[1] + r.y};
    int f = focused ? 1 : 0;
    if (r.button)
        ui_draw_button(r.button, ui_row_style(focused), origin, ppu, r.width);
    else if (r.choice)
        ui_draw_choice(r.choice, f, origin, ppu, r.width, r.label_fraction);
    else if (r.slider)
        ui_draw_slider(r.slider, f, origin, ppu, r.width, 0, r.label_fraction);
    else if (r.field)
        ui_draw_text_field(r.field, f, origin, ppu, r.width, 0, r.label_fraction);
}

void setup_rows_draw(std::span<const setup_row> rows, menu_vec origin, menu_vec pixels_per_unit)
{
    for (size_t i = 0; i < rows.size(); ++i)
        setup_row_draw(rows[i], menu_selection == int(i), origin, pixels_per_unit);
}

const menu_rect* setup_row_rect(const setup_row& r)
{
    if (r.button)
        return &r.button->rect;
    if (r.choice)
        return &r.choice->rect;
    if (r.slider)
        return &r.slider->rect;
    // Nothing is tested here, so a row must name at least one record.
    return &r.field->rect;
}
