// Mip chains: allocation and the halving filter. Four-channel levels are
// halved with colour weighted by alpha, so that the colour of transparent
// texels never bleeds into the smaller levels.
#include "foundation/image/mip_image.h"

#include "foundation/core/utilities.h"

#include <cassert>
#include <new>

// Takes long long so that parsed numbers are tested before they are narrowed to int. The upper
// limit also keeps w * h within 2^28, so the int products in the halving code cannot overflow.
int image_size_ok(long long w, long long h)
{
    return w >= 1 && h >= 1 && w <= image_max_side && h <= image_max_side;
}

// Adds up the levels with the same halving rule as image_build_mips. For 5 x 3 the levels are 5 x
// 3, 2 x 1 and 1 x 1, so 15 + 2 + 1 = 18 pixels.
size_t mip_chain_pixels(int w, int h)
{
    size_t total = 0;
    for (;;) {
        total += size_t(w) * size_t(h);
        if (size_t(w) * size_t(h) <= 1)
            return total;
        // A side that has reached 1 stays there while the other shrinks; at 0 the level would be
        // empty and the chain would end before 1 x 1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}

template <class T>
static void assign_or_die(std::vector<T>& v, size_t n)
{
    try {
        // assign also clears a vector that held data before, so bytes a short raw PPM or PGM body
        // never fills stay 0.
        v.assign(n, 0);
    } catch (const std::bad_alloc&) {
        util_fatal_out_of_memory();
    }
}

void image_assign_bytes(std::vector<uint8_t>& v, size_t n)
{
    assign_or_die(v, n);
}

void image_assign_samples(std::vector<uint16_t>& v, size_t n)
{
    assign_or_die(v, n);
}

void mip_alloc(mip_image* image, int w, int h, int channels)
{
    assert(image_size_ok(w, h) && channels > 0);
    image->width = w;
    image->height = h;
    image->channels = channels;
    image_assign_bytes(image->pixels, mip_chain_pixels(w, h) * size_t(channels));
}

// One pixel of a line level from the pair a, b.
static void halve_pair(uint8_t* out, const uint8_t* a, const uint8_t* b, int channels)
{
    if (channels != 4) {
        for (int c = 0; c < channels; ++c)
            out[c] = uint8_t((a[c] + b[c]) >> 1);
        return;
    }
    int alpha = a[3] + b[3];
    // With both alphas 0 the weighted mean would divide by zero, and with both 255 it equals the
    // plain mean. Otherwise colour 200 at alpha 255 beside colour 0 at alpha 0 gives 200 * 255 /
    // 255 = 200, where the plain mean would give 100.
    bool weighted = alpha != 0 && alpha != 255 * 2;
    for (int c = 0; c < 3; ++c)
        out[c] = uint8_t(weighted ? (a[c] * a[3] + b[c] * b[3]) / alpha : (a[c] + b[c]) >> 1);
    out[3] = uint8_t(alpha >> 1);
}

// Each pixel the mean of the 2 x 2 above it.
static void halve_rgb(const uint8_t* level, int w, int h, uint8_t* out)
{
    size_t row = size_t(w) * 3;
    // Each source row is located afresh from y, so the last column of an odd width is skipped; the
    // last row of an odd height is dropped too.
    for (int y = 0; y < h / 2; ++y) {
        const uint8_t* p = level + size_t(2 * y) * row;
        const uint8_t* q = p + row;
        for (int x = 0; x < w / 2; ++x, p += 6, q += 6, out += 3)
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t((p[c] + p[c + 3] + q[c] + q[c + 3]) >> 2);
    }
}

// As halve_rgb, the colour weighted by alpha unless all four are clear or
// all opaque.
static void halve_rgba(const uint8_t* level, int w, int h, uint8_t* out)
{
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h / 2; ++y) {
        const uint8_t* p = level + size_t(2 * y) * row;
        const uint8_t* q = p + row;
        for (int x = 0; x < w / 2; ++x, p += 8, q += 8, out += 4) {
            int alpha = p[3] + p[7] + q[3] + q[7];
            // One opaque texel among three clear ones keeps its colour unchanged, and the alpha
            // becomes 255 >> 2 = 63.
            bool weighted = alpha != 0 && alpha != 255 * 4;
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(weighted ? (p[c] * p[3] + p[c + 4] * p[7] + q[c] * q[3] + q[c + 4] * q[7]) / alpha
                                          : (p[c] + p[c + 4] + q[c] + q[c + 4]) >> 2);
            out[3] = uint8_t(alpha >> 2);
        }
    }
}

void image_halve(uint8_t* level, int w, int h, int channels)
{
    assert(w * h > 1 && (channels == 3 || channels == 4));
    uint8_t* out = level + mip_level_bytes(w, h, channels);
    if (w > 1 && h > 1) {
        if (channels == 3)
            halve_rgb(level, w, h, out);
        else
            halve_rgba(level, w, h, out);
        return;
    }
    size_t c = size_t(channels);
    // In a level one pixel wide or high the pixels lie next to each other in memory, so a column
    // is halved just like a row. A 5 x 1 level gives two pixels, from pairs 0,1 and 2,3; pixel 4
    // is dropped.
    int n = (w > 1 ? w : h) / 2;
    for (int k = 0; k < n; ++k)
        halve_pair(out + size_t(k) * c, level + size_t(2 * k) * c, level + size_t(2 * k + 1) * c, channels);
}

void image_build_mips(uint8_t* image, int w, int h, int channels)
{
    // Each level is made from the one just written, so the order is fixed. The buffer must hold
    // mip_chain_pixels(w, h) * channels bytes.
    while (w * h > 1) {
        image_halve(image, w, h, channels);
        image += mip_level_bytes(w, h, channels);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}
