#include "bike/pending/steps.h"

void bike_step(bike*, const race_clock_view&) {}
void bike_gate_step(bike*, const race_clock_view&) {}
void lines_store_create(int, int) {}
