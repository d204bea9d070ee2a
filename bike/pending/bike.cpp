#include "bike/pending/bike.h"

bike* bikes[max_riders];

void engine_sound_update(bike*, engine_sound*, float) {}
