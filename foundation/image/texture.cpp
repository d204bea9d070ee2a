// Turning mip chains into OpenGL textures. Every texture carries all its
// levels; the chain's levels follow each other in one block, so a level is
// found by stepping over the ones before it.
#include "foundation/image/texture.h"

#include "foundation/image/mip_image.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cassert>

// Keeps the drain loop finite even if glGetError never stops reporting errors.
constexpr int texture_error_drain_limit = 64;
constexpr int border_bins = 8;
constexpr int never_reduced_side = 128;

long long texture_memory;

// Must follow the chain's layout: a side of 1 stays 1 while the other goes on halving, so 8 x 2
// gives 4 x 1, 2 x 1, 1 x 1.
static int next_side(int side)
{
    return side > 1 ? side / 2 : 1;
}

long long tex_chain_bytes(int w, int h, int channels)
{
    return (long long)(mip_chain_pixels(w, h) * size_t(channels));
}

static void drain_gl_errors()
{
    for (int i = 0; i < texture_error_drain_limit && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The most common edge colour of level 0 over 8 x 8 x 8 bins; corner
// texels count twice, the lowest bin wins a tie.
static std::array<float, 4> border_colour_rgb(const uint8_t* level, int w, int h)
{
    std::array<int, border_bins * border_bins * border_bins> count{};
    auto add = [&](int x, int y) {
        const uint8_t* p = level + (size_t(y) * size_t(w) + size_t(x)) * 3;
        int bin = 0;
        // Each channel becomes a digit 0 to 7, and only 255 reaches 7. Colour (255, 128, 0) gives
        // 7, 3, 0 and bin 7 * 64 + 3 * 8 + 0 = 472, which the return line splits back into 1, 3/7,
        // 0.
        for (int c = 0; c < 3; ++c)
            bin = bin * border_bins + p[c] * (border_bins - 1) / 255;
        count[size_t(bin)]++;
    };
    for (int x = 0; x < w; ++x) {
        add(x, 0);
        add(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        add(0, y);
        add(w - 1, y);
    }
    size_t best = 0;
    for (size_t i = 1; i < count.size(); ++i)
        if (count[i] > count[best])
            best = i;
    constexpr float top = border_bins - 1;
    return {float(best / 64) / top, float(best / 8 % 8) / top, float(best % 8) / top, 0};
}

unsigned tex_upload(std::span<const uint8_t> chain, int w, int h, int channels, int repeat_s,
                    int repeat_t)
{
    assert(chain.size() >= size_t(tex_chain_bytes(w, h, channels)));
    GLuint tid = 0;
    glGenTextures(1, &tid);
    glBindTexture(GL_TEXTURE_2D, tid);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat_s ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat_t ? GL_REPEAT : GL_CLAMP);
    // Older errors must go first, or the glGetError below would blame them on GL_CLAMP_TO_EDGE.
    drain_gl_errors();
    if (!repeat_s)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    if (!repeat_t)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bool edge_clamp = glGetError() == GL_NO_ERROR;
    // If GL_CLAMP_TO_EDGE was refused, GL_CLAMP stays in force and linear filtering at the edge
    // mixes in the border colour. Nearest minification avoids that; magnification stays linear,
    // which is why a three-channel texture gets a border close to its own edge colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    edge_clamp ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    std::array<float, 4> border{0, 0, 0, 0};
    if (channels == 3)
        border = border_colour_rgb(chain.data(), w, h);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border.data());

    GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
    const uint8_t* level = chain.data();
    for (int i = 0;; ++i) {
        glTexImage2D(GL_TEXTURE_2D, i, channels, w, h, 0, format, GL_UNSIGNED_BYTE, level);
        // The texture cache takes the difference of this counter around a load as the entry's
        // size, so each level has to be added here.
        texture_memory += (long long)mip_level_bytes(w, h, channels);
        level += mip_level_bytes(w, h, channels);
        if (w == 1 && h == 1)
            break;
        w = next_side(w);
        h = next_side(h);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return tid;
}

unsigned tex_create(std::span<const uint8_t> chain, int w_and_flag, int h_and_flag, int channels)
{
    // The masked flag arrives as 65536 or 0, and tex_upload only tests it for nonzero.
    return tex_upload(chain, w_and_flag & ~tex_repeat_flag, h_and_flag & ~tex_repeat_flag,
                      channels, w_and_flag & tex_repeat_flag, h_and_flag & tex_repeat_flag);
}

static bool power_of_two(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// The smallest power of two not below v: 300 gives 512, 256 stays 256.
static int power_of_two_above(int v)
{
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

unsigned tex_create_scaled(std::span<const uint8_t> chain, int w_and_flag, int h_and_flag,
                           int channels, int skip)
{
    int w = w_and_flag & ~tex_repeat_flag, h = h_and_flag & ~tex_repeat_flag;
    int flags_s = w_and_flag & tex_repeat_flag, flags_t = h_and_flag & tex_repeat_flag;
    if (power_of_two(w) && power_of_two(h)) {
        size_t offset = 0;
        // Both sides must exceed 128 for a level to go. 1024 x 512 with skip 3 drops two levels
        // and stops at 256 x 128, with offset just past the dropped ones.
        for (; skip > 0 && w > never_reduced_side && h > never_reduced_side; --skip) {
            offset += mip_level_bytes(w, h, channels);
            w /= 2;
            h /= 2;
        }
        return tex_upload(chain.subspan(offset), w, h, channels, flags_s, flags_t);
    }
    int pw = power_of_two_above(w), ph = power_of_two_above(h);
    mip_image scaled;
    mip_alloc(&scaled, pw, ph, channels);
    size_t c = size_t(channels);
    for (int y = 0; y < ph; ++y) {
        // Nearest texel, rounded down, read from level 0 alone. The index stays inside the source:
        // for 300 texels widened to 512, x = 511 reads 299.
        size_t sy = size_t(y) * size_t(h) / size_t(ph);
        for (int x = 0; x < pw; ++x) {
            size_t sx = size_t(x) * size_t(w) / size_t(pw);
            const uint8_t* src = chain.data() + (sy * size_t(w) + sx) * c;
            uint8_t* dst = scaled.pixels.data() + (size_t(y) * size_t(pw) + size_t(x)) * c;
            for (size_t k = 0; k < c; ++k)
                dst[k] = src[k];
        }
    }
    image_build_mips(&scaled);
    // Both sides are now powers of two, so this call takes the branch above and recurses no
    // further. The flags go back into bit 16, where it expects them.
    return tex_create_scaled(scaled.pixels, pw | flags_s, ph | flags_t, channels, skip);
}
