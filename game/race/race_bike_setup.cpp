/*
 * Turns the player's settings into the values the bike layer takes. Two functions build the
 * handling and set-up records from the sliders, and a third hands both to a bike together with the
 * option choices. Nothing is cached here: each call reads the settings afresh.
 */
#include "game/race/race_bike_setup.h"

#include "bike/physics/bike_setup.h"
#include "game/settings/settings.h"

#include <numbers>

namespace {

// A slider counts hundredths, so 85 becomes 0.85.
float hundredths(const menu_slider& s) { return float(s.value) * 0.01f; }
// The added half shifts the range: a slider at 0 gives 0.5 and one at 50 gives 1.0.
float damping(const menu_slider& s) { return float(s.value) * 0.01f + 0.5f; }

// "No", "Yes", "Front Only" as the bike's stop-wheelie bits.
constexpr int stop_wheelie_bits[] = {0, 3, 2};

}  // namespace

// Sliders are copied in their own units except for the roll limit angle and the dab speed, which
// are converted. A further handling value needs its own line here to follow a setting.
bike_handling race_handling_from_settings()
{
    const settings_table& s = settings;
    bike_handling h;
    h.leveling = float(s.leveling.value);
    h.roll_damping = float(s.roll_damping.value);
    // Degrees to radians: 90 on the slider becomes about 1.571.
    h.roll_limit_angle = float(s.roll_limit_angle.value) * float(std::numbers::pi) / 180;
    h.roll_limit_factor = float(s.roll_limit_factor.value);
    h.steering_damping = float(s.steering_damping.value);
    h.steering_strength = float(s.steering_strength.value);
    h.max_steering_force = float(s.max_steering_force.value);
    h.direct_steering = float(s.direct_steering.value);
    h.slow_damping_speed = float(s.slow_damping_speed.value);
    h.slow_damping_factor = float(s.slow_damping_factor.value);
    h.landing_damping_falloff = float(s.land_damping_falloff.value);
    h.landing_damping_factor = float(s.land_damping_factor.value);
    h.auto_clutch_rpm = float(s.auto_clutch_rpms.value);
    h.front_brake_torque = float(s.brake_torque.value);
    h.rear_brake_torque = float(s.rear_brake_torque.value);
    // Multiplies by 22/15, the ratio of miles per hour to feet per second, so 15 becomes 22. The
    // float operand comes first on purpose of the arithmetic: 22 / 15 in brackets would be an
    // integer division giving 1.
    h.max_dab_speed = float(s.max_dab_speed.value) * 22 / 15;
    return h;
}

bike_setup_values race_setup_from_settings()
{
    const settings_table& s = settings;
    bike_setup_values v;
    // The conversion to int drops any fraction, towards zero.
    v.front_sprocket_adjust = int(s.front_sprocket_adjustment.value);
    v.rear_sprocket_adjust = int(s.rear_sprocket_adjustment.value);
    v.fork_compression = damping(s.fork_compression_adjustment);
    v.fork_rebound = damping(s.fork_rebound_adjustment);
    v.fork_spring = hundredths(s.fork_spring_rate_adjustment);
    v.fork_preload = hundredths(s.fork_preload_adjustment);
    v.fork_oil = hundredths(s.fork_oil_level_adjustment);
    v.shock_compression = damping(s.shock_compression_adjustment);
    v.shock_rebound = damping(s.shock_rebound_adjustment);
    v.shock_spring = hundredths(s.shock_spring_rate_adjustment);
    v.shock_preload = hundredths(s.shock_preload_adjustment);
    v.rider_vertical_spring = hundredths(s.rider_yspring);
    v.rider_forward_spring = hundredths(s.rider_zspring);
    v.rider_vertical_damping = hundredths(s.rider_ydamping);
    v.rider_forward_damping = hundredths(s.rider_zdamping);
    v.rider_mass_distribution = float(s.rider_mass_distribution.value);
    return v;
}

void race_apply_player_setup(bike* b)
{
    const settings_table& s = settings;
    bike_set_arcade_physics(b, s.arcade.current);
    bike_set_front_brake_option(b, s.front_brake.current);
    bike_set_rear_brake_option(b, s.rear_brake.current);
    int w = s.stop_wheelies.current;
    // The choice is an index into the bits table: 1 gives 3 and 2 gives 2. A choice outside 0..2
    // gives 0 without reading the table.
    bike_set_stop_wheelies(b, w >= 0 && w < 3 ? stop_wheelie_bits[w] : 0);
    bike_set_auto_shift(b, s.auto_shift.current);
    bike_set_dab_when_stopped(b, s.auto_dab.current);
    bike_apply_setup(b, race_handling_from_settings(), race_setup_from_settings());
}
