#pragma once
// Stabiliser and foot-down help: keeps a slow bike with the rider's foot
// down from falling over, lifts one lying far over, and turns a stopped,
// leaning bike on the spot toward the course.
#include "bike/physics/bike.h"

void bike_step_stabiliser(bike* b);
