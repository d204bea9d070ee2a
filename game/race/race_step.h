#pragma once
// One race step of 1/128 s: contacts, thrown dirt, the world step, every
// rider's controller, bike and gate steps, the start gates and the clock.
#include "game/race/race_state.h"

void race_tick();

// In a time trial at the lap line: the attempt ends (kept as the best lap
// when it beat the ghost cleanly, or when there is none), the next attempt's
// recording starts and the best lap rides again as the ghost.
void race_next_attempt();

// Drops the start gates a step further (touched ones stay) and stands each
// gate's statue on the ground at its tilt.
void race_animate_start_gates();
