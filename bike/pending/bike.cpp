#include "bike/pending/bike.h"

bike* bikes[max_riders];
int lines_level = -1;

void lines_save(const char*) {}
void lines_store_empty() {}
void engine_sound_update(bike*, engine_sound*, float) {}
int bike_collide_terrain(bike*) { return 0; }
