#pragma once
// Lens flares: each flare whose pixel is bright and unblocked on the drawn
// frame adds its elements along the line through the screen centre.
#include <span>

struct flare;

struct flare_frame {
    const float* eye;       // 3 floats
    const float* rotation;  // 3 x 3 row-major, columns right, up, backward
    float half_width, half_height;  // view plane at distance 1
    int width, height;              // viewport, pixels
};

// Sets each flare's screen position and visibility from the frame drawn so
// far (reads back one pixel and its depth per flare in view).
void flares_measure(std::span<flare> flares, const flare_frame& frame);
// Draws the visible flares' elements on the plane z = -1 (identity matrix).
void flares_draw(std::span<const flare> flares);
