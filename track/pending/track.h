#pragma once
// The editor: not built yet.
#include "track/terrain/terrain.h"

void editor_draw();
struct bram_window;
void editor_init(bram_window* window, terrain* t);
void editor_shutdown();
// The editor's key handling (1 when it used the key) and its per-step work.
int editor_key(int code, int pressed);
void editor_update();
