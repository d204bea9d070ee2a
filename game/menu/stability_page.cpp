// The Advanced Stability Setup page: the twelve stabiliser sliders that
// "Stability" sets from its presets, each still adjustable on its own and
// sent to the local player's bike as it changes. Editing them leaves
// "Stability" as it is.
#include "game/menu/setup_pages.h"

#include "game/menu/menu.h"
#include "game/menu/setup_rows.h"
#include "game/menu/widgets.h"
#include "game/settings/settings.h"

#include <GL/gl.h>

#include <array>
#include <numbers>

namespace {

// Pairs each slider with the bike setter that takes its value. The table yields the page's rows,
// and these yield the hover list; input reads the same table, so all three keep one order. A
// change is stored in the settings record first and then passed to the local player's bike;
// without such a bike only the setting changes.
constexpr float pitch = ui_row_spacing;
constexpr float back_y = -2;
constexpr float first_y = back_y - 1.5f - pitch;
// A roll limit angle of 45, for example, reaches the bike as about 0.785.
constexpr double radians_per_degree = std::numbers::pi / 180;

menu_button back{"Back to Bike Setup Menu"};

using handling_setter = void (*menu_bike_setters::*)(bike*, float);
struct stability_slider {
    menu_slider* slider;
    // Names a member of the call table and not a function, so an entry replaced in menu_bike_calls
    // takes effect at the next change.
    handling_setter set;
    double scale; // settings units to the bike's
};

settings_table& s = settings;
const stability_slider sliders[] = {
    {&s.leveling, &menu_bike_setters::leveling, 1},
    {&s.roll_damping, &menu_bike_setters::roll_damping, 1},
    {&s.roll_limit_angle, &menu_bike_setters::roll_limit_angle, radians_per_degree},
    {&s.roll_limit_factor, &menu_bike_setters::roll_limit_factor, 1},
    {&s.steering_damping, &menu_bike_setters::steering_damping, 1},
    {&s.steering_strength, &menu_bike_setters::steering_strength, 1},
    {&s.max_steering_force, &menu_bike_setters::max_steering_force, 1},
    {&s.direct_steering, &menu_bike_setters::direct_steering, 1},
    {&s.slow_damping_speed, &menu_bike_setters::slow_damping_speed, 1},
    {&s.slow_damping_factor, &menu_bike_setters::slow_damping_factor, 1},
    {&s.land_damping_falloff, &menu_bike_setters::landing_damping_falloff, 1},
    {&s.land_damping_factor, &menu_bike_setters::landing_damping_factor, 1},
};
constexpr int slider_count = int(std::size(sliders));
constexpr int last_row = slider_count;

std::array<setup_row, slider_count + 1> make_rows()
{
    std::array<setup_row, slider_count + 1> r{};
    r[0] = {&back, nullptr, nullptr, nullptr, 0, back_y, ui_button_width, 0};
    // Slider i goes to row i + 1, since row 0 is the back button.
    for (int i = 0; i < slider_count; ++i)
        r[size_t(i + 1)] = {nullptr, nullptr, sliders[i].slider, nullptr, setup_left_x,
                            first_y - float(i) * pitch, setup_page_width, 0.5f};
    return r;
}

const std::array<setup_row, slider_count + 1> rows = make_rows();

// Has to come after rows, which it reads while being initialised. It keeps pointers, so rectangles
// updated by a later draw are seen without rebuilding it.
std::array<const menu_rect*, rows.size()> hover = setup_rows_hover(rows);

}  // namespace

menu_hover_list menu_stability_hover()
{
    return hover;
}

void menu_page_stability()
{
    menu_vec o, ppu;
    setup_page_begin("Advanced Stability Setup", &o, &ppu);
    setup_rows_draw(rows, o, ppu);
    glPopMatrix();
}

int menu_stability_page_input(int code)
{
    menu_move_selection(code, last_row);
    if (menu_selection == 0) {
        if (menu_activates(code, back.rect))
            menu_open(menu_page::bike_setup);
        return 1;
    }
    // Undoes the shift made in make_rows: selection 1 is sliders[0], selection 12 is sliders[11].
    const stability_slider& row = sliders[menu_selection - 1];
    double was = row.slider->value;
    menu_slider_input(row.slider, code);
    // A code the slider ignores leaves the value alone, and then the bike is not called.
    if (row.slider->value == was)
        return 1;
    if (bike* b = menu_local_bike())
        (menu_bike_calls.*row.set)(b, float(row.slider->value * row.scale));
    return 1;
}
