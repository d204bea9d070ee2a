#pragma once
// Terrain, track load and editor: not built yet; no track ever loads.
#include "track/terrain/terrain.h"

// Until the track load exists, tests set track_loaded_stand_in to run the
// game as if a track were loaded.
extern int track_loaded_stand_in;
int track_loaded();
void track_free();
void terrain_update(terrain* t);
void editor_draw();
// The editor's key handling (1 when it used the key) and its per-step work.
int editor_key(int code, int pressed);
void editor_update();
// Finishes all pending level-of-detail work at once.
void terrain_update_all(terrain* t);
