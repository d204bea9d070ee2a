#pragma once
// Steering: the rider's steering becomes a torque about the steering axis
// between the front wheel and the frame; the steering hinge turns under it.
#include "bike/physics/bike.h"

// T about the steering axis: +T on the front wheel, -T on the frame.
void bike_apply_steer_torque(bike* b, float t);
// Direction of the front wheel's travel relative to the fork, radians; 0
// below 1 ft/s.
float bike_steer_angle(const bike* b);
// Torque factor -2/3..2/3 that turns the bars toward the target angle.
float bike_steer_servo(const bike* b, float target);

// The normal steering torque (not arcade, not crashed).
void bike_step_steering(bike* b);
// Arcade steering: a lean motor, a steering servo and a tail drag.
void bike_step_arcade_steering(bike* b);
// Roll rate of the arcade lean motor toward the wanted lean: at most
// 1.5 - 0.5 m rad/s (m from the roll damping), slower within 1/16 rad.
float bike_arcade_lean_rate(float lean, float wanted, float roll_damping);
// Damps the front wheel's rotation about every axis but its axle.
void bike_step_steering_damping(bike* b);

// The lean the rider may take at that squared speed: 0 standing, growing as
// 1 - (1 - q / max_dab_speed^2)^exponent up to roll_limit_angle at 15 ft/s,
// then on to 2 pi at max_dab_speed.
float bike_lean_allowance(const bike* b, float speed_squared, int exponent);
