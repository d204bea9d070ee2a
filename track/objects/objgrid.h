#pragma once
// The object grid: 8 x 8 cells over the terrain, each listing (ascending)
// the statues whose collision shape may reach into it, so that a bike
// tests only the statues near it.
#include "foundation/core/growable_array.h"

#include <array>

constexpr int objgrid_side = 8;
constexpr int objgrid_cell_count = objgrid_side * objgrid_side;

// Cell (column c along x, row r along z) is objgrid[r * objgrid_side + c].
extern std::array<growable_array<int>, objgrid_cell_count> objgrid;

// Column (from x) or row (from z) of a coordinate on a field of that size:
// the central three quarters of the field divide into 8 equal bands, the
// outer eighth on each side belongs to the edge bands. Any float, NaN
// included, gives 0..7.
int objgrid_cell(float c, float field_size);

// Adds statue i to every cell its shape's bounding box touches; a statue
// without a shape is in no cell. Uses the current terrain's field size.
void objgrid_insert(int statue_index);

// Empties every cell (keeping its memory) and inserts every statue in
// index order. Returns 0.
int objgrid_rebuild();

// Creates the 64 empty cells, and frees them again.
void objgrid_create();
void objgrid_free();
