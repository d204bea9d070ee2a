// Font pictures: glyphs in white with their coverage in alpha, one cell per
// character; markers in the band's top row end each cell and markers in
// column 0 start each band (a last one closes the last band).
#include "datagen.h"
#include "png_writer.h"

#include <cmath>

namespace {

struct font_layout {
    int width, height, band_height;
    double em, xscale;
    int fixed_cell; // 0 = proportional
};

dg_file build(const glyph_font& f, const std::string& name, const std::string& chars,
              const font_layout& l)
{
    dg_canvas canvas(l.width, l.height);
    double s = l.em / glyph_units_per_em(f);
    double sx = s * l.xscale;
    // Digit fonts sit the figures in the middle of the band; text keeps the
    // font's own ascender.
    double baseline_offset = l.fixed_cell ? (l.band_height + glyph_measure(f, '0').top * s) / 2
                                          : 1 + std::ceil(glyph_ascender(f) * s);
    std::vector<std::pair<int, int>> markers = {{0, 0}};
    int x0 = 0, top = 0;
    dg_path ink;
    for (char c : chars) {
        glyph_metrics m = glyph_measure(f, c);
        double left = std::min(0.0, m.left), right = std::max(m.advance, m.right);
        int cell = l.fixed_cell ? l.fixed_cell : 1 + (int)std::ceil((right - left) * sx) + 1;
        if (x0 + cell >= l.width) {
            top += l.band_height;
            x0 = 0;
            markers.push_back({0, top});
        }
        double pen = l.fixed_cell ? x0 + (cell - (m.right - m.left) * sx) / 2 - m.left * sx
                                  : x0 + 1 - left * sx;
        glyph_outline(f, c, pen, top + baseline_offset, l.em, l.xscale, ink);
        x0 += cell;
        markers.push_back({x0, top});
    }
    if (top + l.band_height < l.height)
        markers.push_back({0, top + l.band_height});
    canvas.fill(ink, {1, 1, 1, 1});
    std::vector<uint8_t> px = canvas.rgba8();
    for (auto [x, y] : markers)
        std::copy(font_marker, font_marker + 4, &px[((size_t)y * l.width + x) * 4]);
    return {name, png_encode(px, l.width, l.height, png_kind::rgba, false)};
}

} // namespace

dg_file font_main_picture(const glyph_font& f)
{
    std::string chars;
    for (int c = '!'; c <= '~'; c++)
        chars += (char)c;
    return build(f, "font.png", chars, {512, 512, 64, 52, 1.0, 0});
}

// Plates are 128 texels wide: two normal digits fit, three exceed 9/8 of the
// plate and switch to the condensed font, whose three digits fit again.
dg_file font_digits_picture(const glyph_font& f, bool condensed)
{
    if (condensed)
        return build(f, "numbers-condensed.png", "0123456789", {512, 96, 96, 88, 0.66, 42});
    return build(f, "numbers.png", "0123456789", {768, 96, 96, 88, 1.0, 62});
}
