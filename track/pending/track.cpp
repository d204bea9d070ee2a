#include "track/pending/track.h"


int track_loaded() { return 0; }
void track_free() {}
void terrain_update(terrain*) {}
int terrain_errors_update(terrain*, int) { return 1; }
void editor_draw() {}
