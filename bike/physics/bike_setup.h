#pragma once
// Everything outside the bike module changes a bike through these calls:
// option bits and handling values, the suspension and gearing set-up, the
// controls written every step, gear shifting, and small accessors.
//
// The handling and set-up values reach a bike as two plain records that
// race set-up fills from the settings; applying a record runs the setters
// below, so their clamps hold whatever the record says.
#include "bike/physics/bike.h"

// The handling of a bike; member defaults are a new bike's.
struct bike_handling {
    int stop_wheelies = 2;  // bits 1-2 of the options: 0 no, 3 yes, 2 front only
    int front_brake_option = 1;
    int rear_brake_option = 0;
    int auto_shift = 0;
    int dab_when_stopped = 0;
    int arcade_physics = 0;
    float roll_damping = 60;
    float leveling = 20;
    float roll_limit_factor = 10;
    float roll_limit_angle = 0.7853981633974483f;  // radians
    float steering_damping = 45;
    float steering_strength = 75;
    float max_steering_force = 400;
    float direct_steering = 1;
    float slow_damping_speed = 0;
    float slow_damping_factor = 1;
    float landing_damping_falloff = 0.25f;
    float landing_damping_factor = 2;
    float auto_clutch_rpm = 5000;
    float front_brake_torque = 250;
    float rear_brake_torque = 250;
    float max_dab_speed = 30;
};

// Suspension, gearing and rider set-up as slider values (0..1, dampings
// 0..2, sprockets as teeth added); defaults are a new bike's.
struct bike_setup {
    float fork_compression = 1, fork_rebound = 1, fork_spring = 0.5f, fork_preload = 0.5f,
          fork_oil_level = 0;
    float shock_compression = 1, shock_rebound = 1, shock_spring = 0.5f, shock_preload = 0.5f;
    float front_sprocket_change = 0, rear_sprocket_change = 0;
    float rider_vertical_spring = 0.5f, rider_forward_spring = 0.5f;
    float rider_vertical_damping = 0.5f, rider_forward_damping = 0.5f;
    float rider_mass_distribution = 1.0f / 3;  // share of the rider's mass in the rider body
};

void bike_apply_handling(bike* b, const bike_handling& h);
void bike_apply_setup(bike* b, const bike_setup& s);

// The defaults of a new bike: options, handling and set-up.
void bike_init_controls(bike* b);

// Option setters: each writes only its bits.
void bike_set_stop_wheelies(bike* b, int v);  // bits 1-2 = v & 3
void bike_set_front_brake_option(bike* b, int v);
void bike_set_rear_brake_option(bike* b, int v);
void bike_set_auto_shift(bike* b, int v);
void bike_set_dab_when_stopped(bike* b, int v);
void bike_set_arcade_physics(bike* b, int v);

// Handling setters clamp to their ranges.
void bike_set_roll_damping(bike* b, float x);             // 0..200
void bike_set_leveling(bike* b, float x);                 // 0..200
void bike_set_roll_limit_factor(bike* b, float x);        // 0..64
void bike_set_roll_limit_angle(bike* b, float x);         // 0..pi radians
void bike_set_steering_damping(bike* b, float x);         // 0..100
void bike_set_steering_strength(bike* b, float x);        // 0..200
void bike_set_max_steering_force(bike* b, float x);       // 0..1000
void bike_set_direct_steering(bike* b, float x);          // 0..1
void bike_set_slow_damping_speed(bike* b, float x);       // 0..100 ft/s
void bike_set_slow_damping_factor(bike* b, float x);      // 1..10
void bike_set_landing_damping_falloff(bike* b, float x);  // 0..1 s
void bike_set_landing_damping_factor(bike* b, float x);   // 1..3
void bike_set_auto_clutch_rpm(bike* b, float x);          // 0..5000
void bike_set_front_brake_torque(bike* b, float x);       // 0..500
void bike_set_rear_brake_torque(bike* b, float x);        // 0..500
void bike_set_max_dab_speed(bike* b, float x);            // 16..30 ft/s

// Set-up setters.
void bike_set_sprockets(bike* b, float front_change, float rear_change);
void bike_set_fork(bike* b, float compression, float rebound, float spring, float preload,
                   float oil_level);
void bike_set_shock(bike* b, float compression, float rebound, float spring, float preload);
void bike_set_rider_spring(bike* b, float vertical, float forward);
void bike_set_rider_damping(bike* b, float vertical, float forward);
// Re-masses the frame and the rider body; x is the rider body's share of
// the rider's mass. An x that would leave either body without mass
// changes nothing. total_mass stays.
void bike_set_rider_mass_distribution(bike* b, float x);

// Controls, clamped; throttle, dab, back-up and lean are 0 while crashed.
void bike_set_throttle(bike* b, float x);
void bike_set_clutch(bike* b, float x);
void bike_set_front_brake(bike* b, float x);
void bike_set_rear_brake(bike* b, float x);
void bike_set_steer(bike* b, float x);
void bike_set_sit_dab(bike* b, float x);
void bike_set_back_up(bike* b, float x);
void bike_set_lean(bike* b, float x);

// A shift request of -1, 0 or +1. A request equal to the last one does
// nothing, so a held button shifts once; 0 re-arms. Refused while crashed.
void bike_shift(bike* b, int request);
// Lowers the gear while it names a gear the model does not have.
int bike_gear_existing(const bike* b, int gear);

float bike_get_clutch(const bike* b);
float bike_get_throttle(const bike* b);
int bike_get_gear(const bike* b);
dBodyID bike_get_rider_body(const bike* b);
dBodyID bike_get_frame_body(const bike* b);
const char* bike_get_model_name(const bike* b);
const char* bike_get_number(const bike* b);
int bike_is_two_stroke(const bike* b);
// The texture cache's names of the four textures; null when not cached.
const char* bike_get_body_skin_name(const bike* b);
const char* bike_get_head_skin_name(const bike* b);
const char* bike_get_bike_skin_name(const bike* b);
const char* bike_get_wheels_skin_name(const bike* b);
