#pragma once
// Terrain, track load and editor: not built yet; no track ever loads.
#include "foundation/shared/game_values.h"
#include "track/terrain/lod.h"
#include "track/terrain/terrain.h"

int track_loaded();
void track_free();
void editor_draw();
