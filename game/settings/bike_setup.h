#pragma once
// The player's bike setup, converted from the settings to the bike's own
// units, and handed to one bike.
struct bike;

// One value per bike setter, in single precision.
struct bike_setup_values {
    float leveling, roll_damping;
    float roll_limit_angle; // radians
    float roll_limit_factor, steering_damping, steering_strength, max_steering_force;
    int arcade, front_brake_option, rear_brake_option;
    int stop_wheelies; // option bits: 0 none, 3 both guards, 2 stoppies only
    int auto_shift, dab_when_stopped;
    float direct_steering, slow_damping_speed, slow_damping_factor;
    float landing_damping_falloff, landing_damping_factor;
    float auto_clutch_rpm, front_brake_torque, rear_brake_torque;
    float max_dab_speed; // feet per second
    float front_sprocket, rear_sprocket; // tooth adjustments
    float fork_compression, fork_rebound, fork_spring, fork_preload, fork_oil_level;
    float shock_compression, shock_rebound, shock_spring, shock_preload;
    float rider_vertical_spring, rider_forward_spring;
    float rider_vertical_damping, rider_forward_damping;
    float rider_mass_distribution;
};

bike_setup_values settings_bike_setup();

// Every setup setter of the bike, with the values above, in a fixed order.
void bike_apply_setup(bike* b);
