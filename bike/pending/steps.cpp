/*
 * Accepts the gate step's call and leaves the bike unchanged.
 */
#include "bike/pending/steps.h"

void bike_gate_step(bike*, const race_clock_view&) {}
