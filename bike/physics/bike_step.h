#pragma once
// The per-step update of one bike and rider, after the world step.
#include "bike/physics/bike.h"
#include "bike/timing/race_view.h"

// The whole step; riders driven from outside are not stepped.
void bike_step(bike* b, const race_clock_view& race);

// Throws the rider: detaches him, puts the loose feet where the pose has
// them, and starts the countdown.
void bike_start_crash(bike* b);

// A rope from a's point pa to b's point pb (body coordinates) that pulls,
// for one step, only while longer than `length`.
void bike_tether(dBodyID a, const float pa[3], dBodyID b, const float pb[3], float length);

// A one-step spring kp and damper kd pushing a along the normal (any
// length) by depth, against b (or the world when b is null).
void bike_soft_contact(dBodyID a, dBodyID b, const dReal* position, const double normal[3],
                       double depth, double kp, double kd);

// Length of the ropes that pull a thrown rider back to the seat: 5 ft
// shrinking to 0 over the countdown's 384 steps down to 128.
float bike_crash_rope_length(int countdown);

// The fork's push at slider position p (from -fork_travel compressed to 0)
// and rate r, positive extending: spring, damping and the air spring of
// the oil level, fading out over the last 1/32 of the travel.
float bike_fork_force(const bike* b, float p, float r);
// The shock's torque on the swingarm at hinge angle a (from
// -swingarm_limit to 0) and rate ra, fading out near full extension.
float bike_shock_torque(const bike* b, float a, float ra);
