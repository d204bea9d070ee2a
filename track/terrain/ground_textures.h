#pragma once
// The ground textures: low-detail textures of 64 x 64 tiles over the whole
// field and six levels of detail textures, each a 4 x 4 window of squares
// of 2^o x 2^o tiles that follows the camera.
#include "track/terrain/terrain.h"

#include <array>

// Level 6 is the low-detail level.
constexpr int terrain_low_level = 6;
constexpr int terrain_low_tiles = 64;  // tiles per side of a low-detail texture

// The window (u, v) of detail level o (0..5) for a camera cell: its first
// square column and row. 0 for a level with fewer than 4 squares per side,
// which has no window.
int terrain_detail_window(const terrain& t, int level, std::array<int, 2> cell,
                          std::array<int, 2>* out);

// A placeholder ground texture of detail_size texels: a checker of cells
// `cell` texels wide, white scaled to `brightness` on black. 0 on failure.
unsigned terrain_checker_texture(const terrain& t, int cell, int brightness);

// Flags the ground textures over a rectangle of cells (bounds inclusive):
// the low-detail textures for compositing, and the slots of every current
// detail window from ground_texture_level to 5 as pending since `frame`
// (unless already pending).
void terrain_flag_ground(terrain* t, int c0, int r0, int c1, int r1);
