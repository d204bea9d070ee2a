/*
 * The view and camera calls ignore their arguments and draw nothing.
 */
#include "game/pending/render.h"

void render_view_from_body(dBodyID, int) {}
void camera_chase_draw() {}
void camera_free_draw() {}
