#include "track/pending/track.h"


void terrain_update(terrain*) {}
int terrain_errors_update(terrain*, int) { return 1; }
void editor_draw() {}
void editor_init(bram_window*, terrain*) {}
void editor_shutdown() {}
