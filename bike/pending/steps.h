#pragma once
// The gate step: not built yet. The race clock comes in as an argument.
#include "bike/timing/race_view.h"

struct bike;

void bike_gate_step(bike* b, const race_clock_view& race);
