#pragma once
// Painting the tile map: a disc of tiles takes one ground type, and the
// tiles around each painted one take the transition tile whose corners
// match.
struct terrain;

// Paints type `tile_type` on every tile whose centre lies within r of
// (x, z), choosing among the tile types of the same transition code with
// util_rand15(), and fits the eight neighbours of each. Re-shades the
// rectangle so the ground textures show it. A locked terrain keeps its
// tiles.
void editor_tiles_paint_disc(terrain* t, float x, float z, float r, int tile_type);

// Gives the corners of tile (column, row) in `mask` (1 toward increasing
// column and row, 2 decreasing column and increasing row, 4 increasing
// column and decreasing row, 8 both decreasing) type `type`, when a tile
// type with the wanted four corners exists; otherwise the tile stays.
void editor_tile_set_corners(terrain* t, int column, int row, int type, int mask);
