// Measuring and drawing text. Widths are in line heights: a glyph's advance
// is its cell's width over its height. Tabs stop every eight blanks.
#include "foundation/text/text.h"

#include "foundation/text/font.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

constexpr float tab_blanks = 8;
constexpr float shadow_offset = 1.0f / 16;

// Moves strictly forward: with a blank of 0.5 the stops are 4 apart, so x = 5 goes to 8 and x = 4
// also goes to 8. The blank's advance must not be zero, so the fonts have to be built first.
static float next_tab_stop(float x)
{
    float stop = tab_blanks * font_main.advance[' '];
    return stop * std::floor(x / stop) + stop;
}

// Each line break restarts the count, so the result is the width of what follows the last one, not
// of the widest line.
float text_width(const char* text)
{
    float x = 0;
    // Read as unsigned so that bytes above 127 index the 256-entry tables instead of going
    // negative.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '\t')
            x = next_tab_stop(x);
        else if (*p == '\n' || *p == '\r')
            x = 0;
        else
            x += font_main.advance[*p];
    }
    return x;
}

// Draws in the current modelview space, one unit per line height, with the first baseline at y =
// 0. The blend, texture and colour state set here is left set on return.
void text_draw_rgba(float r, float g, float b, float a, const char* text)
{
    if (!font_main.texture)
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    // Modulate multiplies the glyph's pixels by the colour, so one white picture serves every text
    // colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, font_main.texture);
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    float x = 0, y = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        float adv = font_main.advance[*p];
        if (*p == '\t') {
            x = next_tab_stop(x);
        } else if (*p == '\n') {
            x = 0;
            // The first line fills y 0 to 1, the second -1 to 0.
            y -= 1;
        } else if (*p == '\r') {
            x = 0;
        } else if (*p == ' ') {
            x += adv;
        } else {
            // Texture rows count downwards while y goes up, so q.top pairs with y + 1. A character
            // without a cell has an all-zero rectangle but still moves x by the missing advance.
            const glyph_rect& q = font_main.glyph[*p];
            glTexCoord2f(q.left, q.top);
            glVertex2f(x, y + 1);
            glTexCoord2f(q.left, q.bottom);
            glVertex2f(x, y);
            glTexCoord2f(q.right, q.bottom);
            glVertex2f(x + adv, y);
            glTexCoord2f(q.right, q.top);
            glVertex2f(x + adv, y + 1);
            x += adv;
        }
    }
    glEnd();
}

void text_draw_white(const char* text)
{
    text_draw_rgba(1, 1, 1, 1, text);
}

void text_draw_shadowed(float r, float g, float b, float a, const char* text)
{
    glPushMatrix();
    glTranslatef(shadow_offset, -shadow_offset, 0);
    // The shadow goes first so that the text blends over it, and it is half as opaque as the text.
    text_draw_rgba(0, 0, 0, a / 2, text);
    glPopMatrix();
    text_draw_rgba(r, g, b, a, text);
}

void text_draw_white_shadowed(const char* text)
{
    text_draw_shadowed(1, 1, 1, 1, text);
}

namespace {

// A glyph's cell in a font picture, in whole pixels.
struct pixel_cell {
    int x, y, w, h;
};

}  // namespace

// Undoes the division by picture size in font_cut; rounding recovers the whole pixel where
// truncation could land one short. A character without a cell comes out 0 by 0, and that includes
// the blank, which gets an advance but no rectangle.
static pixel_cell cell_of(const font& f, unsigned char c)
{
    const glyph_rect& q = f.glyph[c];
    int x0 = int(std::lround(q.left * float(f.width)));
    int x1 = int(std::lround(q.right * float(f.width)));
    int y0 = int(std::lround(q.top * float(f.height)));
    int y1 = int(std::lround(q.bottom * float(f.height)));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Total width and the tallest cell of the text in the font, in pixels.
static void measure(const font& f, const unsigned char* text, int* w, int* h)
{
    *w = *h = 0;
    for (; *text; ++text) {
        pixel_cell cell = cell_of(f, *text);
        *w += cell.w;
        *h = std::max(*h, cell.h);
    }
}

static uint8_t to_byte(float v)
{
    // Rounds to nearest, so 0.5 gives 128; the clamp keeps out-of-range colours from wrapping
    // round in the byte.
    return uint8_t(std::clamp(std::lround(v * 255), 0L, 255L));
}

// Blends the cell of c, `h` rows tall, with its top-left corner at
// (px, py) of the target; parts outside either picture are skipped.
static void stamp_cell(const font& f, unsigned char c, int h, uint8_t* rgba, int width,
                       int height, int px, int py, const float colour[4])
{
    pixel_cell cell = cell_of(f, c);
    const uint8_t* src = f.pixels.pixels.data();
    for (int dy = 0; dy < h; ++dy) {
        int sy = cell.y + dy, ty = py + dy;
        if (sy < 0 || sy >= f.height || ty < 0 || ty >= height)
            continue;
        for (int dx = 0; dx < cell.w; ++dx) {
            int sx = cell.x + dx, tx = px + dx;
            if (sx < 0 || sx >= f.width || tx < 0 || tx >= width)
                continue;
            const uint8_t* s = src + (size_t(sy) * size_t(f.width) + size_t(sx)) * 4;
            uint8_t* t = rgba + (size_t(ty) * size_t(width) + size_t(tx)) * 4;
            // Coverage is the glyph's alpha times the text's alpha: 255 with a text alpha of 0.5
            // gives 0.5.
            float k = float(s[3]) / 255 * colour[3];
            for (int i = 0; i < 3; ++i)
                t[i] = to_byte(float(t[i]) / 255 * (1 - k) + float(s[i]) / 255 * colour[i] * k);
            // Alpha is weighted by itself, as the blend function in text_draw_rgba does. Over an
            // opaque target, k = 0.5 gives 0.25 + 0.5 = 0.75, stored as 191.
            t[3] = to_byte(k * k + float(t[3]) / 255 * (1 - k));
        }
    }
}

// The target must hold width * height * 4 bytes. It stays untouched when the digit font has no
// pixels.
void text_render_to_image(unsigned char* rgba, int width, int height, float r, float g, float b,
                          float a, const char* text)
{
    const font* f = &font_digits;
    if (f->pixels.pixels.empty())
        return;
    const auto* chars = reinterpret_cast<const unsigned char*>(text);
    int w, h;
    measure(*f, chars, &w, &h);
    // Up to an eighth too wide is accepted and cropped at the sides: for a 128-pixel target, 144
    // keeps the normal digits and 145 changes to the condensed ones. Their cells differ, so the
    // text is measured again.
    if (w > width * 9 / 8 && !font_digits_condensed.pixels.pixels.empty()) {
        f = &font_digits_condensed;
        measure(*f, chars, &w, &h);
    }
    const float colour[4] = {r, g, b, a};
    // Goes negative when the text is larger than the target: 144 on 128 starts at -8, and
    // stamp_cell skips the columns outside.
    int x = width / 2 - w / 2, y = height / 2 - h / 2;
    for (; *chars; ++chars) {
        stamp_cell(*f, *chars, h, rgba, width, height, x, y, colour);
        // Steps by the same rounded width that measure added up, which keeps the text centred.
        x += cell_of(*f, *chars).w;
    }
}
