#include "track/pending/track.h"


int track_loaded_stand_in;
int track_loaded() { return track_loaded_stand_in; }
void track_free() {}
void terrain_update(terrain*) {}
void editor_draw() {}
int editor_key(int, int) { return 0; }
void editor_update() {}
void terrain_update_all(terrain*) {}
