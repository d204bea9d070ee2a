#pragma once
// The ground textures: low-detail textures of 64 x 64 tiles over the whole
// field and six levels of detail textures, each a 4 x 4 window of squares
// of 2^o x 2^o tiles that follows the camera.
#include "track/terrain/terrain.h"

#include <array>
#include <span>

// Level 6 is the low-detail level.
constexpr int terrain_low_level = 6;
constexpr int terrain_low_tiles = 64;  // tiles per side of a low-detail texture

// The window (u, v) of detail level o (0..5) for a camera cell: its first
// square column and row. 0 for a level with fewer than 4 squares per side,
// which has no window.
int terrain_detail_window(const terrain& t, int level, std::array<int, 2> cell,
                          std::array<int, 2>* out);

// The cell under the camera: floor(camera / spacing) in x and z, kept far
// from integer overflow.
std::array<int, 2> terrain_camera_cell(const terrain& t);

// A placeholder ground texture of detail_size texels: a checker of cells
// `cell` texels wide, white scaled to `brightness` on black. 0 on failure.
unsigned terrain_checker_texture(const terrain& t, int cell, int brightness);

// As many of the same placeholder as `ids` holds, the picture made once.
void terrain_checker_textures(const terrain& t, int cell, int brightness, std::span<unsigned> ids);

// Flags the ground textures over a rectangle of cells (bounds inclusive):
// the low-detail textures for compositing, and the slots of every current
// detail window from ground_texture_level to 5 as pending since `frame`
// (unless already pending).
void terrain_flag_ground(terrain* t, int c0, int r0, int c1, int r1);

// Once per frame before the frame is set up: composites every flagged
// low-detail texture, scrolls the detail windows to the camera, then
// composites at most one detail slot (the coarsest invalid one, else the
// longest pending). Leaves viewport, matrices, blending and depth test as
// compositing set them.
void terrain_update_textures(terrain* t);

// Composites the count x count tiles from tile (x0, z0) into `texture`:
// tile images, decals, then the shading over them.
void terrain_composite(terrain* t, unsigned texture, int x0, int z0, int count);

// Sub-quads per side that compositing draws the decal with: 1, or with
// the ATI work-around on, enough that none is longer than 256 feet.
int terrain_decal_subdivision(const decal& d);

// Test seams: force the ATI work-around on or off (-1: decide from the
// renderer string as usual), and make the framebuffer status check fail.
void terrain_test_force_ati(int on);
void terrain_test_fail_framebuffer(int fail);
