// The Bike Setup page: the bike model, the rider's name and number, the
// four graphics, the handling aids and the brake and clutch values. What
// the bike module can take at once reaches the local player's bike as soon
// as it changes; the rest waits for the next race set-up. Rows 3 to 9
// describe the rider to a race server, so changing them marks the
// description for sending.
#include "game/menu/setup_pages.h"

#include "game/menu/menu.h"
#include "game/menu/setup_rows.h"
#include "game/menu/widgets.h"
#include "game/net/client.h"
#include "game/settings/bike_setup.h"
#include "game/settings/settings.h"
#include "game/settings/skin_choices.h"
#include "game/settings/stability.h"

#include <GL/gl.h>

#include <array>

namespace {

constexpr float pitch = ui_row_spacing;
// From the last row of one group to the first row of the next: one row plus the gap.
constexpr float group = pitch + setup_group_gap;

// Rows 3..5 in the right column, then the groups down the page.
constexpr float top_y = -3.875f;
// The group above has three rows, so its last one lies 2 * pitch below top_y. The offsets below
// follow the same rule, with 3 pitches for four graphics and 4 for five sliders.
constexpr float graphics_y = top_y - 2 * pitch - group;
constexpr float sliders_y = graphics_y - 3 * pitch - group;
constexpr float aids_y = sliders_y - 4 * pitch - group;
constexpr float aids_label = 0.67f;

menu_button back{"Back to Main Menu"};
menu_button suspension{"Suspension and Gearing"};
menu_button stability{"Advanced Stability Setup"};

// Indices into `rows`. Moving, adding or removing a row there means changing these, and
// aid_setters and chooser_titles with them.
constexpr int bike_row = 3, name_row = 4, number_row = 5;
constexpr int first_graphics_row = 6, last_graphics_row = 9;
constexpr int stability_row = 10, last_slider_row = 14;
constexpr int first_aid_row = 15, last_applied_aid_row = 20;

// This builder and those below each fill one of the four widget pointers and leave the others
// null, so the input code must read the pointer that fits the row's index.
setup_row left(menu_button* b, float y)
{
    return {b, nullptr, nullptr, nullptr, 0, y, ui_button_width, 0};
}
setup_row choice(menu_choice* c, float x, float y, float width, float fraction)
{
    return {nullptr, c, nullptr, nullptr, x, y, width, fraction};
}
setup_row field(menu_text_field* f, float y)
{
    return {nullptr, nullptr, nullptr, f, setup_right_x, y, setup_half_width, 0.33f};
}
setup_row slider(menu_slider* s, float y)
{
    return {nullptr, nullptr, s, nullptr, setup_left_x, y, setup_page_width, 0.5f};
}
setup_row aid(menu_choice* c, int i)
{
    return choice(c, setup_left_x, aids_y - float(i) * pitch, setup_half_width, aids_label);
}
setup_row right_aid(menu_choice* c, int i)
{
    return choice(c, setup_right_x, aids_y - float(i) * pitch, setup_half_width, aids_label);
}
setup_row graphics(menu_choice* c, int i)
{
    return choice(c, setup_left_x, graphics_y - float(i) * pitch, setup_page_width, 0.33f);
}

// A reference to the shared settings, so the widgets change them in place and nothing has to be
// copied back.
settings_table& s = settings;
// The input code goes by position: 0 to 2 are buttons, 3 the bike, 4 and 5 text fields, 6 to 9
// graphics, 10 to 14 sliders and 15 to 23 choices.
const std::array<setup_row, 24> rows = {
    left(&back, -2),
    left(&suspension, -2 - pitch),
    left(&stability, -2 - 2 * pitch),
    choice(&s.bike, setup_right_x, top_y, setup_half_width, 0.33f),
    field(&s.name, top_y - pitch),
    field(&s.number, top_y - 2 * pitch),
    graphics(&s.rider_texture, 0),
    graphics(&s.head_texture, 1),
    graphics(&s.bike_texture, 2),
    graphics(&s.wheel_texture, 3),
    slider(&s.stability, sliders_y),
    slider(&s.auto_clutch_rpms, sliders_y - pitch),
    slider(&s.brake_torque, sliders_y - 2 * pitch),
    slider(&s.rear_brake_torque, sliders_y - 3 * pitch),
    slider(&s.max_dab_speed, sliders_y - 4 * pitch),
    aid(&s.arcade, 0),
    aid(&s.front_brake, 1),
    aid(&s.rear_brake, 2),
    aid(&s.stop_wheelies, 3),
    aid(&s.auto_shift, 4),
    right_aid(&s.auto_dab, 0),
    right_aid(&s.sticky_dab, 1),
    right_aid(&s.reverse_steering, 2),
    right_aid(&s.lean_indicator, 3),
};
constexpr int last_row = int(rows.size()) - 1;

// Indexed by row minus 6, so row 8 opens "Choose Bike Graphics".
const char* const chooser_titles[] = {"Choose Riding Gear", "Choose Helmet",
                                      "Choose Bike Graphics", "Choose Wheel Graphics"};

// The setters of rows 15..20, each with the row's index.
using option_setter = void (*menu_bike_setters::*)(bike*, int);
// Each entry names a member that is itself a function pointer, so the call first picks the member
// from menu_bike_calls and then calls through it. Row 18, stop_wheelies, uses entry 3.
constexpr option_setter aid_setters[] = {
    &menu_bike_setters::arcade_physics, &menu_bike_setters::front_brake_option,
    &menu_bike_setters::rear_brake_option, &menu_bike_setters::stop_wheelies,
    &menu_bike_setters::auto_shift, &menu_bike_setters::dab_when_stopped,
};

// Has to stay below `rows`: objects in one source file are initialised in order, and this one is
// built from them.
std::array<const menu_rect*, rows.size()> hover = setup_rows_hover(rows);

void apply_setup()
{
    // Without a local bike there is nothing to update, and the changed setting simply stays in the
    // table.
    if (bike* b = menu_local_bike())
        menu_bike_calls.apply_setup(b);
}

void bike_row_input(int code)
{
    int was = s.bike.current;
    menu_choice_step(&s.bike, code);
    if (s.bike.current == was)
        return;
    // Reached only when the bike really changed, so other keys neither rebuild the skin choices
    // nor mark the description.
    settings_skin_choices_build_bike();
    net_rider_info_changed = 1;
}

void graphics_row_input(int row, int code)
{
    menu_choice* c = rows[size_t(row)].choice;
    // Left and right step through the choices in place, while a click or an activating key opens
    // the chooser. The test against 0 keeps an event without a code from matching an unset
    // cursor_left.
    if (code == menu_keys.left || code == menu_keys.right)
        menu_choice_step(c, code);
    else if ((code != 0 && code == menu_keys.cursor_left) || menu_activates(code, c->rect))
        menu_chooser_open(c, chooser_titles[row - first_graphics_row]);
    else
        return;
    // Also marked when the chooser merely opens, before anything is picked in it.
    net_rider_info_changed = 1;
}

void slider_row_input(int row, int code)
{
    menu_slider* sl = rows[size_t(row)].slider;
    double was = sl->value;
    menu_slider_input(sl, code);
    if (sl->value == was)
        return;
    // Only whole numbers count for the stability settings: going from 3.2 to 3.8 applies nothing,
    // and from 3.8 to 4.1 applies 4. This comes before apply_setup, so the bike is handed the
    // updated settings.
    if (row == stability_row && int(sl->value) != int(was))
        settings_apply_stability(int(sl->value));
    apply_setup();
}

void aid_row_input(int row, int code)
{
    menu_choice* c = rows[size_t(row)].choice;
    int was = c->current;
    menu_choice_step(c, code);
    // Rows 21 to 23 have no entry in aid_setters. Leaving here for them keeps the index below
    // within 0 to 5.
    if (c->current == was || row > last_applied_aid_row)
        return;
    bike* b = menu_local_bike();
    if (!b)
        return;
    // The wheelie aid is handed over as bits from the settings, not as the index of the choice;
    // the other aids pass the index itself.
    int v = c == &s.stop_wheelies ? settings_stop_wheelie_bits() : c->current;
    (menu_bike_calls.*aid_setters[row - first_aid_row])(b, v);
}

}  // namespace

menu_hover_list menu_bike_setup_hover()
{
    return hover;
}

void menu_page_bike_setup()
{
    menu_vec o, ppu;
    setup_page_begin("Bike Setup", &o, &ppu);
    setup_rows_draw(rows, o, ppu);
    glPopMatrix();
}

int menu_bike_setup_page_input(int code)
{
    // The selection moves first, so the rest of the function acts on the row selected after this
    // key.
    menu_move_selection(code, last_row);
    int row = menu_selection;
    if (row <= 2) {
        // In the same order as the three buttons, since the row number picks the page.
        const menu_page opens[] = {menu_page::main, menu_page::suspension, menu_page::stability};
        if (menu_activates(code, rows[size_t(row)].button->rect))
            menu_open(opens[row]);
    } else if (row == bike_row) {
        bike_row_input(code);
    } else if (row == name_row || row == number_row) {
        menu_textfield_input(rows[size_t(row)].field, code);
        // Marked for any input on these two rows, whether or not the text changed.
        net_rider_info_changed = 1;
    } else if (row <= last_graphics_row) {
        // The branches go up in row order and each bound relies on those before it: row 7 arrives
        // here only because rows 0 to 5 were taken above.
        graphics_row_input(row, code);
    } else if (row == stability_row && code == '*') {
        // This case has to stand before the slider branch, which would otherwise take the key as
        // slider input.
        menu_open(menu_page::stability);
    } else if (row <= last_slider_row) {
        slider_row_input(row, code);
    } else {
        aid_row_input(row, code);
    }
    return 1;
}
