#pragma once
// The bike step and the gate step: not built yet. The race clock comes in
// as an argument.
#include "bike/timing/race_view.h"

struct bike;

void bike_step(bike* b, const race_clock_view& race);
void bike_gate_step(bike* b, const race_clock_view& race);

// The racing-line store, sized by the timed gates of the first and the
// normal lap; track load calls it through its hook.
void lines_store_create(int first_lap_timed, int normal_lap_timed);
