/*
 * Copying a composited square into its texture.
 *
 * The square is read back and its smaller levels are halved here rather
 * than by the driver: under Mesa's llvmpipe a copy between the back
 * buffer's format and the texture's, and mipmap generation (automatic or
 * the framebuffer extension's), each draw with shaders compiled at first
 * use and never kept in the shader cache, some 0.2 s of the first frame,
 * and one pass of the rasteriser threads per level. The halving is the one llvmpipe's
 * generation applies (a linear sample between four texels: rows first,
 * each step rounded half up), so the levels are the same.
 */
#include "track/terrain/composite_copy.h"

#include "foundation/image/mip_image.h"

#include <GL/gl.h>

#include <cassert>
#include <vector>

namespace {

constexpr int rgba = 4;

std::vector<uint8_t> copy_chain;

int mean(int a, int b)
{
    return (a + b + 1) >> 1;
}

void halve(const uint8_t* level, int side, int channels, uint8_t* out)
{
    int half = side / 2;
    size_t c = size_t(channels), row = size_t(side) * c;
    for (int y = 0; y < half; y++) {
        const uint8_t* top = level + size_t(2 * y) * row;
        const uint8_t* bottom = top + row;
        uint8_t* o = out + size_t(y) * size_t(half) * c;
        for (int x = 0; x < half; x++, top += 2 * c, bottom += 2 * c, o += c)
            for (size_t k = 0; k < 3; k++)
                o[k] = uint8_t(mean(mean(top[k], top[k + c]), mean(bottom[k], bottom[k + c])));
    }
}

}  // namespace

void terrain_halve_composite(std::span<uint8_t> chain, int size, int channels)
{
    assert(channels == 3 || channels == 4);
    size_t c = size_t(channels);
    uint8_t* level = chain.data();
    for (int side = size; side > 1; side /= 2) {
        uint8_t* next = level + size_t(side) * size_t(side) * c;
        assert(next + size_t(side / 2) * size_t(side / 2) * c <= chain.data() + chain.size());
        halve(level, side, channels, next);
        level = next;
    }
}

void terrain_copy_composite(unsigned texture, int size, int mips)
{
    copy_chain.resize(mip_chain_pixels(size, size) * rgba);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, copy_chain.data());
    glBindTexture(GL_TEXTURE_2D, texture);
    if (!mips) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, copy_chain.data());
        return;
    }
    terrain_halve_composite(copy_chain, size, rgba);
    const uint8_t* level = copy_chain.data();
    for (int i = 0, side = size; side >= 1; i++, side /= 2) {
        glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, level);
        level += size_t(side) * size_t(side) * rgba;
    }
}
