// The Suspension and Gearing page: the suspension, sprocket and rider-body
// sliders, each change going to the local player's bike at once. For a
// bike model the table knows, five suspension sliders and the two
// sprockets also show what they mean in workshop units.
#include "game/menu/setup_pages.h"

#include "bike/physics/bike_info.h"
#include "foundation/text/text.h"
#include "game/menu/menu.h"
#include "game/menu/setup_rows.h"
#include "game/menu/widgets.h"
#include "game/settings/settings.h"

#include <GL/gl.h>

#include <array>
#include <cstdio>

namespace {

// Builds a column of grouped sliders from one ordered table, draws it, and lays workshop figures
// over the bars that have one. Input changes the settings record through the widget and then has
// the whole set-up applied to the local player's bike, where the stability page sends single
// values. The figures are worked out again at each draw from the chosen bike model and the
// slider's value, so they follow both without being stored.
constexpr float pitch = ui_row_spacing;
constexpr float back_y = -2;
constexpr float first_y = back_y - 1.5f - pitch;

menu_button back{"Back to Bike Setup Menu"};

settings_table& s = settings;
// The order fixes the row numbers: sliders[0] is row 1. starts_group names rows by number, so
// adding or moving an entry means changing it too.
menu_slider* const sliders[] = {
    &s.fork_compression_adjustment, &s.fork_rebound_adjustment, &s.fork_spring_rate_adjustment,
    &s.fork_preload_adjustment, &s.fork_oil_level_adjustment,
    &s.shock_compression_adjustment, &s.shock_rebound_adjustment,
    &s.shock_spring_rate_adjustment, &s.shock_preload_adjustment,
    &s.front_sprocket_adjustment, &s.rear_sprocket_adjustment,
    &s.rider_yspring, &s.rider_ydamping,
    &s.rider_zspring, &s.rider_zdamping,
    &s.rider_mass_distribution,
};
constexpr int slider_count = int(std::size(sliders));

// Rows that start a new group: shock, sprockets, rider vertical, rider
// forward, mass distribution.
bool starts_group(int row)
{
    // The fork has rows 1 to 5, so the shock starts at 6; its four rows put the sprockets at 10,
    // and the pairs after that start at 12 and 14.
    return row == 6 || row == 10 || row == 12 || row == 14 || row == 16;
}

std::array<setup_row, slider_count + 1> make_rows()
{
    std::array<setup_row, slider_count + 1> r{};
    r[0] = {&back, nullptr, nullptr, nullptr, 0, back_y, ui_button_width, 0};
    float y = first_y;
    for (int row = 1; row <= slider_count; ++row) {
        // Row 1 stays at first_y. Row 6 ends up five pitches and one gap below it, and row 16
        // fifteen pitches and five gaps, which is 2.5 units of gap.
        if (row > 1)
            y -= pitch + (starts_group(row) ? setup_group_gap : 0);
        r[size_t(row)] = {nullptr, nullptr, sliders[row - 1], nullptr, setup_left_x, y,
                          setup_page_width, 0.5f};
    }
    return r;
}

// Must be initialised before hover, which reads it.
const std::array<setup_row, slider_count + 1> rows = make_rows();
constexpr int last_row = slider_count;

std::array<const menu_rect*, rows.size()> hover = setup_rows_hover(rows);

const bike_info* chosen_bike()
{
    // The model is looked up by the text of the current choice, so that text has to match a name
    // bike_info_find knows; otherwise the page shows no notes.
    return bike_info_find(settings_choice_text(s.bike));
}

float hundredths(const menu_slider& sl)
{
    // The display functions get the adjustment as a fraction: a slider at 5 gives 0.05.
    return float(sl.value) * 0.01f;
}

constexpr ui_colour note_colour{0.5f, 0.5f, 0.5f, 0.8f};
// The middle of the row's right half.
constexpr float note_centre = (setup_page_width / 2 + setup_page_width) / 2;

}  // namespace

// Picks the formula by the slider's address, so it must be given the settings record itself; a
// copy would match nothing. When it returns 0, out has not been written. Longer text is cut to
// size by snprintf. The sprocket sliders skip the hundredths: their value is added as teeth, so 13
// teeth with the slider at -1 reads "12.00 teeth".
int menu_suspension_note(const menu_slider* sl, char* out, int size)
{
    const bike_info* b = chosen_bike();
    if (!b)
        return 0;
    float v = hundredths(*sl);
    if (sl == &s.fork_spring_rate_adjustment)
        snprintf(out, size_t(size), "%.3f kg/mm", bike_info_fork_spring_display(*b, v));
    else if (sl == &s.fork_preload_adjustment)
        snprintf(out, size_t(size), "%.2f mm", bike_info_fork_preload_display(*b, v));
    else if (sl == &s.fork_oil_level_adjustment)
        snprintf(out, size_t(size), "%.2f mm", bike_info_fork_oil_level_display(*b, v));
    else if (sl == &s.shock_spring_rate_adjustment)
        snprintf(out, size_t(size), "%.2f kg/mm", bike_info_shock_spring_display(*b, v));
    else if (sl == &s.shock_preload_adjustment)
        snprintf(out, size_t(size), "%.2f mm", bike_info_shock_preload_display(*b, v));
    else if (sl == &s.front_sprocket_adjustment)
        snprintf(out, size_t(size), "%.2f teeth", bike_info_front_sprocket(*b) + sl->value);
    else if (sl == &s.rear_sprocket_adjustment)
        snprintf(out, size_t(size), "%.2f teeth", bike_info_rear_sprocket(*b) + sl->value);
    else
        return 0;
    return 1;
}

menu_hover_list menu_suspension_hover()
{
    return hover;
}

void menu_page_suspension()
{
    menu_vec o, ppu;
    setup_page_begin("Suspension and Gearing", &o, &ppu);
    setup_rows_draw(rows, o, ppu);
    // The notes come after the rows because they lie on top of the slider bars, which fill the
    // right half of each row. Row 0 is skipped, as it has no slider.
    for (int row = 1; row <= last_row; ++row) {
        char note[64];
        if (!menu_suspension_note(rows[size_t(row)].slider, note, int(sizeof note)))
            continue;
        const setup_row& r = rows[size_t(row)];
        // Taking off half the text's width centres the note at 31.4975, three quarters of the page
        // width.
        menu_offset at(r.x + note_centre - text_width(note) / 2, r.y);
        const ui_colour& c = note_colour;
        text_draw_rgba(c[0], c[1], c[2], c[3], note);
    }
    glPopMatrix();
}

int menu_suspension_page_input(int code)
{
    menu_move_selection(code, last_row);
    if (menu_selection == 0) {
        if (menu_activates(code, back.rect))
            menu_open(menu_page::bike_setup);
        return 1;
    }
    menu_slider* sl = rows[size_t(menu_selection)].slider;
    double was = sl->value;
    menu_slider_input(sl, code);
    // apply_setup is given no value, so it is called only once menu_slider_input has stored the
    // new one in the record.
    if (sl->value != was)
        if (bike* b = menu_local_bike())
            menu_bike_calls.apply_setup(b);
    return 1;
}
