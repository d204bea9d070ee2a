#include "track/pending/track.h"

void editor_draw() {}
void editor_init(bram_window*, terrain*) {}
void editor_shutdown() {}
int editor_key(int, int) { return 0; }
void editor_update() {}
