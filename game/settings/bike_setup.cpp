// The settings' units are the menu's (degrees, miles per hour, 0..100 for
// the suspension); the bike takes radians, feet per second and factors.
#include "game/settings/bike_setup.h"

#include "game/settings/settings.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr int stop_wheelie_bits[] = {0, 3, 2}; // "No", "Yes", "Front Only"

// Narrows the slider's double to the float that the bike structures are filled from.
float value(const menu_slider& s)
{
    return float(s.value);
}

// Damping factors run 0.5..1.5 over the slider's 0..100.
float damping(const menu_slider& s)
{
    // The middle of the slider, 50, gives a factor of 1.
    return value(s) * 0.01f + 0.5f;
}

// Maps 0..100 to 0..1, so 25 becomes 0.25.
float fraction(const menu_slider& s)
{
    return value(s) * 0.01f;
}

// The menu index selects the bits: index 1 gives 3, index 2 gives 2. An index outside the table
// gives 0, so no guard is switched on.
int wheelie_bits(const menu_choice& c)
{
    return c.current >= 0 && c.current < int(std::size(stop_wheelie_bits))
               ? stop_wheelie_bits[c.current]
               : 0;
}

} // namespace

int settings_stop_wheelie_bits()
{
    return wheelie_bits(settings.stop_wheelies);
}

// Copies the handling sliders one by one; only the roll limit angle and the dab speed change units
// on the way.
bike_handling settings_bike_handling()
{
    const settings_table& s = settings;
    bike_handling h;
    h.roll_damping = value(s.roll_damping);
    h.leveling = value(s.leveling);
    h.roll_limit_factor = value(s.roll_limit_factor);
    // Degrees to radians: 90 becomes about 1.571.
    h.roll_limit_angle = value(s.roll_limit_angle) * std::numbers::pi_v<float> / 180;
    h.steering_damping = value(s.steering_damping);
    h.steering_strength = value(s.steering_strength);
    h.max_steering_force = value(s.max_steering_force);
    h.direct_steering = value(s.direct_steering);
    h.slow_damping_speed = value(s.slow_damping_speed);
    h.slow_damping_factor = value(s.slow_damping_factor);
    h.landing_damping_falloff = value(s.land_damping_falloff);
    h.landing_damping_factor = value(s.land_damping_factor);
    h.auto_clutch_rpm = value(s.auto_clutch_rpms);
    h.front_brake_torque = value(s.brake_torque);
    h.rear_brake_torque = value(s.rear_brake_torque);
    // Miles per hour to feet per second, 5280 / 3600 = 22 / 15, so 15 becomes 22. The float must
    // be multiplied first; a bracketed (22 / 15) would be integer division and give 1.
    h.max_dab_speed = value(s.max_dab_speed) * 22 / 15;
    return h;
}

// The sprocket sliders step by whole teeth.
bike_setup_values settings_bike_setup()
{
    const settings_table& s = settings;
    bike_setup_values v;
    // Rounds to the nearest tooth rather than truncating, so a stored 1.9999 still counts as 2.
    v.front_sprocket_adjust = int(std::lround(s.front_sprocket_adjustment.value));
    v.rear_sprocket_adjust = int(std::lround(s.rear_sprocket_adjustment.value));
    v.fork_compression = damping(s.fork_compression_adjustment);
    v.fork_rebound = damping(s.fork_rebound_adjustment);
    v.fork_spring = fraction(s.fork_spring_rate_adjustment);
    v.fork_preload = fraction(s.fork_preload_adjustment);
    v.fork_oil = fraction(s.fork_oil_level_adjustment);
    v.shock_compression = damping(s.shock_compression_adjustment);
    v.shock_rebound = damping(s.shock_rebound_adjustment);
    v.shock_spring = fraction(s.shock_spring_rate_adjustment);
    v.shock_preload = fraction(s.shock_preload_adjustment);
    v.rider_vertical_spring = fraction(s.rider_yspring);
    v.rider_forward_spring = fraction(s.rider_zspring);
    v.rider_vertical_damping = fraction(s.rider_ydamping);
    v.rider_forward_damping = fraction(s.rider_zdamping);
    // Passed on unscaled, unlike the rider springs and damping above, which are divided by 100.
    v.rider_mass_distribution = value(s.rider_mass_distribution);
    return v;
}

// Reads the settings at the moment of the call; later menu changes reach the bike only through
// another call.
void bike_apply_setup(bike* b)
{
    const settings_table& s = settings;
    bike_set_arcade_physics(b, s.arcade.current);
    bike_set_front_brake_option(b, s.front_brake.current);
    bike_set_rear_brake_option(b, s.rear_brake.current);
    bike_set_stop_wheelies(b, settings_stop_wheelie_bits());
    bike_set_auto_shift(b, s.auto_shift.current);
    bike_set_dab_when_stopped(b, s.auto_dab.current);
    // The three-argument overload from the bike's own header, not a recursive call.
    bike_apply_setup(b, settings_bike_handling(), settings_bike_setup());
}
