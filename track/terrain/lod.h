#pragma once
// Terrain level of detail: every quadtree node's error value (the squared
// distance within which it must be subdivided), computed in resumable
// slices of bounded work, and the set of refined nodes of a frame.
#include "track/terrain/terrain.h"

// The budget that completes the computation in one call.
constexpr int terrain_unlimited_budget = 2147483647;

// Continues the node-error computation with about `budget` units of work:
// 1 when node_error is current (already, or just completed), 0 when the
// budget ran out first. node_error changes only when a run completes.
int terrain_errors_update(terrain* t, int budget);

// The units of work that the last terrain_errors_update call did.
long long terrain_errors_last_units();

// The refined set of a frame around camera_cell: the coarse levels, the
// forced windows around the camera, then the error test from the root.
void terrain_refine(terrain* t);

// The error test from node (level, column, row) down.
void terrain_lod_select(terrain* t, int level, int column, int row);

// 1 when the node's refined bit is set.
int terrain_node_refined(const terrain& t, int level, int column, int row);

// Once per frame: a slice of 1000 units and at most one shading block.
void terrain_update(terrain* t);

// Leaving the editor view: the whole computation, one shading block, and
// every ground detail slot rebuilt.
void terrain_update_all(terrain* t);
