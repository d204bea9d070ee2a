#pragma once
// Terrain level of detail and the editor: not built yet.
#include "foundation/shared/game_values.h"
#include "track/terrain/terrain.h"

void terrain_update(terrain* t);
// Node errors: 1 when current. The stand-in computes nothing.
int terrain_errors_update(terrain* t, int budget);
void editor_draw();
struct bram_window;
void editor_init(bram_window* window, terrain* t);
void editor_shutdown();
