/*
 * Turns characters of a font face into measurements and path outlines. Each query goes through
 * load, which puts the glyph into the face's one slot and so replaces the glyph before it; callers
 * copy or walk the slot at once. Values stay in font units with y up until glyph_outline scales
 * them to pixels and flips them to the canvas's downward y.
 */
#include "glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>

glyph_font::~glyph_font()
{
    // The face goes first, because closing the library also destroys the faces still open in it.
    if (face)
        FT_Done_Face(face);
    if (lib)
        FT_Done_FreeType(lib);
}

glyph_font_ptr glyph_font_open(const std::string& path)
{
    auto f = std::make_unique<glyph_font>();
    // Index 0 takes the first face of the file. If only the face fails to open, dropping f on
    // return still closes the library.
    if (FT_Init_FreeType(&f->lib) != 0 || FT_New_Face(f->lib, path.c_str(), 0, &f->face) != 0) {
        std::fprintf(stderr, "datagen: can't open font '%s'\n", path.c_str());
        return nullptr;
    }
    return f;
}

double glyph_units_per_em(const glyph_font& f)
{
    return f.face->units_per_EM;
}

double glyph_ascender(const glyph_font& f)
{
    return f.face->ascender;
}

double glyph_descender(const glyph_font& f)
{
    return f.face->descender;
}

static bool load(const glyph_font& f, char c)
{
    // The cast stops a char above 127 from becoming a huge code point through sign extension. A
    // character the font lacks gets index 0, the font's missing-glyph shape, and still loads.
    FT_UInt index = FT_Get_Char_Index(f.face, (unsigned char)c);
    return FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
}

glyph_metrics glyph_measure(const glyph_font& f, char c)
{
    glyph_metrics m{};
    if (!load(f, c))
        return m;
    const FT_Glyph_Metrics& gm = f.face->glyph->metrics;
    m.advance = (double)gm.horiAdvance;
    m.left = (double)gm.horiBearingX;
    m.right = (double)(gm.horiBearingX + gm.width);
    m.top = (double)gm.horiBearingY;
    // Negative when ink hangs below the baseline: a bearing of 1000 and a height of 1400 give
    // -400.
    m.bottom = (double)(gm.horiBearingY - gm.height);
    return m;
}

namespace {

struct outline_ctx {
    dg_path* out;
    double x, y, sx, sy;
    double px(const FT_Vector* v) const { return x + v->x * sx; }
    // With the baseline at 100 and sy 0.05, a point 1400 units up lands at 100 - 70 = 30.
    double py(const FT_Vector* v) const { return y - v->y * sy; }
};

int on_move(const FT_Vector* to, void* user)
{
    auto* c = (outline_ctx*)user;
    c->out->move_to(c->px(to), c->py(to));
    // Zero lets FT_Outline_Decompose go on; another value would stop it partway, here and in the
    // other callbacks.
    return 0;
}

int on_line(const FT_Vector* to, void* user)
{
    auto* c = (outline_ctx*)user;
    c->out->line_to(c->px(to), c->py(to));
    return 0;
}

int on_conic(const FT_Vector* ctrl, const FT_Vector* to, void* user)
{
    auto* c = (outline_ctx*)user;
    c->out->quad_to(c->px(ctrl), c->py(ctrl), c->px(to), c->py(to));
    return 0;
}

int on_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* c = (outline_ctx*)user;
    c->out->cubic_to(c->px(c1), c->py(c1), c->px(c2), c->py(c2), c->px(to), c->py(to));
    return 0;
}

} // namespace

void glyph_outline(const glyph_font& f, char c, double x, double baseline, double em,
                   double xscale, dg_path& out)
{
    if (!load(f, c) || f.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    double scale = em / f.face->units_per_EM;
    outline_ctx ctx{&out, x, baseline, scale * xscale, scale};
    // Zeroing also clears shift and delta, so FreeType passes the coordinates on unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = on_move;
    funcs.line_to = on_line;
    funcs.conic_to = on_conic;
    funcs.cubic_to = on_cubic;
    FT_Outline_Decompose(&f.face->glyph->outline, &funcs, &ctx);
}

double glyph_text(const glyph_font& f, const std::string& text, double x, double baseline,
                  double em, double xscale, dg_path& out)
{
    double scale = em / glyph_units_per_em(f) * xscale;
    double pen = x;
    for (char c : text) {
        glyph_outline(f, c, pen, baseline, em, xscale, out);
        // Advances add up without kerning, the same sum as in glyph_text_width, so a width
        // measured there matches what is drawn here.
        pen += glyph_measure(f, c).advance * scale;
    }
    return pen - x;
}

double glyph_text_width(const glyph_font& f, const std::string& text, double em, double xscale)
{
    double scale = em / glyph_units_per_em(f) * xscale;
    double w = 0;
    for (char c : text)
        w += glyph_measure(f, c).advance * scale;
    return w;
}
