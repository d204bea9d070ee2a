// The settings' units are the menu's (degrees, miles per hour, 0..100 for
// the suspension); the bike takes radians, feet per second and factors.
#include "game/settings/bike_setup.h"

#include "bike/pending/bike.h"
#include "game/settings/settings.h"

#include <numbers>

namespace {

constexpr int stop_wheelie_bits[] = {0, 3, 2}; // "No", "Yes", "Front Only"

float value(const menu_slider& s)
{
    return float(s.value);
}

// Damping factors run 0.5..1.5 over the slider's 0..100.
float damping(const menu_slider& s)
{
    return value(s) * 0.01f + 0.5f;
}

float fraction(const menu_slider& s)
{
    return value(s) * 0.01f;
}

int wheelie_bits(const menu_choice& c)
{
    return c.current >= 0 && c.current < int(std::size(stop_wheelie_bits))
               ? stop_wheelie_bits[c.current]
               : 0;
}

} // namespace

bike_setup_values settings_bike_setup()
{
    const settings_table& s = settings;
    bike_setup_values v{};
    v.leveling = value(s.leveling);
    v.roll_damping = value(s.roll_damping);
    v.roll_limit_angle = value(s.roll_limit_angle) * std::numbers::pi_v<float> / 180;
    v.roll_limit_factor = value(s.roll_limit_factor);
    v.steering_damping = value(s.steering_damping);
    v.steering_strength = value(s.steering_strength);
    v.max_steering_force = value(s.max_steering_force);
    v.arcade = s.arcade.current;
    v.front_brake_option = s.front_brake.current;
    v.rear_brake_option = s.rear_brake.current;
    v.stop_wheelies = wheelie_bits(s.stop_wheelies);
    v.auto_shift = s.auto_shift.current;
    v.dab_when_stopped = s.auto_dab.current;
    v.direct_steering = value(s.direct_steering);
    v.slow_damping_speed = value(s.slow_damping_speed);
    v.slow_damping_factor = value(s.slow_damping_factor);
    v.landing_damping_falloff = value(s.land_damping_falloff);
    v.landing_damping_factor = value(s.land_damping_factor);
    v.auto_clutch_rpm = value(s.auto_clutch_rpms);
    v.front_brake_torque = value(s.brake_torque);
    v.rear_brake_torque = value(s.rear_brake_torque);
    v.max_dab_speed = value(s.max_dab_speed) * 22 / 15;
    v.front_sprocket = value(s.front_sprocket_adjustment);
    v.rear_sprocket = value(s.rear_sprocket_adjustment);
    v.fork_compression = damping(s.fork_compression_adjustment);
    v.fork_rebound = damping(s.fork_rebound_adjustment);
    v.fork_spring = fraction(s.fork_spring_rate_adjustment);
    v.fork_preload = fraction(s.fork_preload_adjustment);
    v.fork_oil_level = fraction(s.fork_oil_level_adjustment);
    v.shock_compression = damping(s.shock_compression_adjustment);
    v.shock_rebound = damping(s.shock_rebound_adjustment);
    v.shock_spring = fraction(s.shock_spring_rate_adjustment);
    v.shock_preload = fraction(s.shock_preload_adjustment);
    v.rider_vertical_spring = fraction(s.rider_yspring);
    v.rider_forward_spring = fraction(s.rider_zspring);
    v.rider_vertical_damping = fraction(s.rider_ydamping);
    v.rider_forward_damping = fraction(s.rider_zdamping);
    v.rider_mass_distribution = value(s.rider_mass_distribution);
    return v;
}

void bike_apply_setup(bike* b)
{
    bike_setup_values v = settings_bike_setup();
    bike_set_leveling(b, v.leveling);
    bike_set_roll_damping(b, v.roll_damping);
    bike_set_roll_limit_angle(b, v.roll_limit_angle);
    bike_set_roll_limit_factor(b, v.roll_limit_factor);
    bike_set_steering_damping(b, v.steering_damping);
    bike_set_steering_strength(b, v.steering_strength);
    bike_set_max_steering_force(b, v.max_steering_force);
    bike_set_arcade_physics(b, v.arcade);
    bike_set_front_brake_option(b, v.front_brake_option);
    bike_set_rear_brake_option(b, v.rear_brake_option);
    bike_set_stop_wheelies(b, v.stop_wheelies);
    bike_set_auto_shift(b, v.auto_shift);
    bike_set_dab_when_stopped(b, v.dab_when_stopped);
    bike_set_direct_steering(b, v.direct_steering);
    bike_set_slow_damping_speed(b, v.slow_damping_speed);
    bike_set_slow_damping_factor(b, v.slow_damping_factor);
    bike_set_landing_damping_falloff(b, v.landing_damping_falloff);
    bike_set_landing_damping_factor(b, v.landing_damping_factor);
    bike_set_auto_clutch_rpm(b, v.auto_clutch_rpm);
    bike_set_front_brake_torque(b, v.front_brake_torque);
    bike_set_rear_brake_torque(b, v.rear_brake_torque);
    bike_set_max_dab_speed(b, v.max_dab_speed);
    bike_set_sprockets(b, v.front_sprocket, v.rear_sprocket);
    bike_set_fork(b, v.fork_compression, v.fork_rebound, v.fork_spring, v.fork_preload,
                  v.fork_oil_level);
    bike_set_shock(b, v.shock_compression, v.shock_rebound, v.shock_spring, v.shock_preload);
    bike_set_rider_spring(b, v.rider_vertical_spring, v.rider_forward_spring);
    bike_set_rider_damping(b, v.rider_vertical_damping, v.rider_forward_damping);
    bike_set_rider_mass_distribution(b, v.rider_mass_distribution);
}
