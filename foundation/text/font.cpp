// Fonts made from pictures alone. The pixel at (0, 0) gives the marker
// colour; markers in column 0 start the bands, markers in a band's top row
// end its cells. A font with more characters than cells starts over at the
// first band. After cutting, the markers become transparent white.
#include "foundation/text/font.h"

#include "foundation/image/image.h"
#include "foundation/image/texture.h"

#include <cstring>
#include <string>

font font_main;
font font_digits;
font font_digits_condensed;

namespace {

// The picture's level 0 and its marker colour.
struct marker_scan {
    const uint8_t* pixels;
    int w, h;
    uint8_t marker[4];

    bool is_marker(int x, int y) const
    {
        return memcmp(pixels + (size_t(y) * size_t(w) + size_t(x)) * 4, marker, 4) == 0;
    }
    // The first column > x in row y that holds a marker, else w.
    int next_column(int x, int y) const
    {
        for (++x; x < w && !is_marker(x, y); ++x) {
        }
        return x < w ? x : w;
    }
    // The first row > y in column 0 that holds a marker, else h.
    int next_row(int y) const
    {
        for (++y; y < h && !is_marker(0, y); ++y) {
        }
        return y < h ? y : h;
    }
};

}  // namespace

static void font_reset(font* f)
{
    f->texture = 0;
    f->pixels = mip_image{};
    f->width = f->height = 0;
    f->glyph.fill(glyph_rect{});
    f->advance.fill(font_missing_advance);
}

static void clear_markers(mip_image& picture, const marker_scan& scan)
{
    auto clear = [&](int x, int y) {
        uint8_t* p = picture.pixels.data() + (size_t(y) * size_t(scan.w) + size_t(x)) * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = 0;
    };
    for (int r = 0; r < scan.h; r = scan.next_row(r)) {
        for (int x = r == 0 ? scan.next_column(0, 0) : 0; x < scan.w; x = scan.next_column(x, r))
            clear(x, r);
    }
    clear(0, 0);
}

void font_cut(font* f, mip_image picture, const char* characters)
{
    font_reset(f);
    marker_scan scan{picture.pixels.data(), picture.width, picture.height, {}};
    memcpy(scan.marker, scan.pixels, 4);
    int w = scan.w, h = scan.h;
    int x = scan.next_column(0, 0), y = scan.next_row(0), t = 0, x0 = 0;
    for (const char* p = characters; *p; ++p) {
        if (x == w) {
            t = y == h ? 0 : y;
            x0 = 0;
            x = scan.next_column(0, t);
            y = scan.next_row(t);
        }
        unsigned char c = static_cast<unsigned char>(*p);
        f->glyph[c] = {float(x0) / float(w), float(t) / float(h), float(x) / float(w),
                       float(y) / float(h)};
        f->advance[c] = float(x - x0) / float(y - t);
        x0 = x;
        x = scan.next_column(x, t);
    }
    f->advance[' '] = f->advance['-'];
    clear_markers(picture, scan);
    image_build_mips(&picture);
    f->width = w;
    f->height = h;
    f->pixels = std::move(picture);
}

int font_build(font* f, const char* path, const char* characters)
{
    font_reset(f);
    mip_image picture;
    if (!image_read_rgba(path, &picture))
        return 0;
    font_cut(f, std::move(picture), characters);
    return 1;
}

int fonts_init(const char** unreadable)
{
    char printable[95];
    for (int c = '!'; c <= '~'; ++c)
        printable[c - '!'] = char(c);
    printable[94] = 0;
    struct build {
        font* f;
        const char* path;
        const char* characters;
    };
    const build builds[] = {{&font_main, "font.png", printable},
                            {&font_digits, "numbers.png", "0123456789"},
                            {&font_digits_condensed, "numbers-condensed.png", "0123456789"}};
    *unreadable = nullptr;
    for (const build& b : builds) {
        std::string name = std::string("@") + b.path;
        if (!font_build(b.f, name.c_str(), b.characters) && !*unreadable)
            *unreadable = b.path;
    }
    if (!font_main.pixels.pixels.empty()) {
        font_main.texture = tex_create(font_main.pixels.pixels, font_main.width, font_main.height, 4);
        font_main.pixels = mip_image{};
    }
    return *unreadable == nullptr;
}
