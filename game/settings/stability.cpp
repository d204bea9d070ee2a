// The stability preset: one row per 20 points of Stability, one column per
// handling slider, interpolated linearly in single precision.
#include "game/settings/stability.h"

#include "game/settings/settings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int preset_rows = 6;
using preset_row = std::array<float, preset_rows>;

// A member pointer names the slider, so one loop can write every column into the live settings
// table.
struct preset_column {
    menu_slider settings_table::*slider;
    preset_row values;
};

constexpr preset_column stability_preset[] = {
    {&settings_table::leveling, {20, 20, 20, 20, 20, 20}},
    {&settings_table::roll_damping, {40, 50, 60, 70, 75, 80}},
    {&settings_table::roll_limit_angle, {90, 45, 45, 40, 35, 35}},
    {&settings_table::roll_limit_factor, {0, 5, 10, 32, 32, 32}},
    {&settings_table::steering_damping, {45, 45, 45, 45, 45, 45}},
    {&settings_table::steering_strength, {75, 75, 75, 75, 75, 75}},
    {&settings_table::direct_steering, {1, 1, 1, 1, 1, 0}},
    {&settings_table::max_steering_force, {400, 400, 400, 400, 400, 400}},
    {&settings_table::slow_damping_speed, {40, 40, 40, 40, 40, 40}},
    {&settings_table::slow_damping_factor, {1, 1, 1.5f, 2, 2, 2}},
    {&settings_table::land_damping_falloff, {0, 0.125f, 0.25f, 0.25f, 0.25f, 0.25f}},
    {&settings_table::land_damping_factor, {1, 1.5f, 2, 2, 2, 2}},
};

} // namespace

int settings_apply_stability(int stability)
{
    // Times 5 and 0.01 divides by 20: Stability 70 gives c = 3.5, so row 3 and m = 0.5, which puts
    // roll damping at 70 + 5 * 0.5 = 72.5.
    float c = float(stability) * 5 * 0.01f;
    c = std::clamp(c, 0.0f, float(preset_rows - 1));
    // The row stops at 4 so that row + 1 stays inside the six values. Stability 100 gives c = 5,
    // hence row 4 with m = 1, which yields the last preset itself.
    int row = std::clamp(int(std::floor(c)), 0, preset_rows - 2);
    float m = c - float(row);
    for (const preset_column& col : stability_preset) {
        float lo = col.values[size_t(row)], hi = col.values[size_t(row) + 1];
        (settings.*col.slider).value = lo + (hi - lo) * m;
    }
    return row;
}
