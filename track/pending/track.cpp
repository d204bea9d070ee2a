#include "track/pending/track.h"

terrain* current_terrain;
const char* track_folder;

int track_loaded() { return 0; }
void track_free() {}
void terrain_update(terrain*) {}
void editor_draw() {}
