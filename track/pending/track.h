#pragma once
// Terrain, track load and editor: not built yet; no track ever loads.
#include "track/terrain/terrain.h"

int track_loaded();
void track_free();
void terrain_update(terrain* t);
void editor_draw();
