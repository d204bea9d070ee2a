#pragma once
// The lights the last dig runs worked out, for the next runs on the same
// thread: a wheel's next run mostly touches the points its last one did.
// Each light is kept with everything it was worked out from: the point's
// shadow and the heights of its fan as the light reads them, and, for the
// whole memo, the terrain's size and spacing and the track's light.
#include "track/terrain/shading.h"

// Forgets every light unless the terrain and the track's light are the
// ones the memo holds.
void light_memo_check(const terrain& t);

// 1 with the fan and light of (x, z) (inside the grid) when it was kept
// from the same bits as the terrain holds now.
int light_memo_find(const terrain& t, int x, int z, terrain_light_fan* fan, uint8_t* light);

// Keeps the fan and light of (x, z), worked out as the heights stand.
void light_memo_keep(const terrain& t, int x, int z, const terrain_light_fan& fan, const uint8_t* light);
