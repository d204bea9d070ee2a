// The one texture layout that every bike model, bike texture and bike
// skin shares, and the wheels', rider's and helmet's layouts. Rectangles
// are in file texture coordinates (v up), a little inside their cells so
// that mip levels do not bleed across.
#pragma once

#include "mesh_build.h"

// Cells of a 4 x 4 grid: column c, row r counted from the top.
constexpr uv_rect atlas_cell(int c, int r, int w = 1, int h = 1)
{
    return {c / 4.0 + 1 / 64.0, 1 - (r + h) / 4.0 + 1 / 64.0, (c + w) / 4.0 - 1 / 64.0, 1 - r / 4.0 - 1 / 64.0};
}

namespace bike_atlas {
constexpr uv_rect plastic = atlas_cell(0, 0, 2, 2);   // the make's colour
constexpr uv_rect graphic = atlas_cell(2, 0, 2, 2);   // the make's colour with its stripes
constexpr uv_rect seat = atlas_cell(0, 2);
constexpr uv_rect metal = atlas_cell(1, 2);           // engine, pegs
constexpr uv_rect frame = atlas_cell(2, 2);           // frame tubes, swingarm
constexpr uv_rect dark = atlas_cell(3, 2);            // plate backings, grips
constexpr uv_rect chrome = atlas_cell(0, 3);          // fork tubes
constexpr uv_rect exhaust = atlas_cell(1, 3);
constexpr uv_rect bars = atlas_cell(2, 3);
constexpr uv_rect rubber = atlas_cell(3, 3);
}  // namespace bike_atlas

namespace wheel_atlas {
constexpr uv_rect tyre = atlas_cell(0, 0, 2, 2);
constexpr uv_rect knob = atlas_cell(2, 0, 2, 2);
constexpr uv_rect rim = atlas_cell(0, 2, 2, 1);
constexpr uv_rect spoke = atlas_cell(2, 2, 2, 1);
constexpr uv_rect hub = atlas_cell(0, 3, 2, 1);
constexpr uv_rect disc = atlas_cell(2, 3, 2, 1);
}  // namespace wheel_atlas

namespace rider_atlas {
constexpr uv_rect jersey = atlas_cell(0, 0, 2, 2);
constexpr uv_rect pants = atlas_cell(2, 0, 2, 2);
constexpr uv_rect gloves = atlas_cell(0, 2, 2, 1);
constexpr uv_rect boots = atlas_cell(2, 2, 2, 1);
constexpr uv_rect skin = atlas_cell(0, 3, 2, 1);
constexpr uv_rect trim = atlas_cell(2, 3, 2, 1);
}  // namespace rider_atlas

namespace head_atlas {
constexpr uv_rect shell = atlas_cell(0, 0, 4, 2);
constexpr uv_rect peak = atlas_cell(0, 2, 2, 1);
constexpr uv_rect chin = atlas_cell(2, 2, 2, 1);
constexpr uv_rect goggle = atlas_cell(0, 3, 2, 1);
constexpr uv_rect lens = atlas_cell(2, 3, 2, 1);
}  // namespace head_atlas

// The whole picture, for number plates.
constexpr uv_rect plate_uv = {0, 0, 1, 1};
