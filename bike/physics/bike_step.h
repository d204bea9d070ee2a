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
