#pragma once
// The gate step, once per race step for every rider after the bike step:
// records a human's path, notices mishaps, stamps the timing gates the
// rider crosses, keeps laps and the finish, and learns or books racing
// lines at timed gates.
#include "bike/timing/race_view.h"

struct bike;

void bike_gate_step(bike* b, const race_clock_view& race);
