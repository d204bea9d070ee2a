#pragma once
// The terrain mesh: the refined quadtree drawn as triangle fans around node
// centres, each with the ground texture that covers the node. Edge
// midpoints are emitted only toward neighbours drawn at the same or a
// finer level, so neighbouring fans share every vertex.
#include "track/terrain/terrain.h"

// Draws the whole terrain for camera and view_dir, with the caller's
// projection, modelview and depth state. Sets camera_cell, view_octant,
// ground_polygons and the refined set; counts frame.
void terrain_draw(terrain* t);

// The recursive walk from node (level, column, row).
void terrain_draw_node(terrain* t, int level, int column, int row);

// One fan piece: the centre, then `count` perimeter points from
// `first_point`, with the textures of level `texture_level`.
void terrain_fan_immediate(terrain* t, int level, int column, int row, int first_point, int count,
                           int texture_level);
void terrain_fan_arrays(terrain* t, int level, int column, int row, int first_point, int count,
                        int texture_level);

// The texture level that shows the node: the finest valid detail slot at
// or above its own level, else 6 (its low-detail texture).
int terrain_node_texture_level(const terrain& t, int level, int column, int row);

// Binds the ground texture of that level for the node, unless it is bound.
void terrain_bind_node_texture(terrain* t, int level, int column, int row, int texture_level);
