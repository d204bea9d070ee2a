// Mip chains: allocation and the halving filter. Four-channel levels are
// halved with colour weighted by alpha, so that the colour of transparent
// texels never bleeds into the smaller levels.
#include "foundation/image/mip_image.h"

#include "foundation/core/utilities.h"

#include <cassert>
#include <new>

int image_size_ok(long long w, long long h)
{
    return w >= 1 && h >= 1 && w <= image_max_side && h <= image_max_side;
}

size_t mip_chain_pixels(int w, int h)
{
    size_t total = 0;
    for (;;) {
        total += size_t(w) * size_t(h);
        if (size_t(w) * size_t(h) <= 1)
            return total;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}

template <class T>
static void assign_or_die(std::vector<T>& v, size_t n)
{
    try {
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

// One output pixel from n (2 or 4) source pixels.
static void halve_pixel(uint8_t* out, const uint8_t* const* src, int n, int channels)
{
    int shift = n == 4 ? 2 : 1;
    if (channels != 4) {
        for (int c = 0; c < channels; ++c) {
            int sum = 0;
            for (int i = 0; i < n; ++i)
                sum += src[i][c];
            out[c] = uint8_t(sum >> shift);
        }
        return;
    }
    int alpha = 0;
    for (int i = 0; i < n; ++i)
        alpha += src[i][3];
    bool weighted = alpha != 0 && alpha != 255 * n;
    for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += weighted ? src[i][c] * src[i][3] : src[i][c];
        out[c] = uint8_t(weighted ? sum / alpha : sum >> shift);
    }
    out[3] = uint8_t(alpha >> shift);
}

// Three channels with both sides halving (most pictures), as halve_pixel
// does it without its table of sources.
static void halve_rgb(const uint8_t* level, int w, int h, uint8_t* out)
{
    size_t row = size_t(w) * 3;
    for (int y = 0; y < h / 2; ++y) {
        const uint8_t* row0 = level + size_t(2 * y) * row;
        const uint8_t* row1 = row0 + row;
        for (int x = 0; x < w / 2; ++x, row0 += 6, row1 += 6, out += 3)
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t((row0[c] + row0[c + 3] + row1[c] + row1[c + 3]) >> 2);
    }
}

void image_halve(uint8_t* level, int w, int h, int channels)
{
    assert(w * h > 1);
    uint8_t* out = level + mip_level_bytes(w, h, channels);
    size_t c = size_t(channels);
    if (w > 1 && h > 1 && channels == 3) {
        halve_rgb(level, w, h, out);
        return;
    }
    if (w > 1 && h > 1) {
        int nw = w / 2, nh = h / 2;
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                const uint8_t* row0 = level + (size_t(2 * y) * size_t(w) + size_t(2 * x)) * c;
                const uint8_t* row1 = row0 + size_t(w) * c;
                const uint8_t* src[4] = {row0, row0 + c, row1, row1 + c};
                halve_pixel(out + (size_t(y) * size_t(nw) + size_t(x)) * c, src, 4, channels);
            }
        return;
    }
    int n = (w > 1 ? w : h) / 2;
    for (int k = 0; k < n; ++k) {
        const uint8_t* src[2] = {level + size_t(2 * k) * c, level + size_t(2 * k + 1) * c};
        halve_pixel(out + size_t(k) * c, src, 2, channels);
    }
}

void image_build_mips(uint8_t* image, int w, int h, int channels)
{
    while (w * h > 1) {
        image_halve(image, w, h, channels);
        image += mip_level_bytes(w, h, channels);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}
