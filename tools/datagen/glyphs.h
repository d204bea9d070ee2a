// Glyph outlines from a TrueType font through FreeType, unhinted and in font
// units, so that the drawing (canvas) alone decides the pixels.
#pragma once

#include "canvas.h"

#include <memory>
#include <string>

struct glyph_metrics {
    double advance;     // font units
    double left, right; // ink extent from the pen, font units
    double top, bottom; // ink extent above the baseline, font units
};

struct FT_LibraryRec_;
struct FT_FaceRec_;

struct glyph_font {
    FT_LibraryRec_* lib = nullptr;
    FT_FaceRec_* face = nullptr;
    glyph_font() = default;
    glyph_font(const glyph_font&) = delete;
    glyph_font& operator=(const glyph_font&) = delete;
    ~glyph_font();
};
using glyph_font_ptr = std::unique_ptr<glyph_font>;

glyph_font_ptr glyph_font_open(const std::string& path);
double glyph_units_per_em(const glyph_font& f);
double glyph_ascender(const glyph_font& f);
double glyph_descender(const glyph_font& f);
glyph_metrics glyph_measure(const glyph_font& f, char c);
// Adds the outline of c with its pen at (x, baseline); em is the size in
// pixels, xscale narrows or widens it.
void glyph_outline(const glyph_font& f, char c, double x, double baseline, double em,
                   double xscale, dg_path& out);
// A whole line of text; returns its advance in pixels.
double glyph_text(const glyph_font& f, const std::string& text, double x, double baseline,
                  double em, double xscale, dg_path& out);
double glyph_text_width(const glyph_font& f, const std::string& text, double em, double xscale);
