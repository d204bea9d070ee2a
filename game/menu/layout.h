#pragma once
// The page coordinate system. A page is laid out in units of one text line
// height inside the largest centred 4:3 area of the window: its units start
// at the area's top-left corner, y grows upwards (rows have negative y) and
// height_units units span the area's height. A row keeps its origin in
// these units measured from the whole window's top-left corner; times the
// pixels per unit that gives window pixels, y downwards.
#include "game/settings/records.h"

#include <array>

using menu_vec = std::array<float, 2>;

struct menu_layout {
    menu_vec origin;          // page position in units from the window's corner
    menu_vec pixels_per_unit; // y negative
    menu_vec translate;       // of the GL frame, before the scale
    float scale;
};

// The pure arithmetic, for half extents hx, hy of the view plane and a
// window of width x height pixels.
menu_layout menu_layout_compute(float hx, float hy, int width, int height, float height_units,
                                float x, float y);

// Pushes the model-view matrix and sets up the page frame at (x, y) for
// the current projection and window; the page pops it when done.
void menu_layout_begin(float height_units, float x, float y, menu_vec* origin,
                       menu_vec* pixels_per_unit);

// The hit rectangle of a row of the given width at origin (ox, oy).
menu_rect menu_row_rect(menu_vec origin, menu_vec pixels_per_unit, float width);

// Strictly inside: a point on the edge is no hit.
bool menu_rect_contains(const menu_rect& r, int x, int y);

// Draws at (x, y) from the current translation for its lifetime.
struct menu_offset {
    menu_offset(float x, float y);
    ~menu_offset();
    menu_offset(const menu_offset&) = delete;
    menu_offset& operator=(const menu_offset&) = delete;
};
