#pragma once
// Everything outside the bike module changes a bike through these calls:
// option bits and handling values, the suspension and gearing set-up, the
// controls written every step, gear shifting, and small accessors.
//
// The handling and set-up values reach a bike as two plain records that
// race set-up fills from the settings; applying them runs the setters
// below, so their clamps hold whatever the records say. The option bits
// are set through their own setters.
#include "bike/physics/bike.h"
#include "bike/setup/setup_values.h"

// Runs the handling and set-up setters with the records' values.
void bike_apply_setup(bike* b, const bike_handling& handling, const bike_setup_values& setup);

// The defaults of a new bike: options (stoppie guard and front antilock),
// handling and set-up.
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
void bike_set_sprockets(bike* b, float front_adjust, float rear_adjust);  // teeth added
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
