#pragma once
// The gate step and the racing-line store: not built yet. The bike step and
// set-up from the plain value records live in bike/physics/.
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_step.h"
#include "bike/timing/race_view.h"

struct bike;

void bike_gate_step(bike* b, const race_clock_view& race);

// The racing-line store, sized by the timed gates of the first and the
// normal lap; track load calls it through its hook.
void lines_store_create(int first_lap_timed, int normal_lap_timed);
