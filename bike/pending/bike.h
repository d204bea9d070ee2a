#pragma once
#include <ode/ode.h>

// Bikes and engine sound: not built yet; no bike exists.
struct bike;
struct engine_sound;

constexpr int max_riders = 40;

extern bike* bikes[max_riders];

void bike_destroy(bike* b);
dBodyID bike_get_rider_body(bike* b);
void engine_sound_update(bike* b, engine_sound* record, float volume);
