#include "bike/pending/bike.h"

bike* bikes[max_riders];
int lines_level = -1;

void bike_destroy(bike*) {}
dBodyID bike_get_rider_body(bike*) { return nullptr; }
dBodyID bike_get_frame_body(bike*) { return nullptr; }
void bike_translate(bike*, float, float, float) {}
int bike_collide_terrain(bike*) { return 0; }
void bike_set_steer(bike*, float) {}
void bike_set_throttle(bike*, float) {}
void bike_set_front_brake(bike*, float) {}
void bike_set_rear_brake(bike*, float) {}
void bike_set_clutch(bike*, float) {}
void bike_set_sit_dab(bike*, float) {}
void bike_set_back_up(bike*, float) {}
void bike_set_lean(bike*, float) {}
float bike_get_clutch(bike*) { return 1; }
void bike_shift(bike*, int) {}
void bike_set_arcade_physics(bike*, int) {}
void bike_set_front_brake_option(bike*, int) {}
void bike_set_rear_brake_option(bike*, int) {}
void bike_set_stop_wheelies(bike*, int) {}
void bike_set_auto_shift(bike*, int) {}
void bike_set_dab_when_stopped(bike*, int) {}
void bike_set_leveling(bike*, float) {}
void bike_set_roll_damping(bike*, float) {}
void bike_set_roll_limit_angle(bike*, float) {}
void bike_set_roll_limit_factor(bike*, float) {}
void bike_set_steering_damping(bike*, float) {}
void bike_set_steering_strength(bike*, float) {}
void bike_set_max_steering_force(bike*, float) {}
void bike_set_direct_steering(bike*, float) {}
void bike_set_slow_damping_speed(bike*, float) {}
void bike_set_slow_damping_factor(bike*, float) {}
void bike_set_landing_damping_falloff(bike*, float) {}
void bike_set_landing_damping_factor(bike*, float) {}
void bike_set_auto_clutch_rpm(bike*, float) {}
void bike_set_front_brake_torque(bike*, float) {}
void bike_set_rear_brake_torque(bike*, float) {}
void bike_set_max_dab_speed(bike*, float) {}
void bike_set_rider_mass_distribution(bike*, float) {}
void bike_set_sprockets(bike*, float, float) {}
void bike_set_fork(bike*, float, float, float, float, float) {}
void bike_set_shock(bike*, float, float, float, float) {}
void bike_set_rider_spring(bike*, float, float) {}
void bike_set_rider_damping(bike*, float, float) {}
void lines_save(const char*) {}
void lines_store_empty() {}
void engine_sound_update(bike*, engine_sound*, float) {}
