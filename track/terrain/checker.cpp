// Placeholder ground textures, later the targets that compositing draws
// into: their smaller levels follow level 0 by the framebuffer extension's
// mipmap call, or are halved by compositing's copy when automatic
// generation is there.
#include "track/terrain/ground_textures.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/image/mip_image.h"
#include "foundation/image/texture.h"

#include <algorithm>
#include <vector>

namespace {

// The framebuffer extension's mipmap call replaces every smaller level
// from level 0 as soon as the texture is made.
bool mips_regenerated(const terrain& t)
{
    return t.framebuffer && gl_caps.glGenerateMipmapEXT;
}

// Level 0 of the checker, then the smaller levels unless they are
// regenerated anyway (left zero then).
std::vector<uint8_t> checker_chain(const terrain& t, int cell, int brightness)
{
    int size = t.detail_size;
    std::vector<uint8_t> chain;
    image_assign_bytes(chain, mip_chain_pixels(size, size) * 3);
    uint8_t lit = uint8_t(std::clamp(brightness, 0, 255) * 255 / 255);
    for (int y = 0; y < size; y++) {
        uint8_t* row = &chain[size_t(y) * size_t(size) * 3];
        for (int x = 0; x < size; x++) {
            uint8_t v = ((x / cell) ^ (y / cell)) & 1 ? lit : 0;
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    if (!mips_regenerated(t))
        image_build_mips_rgb(chain.data(), size, size);
    return chain;
}

unsigned checker_texture(const terrain& t, const std::vector<uint8_t>& chain)
{
    int size = t.detail_size;
    unsigned tid = tex_create(chain, size, size, 3);
    if (!tid)
        return 0;
    glBindTexture(GL_TEXTURE_2D, tid);
    if (mips_regenerated(t)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        gl_caps.glGenerateMipmapEXT(GL_TEXTURE_2D);
    } else if (gl_caps.has_generate_mipmap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return tid;
}

}  // namespace

unsigned terrain_checker_texture(const terrain& t, int cell, int brightness)
{
    unsigned tid = 0;
    terrain_checker_textures(t, cell, brightness, std::span<unsigned>(&tid, 1));
    return tid;
}

void terrain_checker_textures(const terrain& t, int cell, int brightness, std::span<unsigned> ids)
{
    std::fill(ids.begin(), ids.end(), 0u);
    if (cell < 1 || t.detail_size < 1 || ids.empty())
        return;
    std::vector<uint8_t> chain = checker_chain(t, cell, brightness);
    for (unsigned& id : ids)
        id = checker_texture(t, chain);
}
