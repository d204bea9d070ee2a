#pragma once
// Terrain, track load and editor: not built yet; no track ever loads.
#include "track/terrain/terrain.h"

int track_loaded();
void track_free();
void terrain_update(terrain* t);
// Node errors: 1 when current. The stand-in computes nothing.
int terrain_errors_update(terrain* t, int budget);
void editor_draw();
