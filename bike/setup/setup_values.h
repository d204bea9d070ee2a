#pragma once
// The handling and set-up values a bike takes, as plain records. Race
// set-up fills them from the settings and hands them to the bike; the bike
// layer never reads the settings records. Defaults are a new bike's.
#include <numbers>

struct bike_handling {
    float roll_damping = 60;
    float leveling = 20;
    float roll_limit_factor = 10;
    float roll_limit_angle = float(std::numbers::pi / 4);  // radians
    float steering_damping = 45;
    float steering_strength = 75;
    float max_steering_force = 400;
    float direct_steering = 1;
    float slow_damping_speed = 0;  // ft/s
    float slow_damping_factor = 1;
    float landing_damping_falloff = 0.25f;  // s
    float landing_damping_factor = 2;
    float auto_clutch_rpm = 5000;
    float front_brake_torque = 250;
    float rear_brake_torque = 250;
    float max_dab_speed = 30;  // ft/s
};

// Suspension, gearing and rider set-up as the Bike Setup sliders give them:
// damping 0..2 of its base, springs, preloads and oil level 0..1 of their
// ranges, sprocket adjustments in teeth.
struct bike_setup_values {
    int front_sprocket_adjust = 0, rear_sprocket_adjust = 0;
    float fork_compression = 1, fork_rebound = 1, fork_spring = 0.5f, fork_preload = 0.5f,
          fork_oil = 0;
    float shock_compression = 1, shock_rebound = 1, shock_spring = 0.5f, shock_preload = 0.5f;
    float rider_vertical_spring = 0.5f, rider_forward_spring = 0.5f;
    float rider_vertical_damping = 0.5f, rider_forward_damping = 0.5f;
    float rider_mass_distribution = 1.0f / 3;
};
