#pragma once
#include <ode/ode.h>

// Engine sound: not built yet.
#include "bike/physics/bike_setup.h"

struct engine_sound;

constexpr int max_riders = 40;

extern bike* bikes[max_riders];

void engine_sound_update(bike* b, engine_sound* record, float volume);
