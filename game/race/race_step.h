#pragma once
// One race step of 1/128 s: contacts, thrown dirt, the world step, every
// rider's controller, bike and gate steps, the start gates and the clock.
#include "game/race/race_state.h"

void race_tick();

// Drops the start gates a step further (touched ones stay) and stands each
// gate's statue on the ground at its tilt.
void race_animate_start_gates();
