#pragma once
// The decal grid: an 8 x 8 grid of buckets over the field, each holding
// the ascending indices of the decals whose bounding box touches it. It
// exists only when the track has a decals file (has_decals).
#include "track/terrain/terrain.h"

#include <vector>

// Half extents of the decal's axis-aligned box.
void decal_half_extents(const decal& d, float* hx, float* hz);

// Flags the ground under decal `index` and lists it in its buckets.
void decal_grid_insert(terrain* t, int index);
// Flags the ground under it and takes it out of its buckets; the decal
// array is not changed.
void decal_grid_remove(terrain* t, int index);
// Empties every bucket and inserts every decal in index order.
void decal_grid_rebuild(terrain* t);
// The ascending indices of the decals listed in the buckets that the
// rectangle touches; valid until the next query.
const std::vector<int>& decal_grid_query(terrain* t, float x0, float z0, float x1, float z1);
// Flags the ground textures under decal `index` for compositing.
void decal_flag_ground(terrain* t, int index);
