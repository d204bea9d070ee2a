#pragma once
#include <ode/ode.h>

// Bikes, racing lines and engine sound: not built yet; no bike exists.
struct bike;
struct engine_sound;

constexpr int max_riders = 40;

extern bike* bikes[max_riders];
extern int lines_level;  // -1 when no lines are in use

void bike_destroy(bike* b);
dBodyID bike_get_rider_body(bike* b);
void lines_save(const char* file_name);
void lines_store_empty();
void engine_sound_update(bike* b, engine_sound* record, float volume);
