#pragma once
// Bitmap fonts cut from one picture each: marker pixels of the corner
// pixel's colour separate the bands (column 0) and the cells (each band's
// top row), and the cells go to the characters in order.
#include "foundation/image/mip_image.h"

#include <array>

struct glyph_rect {
    // Fractions of the picture's width and height, top counted downwards.
    float left = 0, top = 0, right = 0, bottom = 0;
};

constexpr float font_missing_advance = 2.0f / 3.0f;

struct font {
    unsigned texture = 0;  // only the main font has one
    mip_image pixels;      // kept for the digit fonts
    int width = 0;
    int height = 0;
    std::array<glyph_rect, 256> glyph{};
    std::array<float, 256> advance{};  // in line heights
};

extern font font_main;              // "!" to "~"
extern font font_digits;            // "0" to "9", stamped into number plates
extern font font_digits_condensed;  // the same, narrower

// Fills the font from its picture; a missing or unreadable picture leaves
// it empty (no texture, no pixels, every advance 2/3).
// 1 when the picture was read.
int font_build(font* f, const char* path, const char* characters);

// Cuts an RGBA picture already in memory; clears its markers and rebuilds
// its levels.
void font_cut(font* f, mip_image picture, const char* characters);

// Builds the three fonts and uploads the main one. Needs the GL context.
// 0 when a picture cannot be read: the fonts are built as far as they can
// be and `unreadable` names the first picture missing, for the caller's
// message.
int fonts_init(const char** unreadable);
