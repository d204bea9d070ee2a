#pragma once
#include <ode/ode.h>

// Racing lines and engine sound: not built yet; no bike exists.
#include "bike/physics/bike_setup.h"

struct engine_sound;

constexpr int max_riders = 40;

extern bike* bikes[max_riders];
extern int lines_level;  // -1 when no lines are in use

void lines_save(const char* file_name);
void lines_store_empty();
void engine_sound_update(bike* b, engine_sound* record, float volume);

// The terrain collision driver: not built yet; reports no contact.
int bike_collide_terrain(bike* b);
