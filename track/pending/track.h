#pragma once
// The editor: not built yet.
#include "track/terrain/terrain.h"

void editor_draw();
struct bram_window;
void editor_init(bram_window* window, terrain* t);
void editor_shutdown();
