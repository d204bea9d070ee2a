#pragma once
#include <ode/ode.h>

// Bikes, racing lines and engine sound: not built yet; no bike exists.
struct bike;
struct engine_sound;

constexpr int max_riders = 40;

extern bike* bikes[max_riders];
extern int lines_level;  // -1 when no lines are in use

void bike_destroy(bike* b);
dBodyID bike_get_rider_body(bike* b);
dBodyID bike_get_frame_body(bike* b);
void bike_translate(bike* b, float dx, float dy, float dz);
// 1 when the bike touches the terrain (contacts go to the contact group).
int bike_collide_terrain(bike* b);

// The controls of one step.
void bike_set_steer(bike* b, float x);
void bike_set_throttle(bike* b, float x);
void bike_set_front_brake(bike* b, float x);
void bike_set_rear_brake(bike* b, float x);
void bike_set_clutch(bike* b, float x);
void bike_set_sit_dab(bike* b, float x);
void bike_set_back_up(bike* b, float x);
void bike_set_lean(bike* b, float x);
float bike_get_clutch(bike* b);
void bike_shift(bike* b, int request);

// Options, handling and set-up.
void bike_set_arcade_physics(bike* b, int v);
void bike_set_front_brake_option(bike* b, int v);
void bike_set_rear_brake_option(bike* b, int v);
void bike_set_stop_wheelies(bike* b, int v);
void bike_set_auto_shift(bike* b, int v);
void bike_set_dab_when_stopped(bike* b, int v);
void bike_set_leveling(bike* b, float x);
void bike_set_roll_damping(bike* b, float x);
void bike_set_roll_limit_angle(bike* b, float x);
void bike_set_roll_limit_factor(bike* b, float x);
void bike_set_steering_damping(bike* b, float x);
void bike_set_steering_strength(bike* b, float x);
void bike_set_max_steering_force(bike* b, float x);
void bike_set_direct_steering(bike* b, float x);
void bike_set_slow_damping_speed(bike* b, float x);
void bike_set_slow_damping_factor(bike* b, float x);
void bike_set_landing_damping_falloff(bike* b, float x);
void bike_set_landing_damping_factor(bike* b, float x);
void bike_set_auto_clutch_rpm(bike* b, float x);
void bike_set_front_brake_torque(bike* b, float x);
void bike_set_rear_brake_torque(bike* b, float x);
void bike_set_max_dab_speed(bike* b, float x);
void bike_set_rider_mass_distribution(bike* b, float x);
void bike_set_sprockets(bike* b, float front_adjustment, float rear_adjustment);
void bike_set_fork(bike* b, float compression, float rebound, float spring, float preload,
                   float oil_level);
void bike_set_shock(bike* b, float compression, float rebound, float spring, float preload);
void bike_set_rider_spring(bike* b, float vertical, float forward);
void bike_set_rider_damping(bike* b, float vertical, float forward);
void lines_save(const char* file_name);
void lines_store_empty();
void engine_sound_update(bike* b, engine_sound* record, float volume);
