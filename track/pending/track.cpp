#include "track/pending/track.h"


int track_loaded() { return 0; }
void track_free() {}
void editor_draw() {}
