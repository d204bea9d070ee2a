#pragma once
// The world view and the cameras: not built yet.
#include <ode/ode.h>

void render_view_from_body(dBodyID body, int slot);
void camera_chase_draw();
void camera_free_draw();
