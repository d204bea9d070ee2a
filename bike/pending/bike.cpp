#include "bike/pending/bike.h"

bike* bikes[max_riders];

void bike_destroy(bike*) {}
dBodyID bike_get_rider_body(bike*) { return nullptr; }
void engine_sound_update(bike*, engine_sound*, float) {}
