// Placeholder ground textures, later the targets that compositing draws
// into, which halves their smaller levels itself when mipmaps are on.
#include "track/terrain/ground_textures.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/image/mip_image.h"
#include "foundation/image/texture.h"
#include "track/terrain/composite_copy.h"

#include <algorithm>
#include <vector>

namespace {

// With a framebuffer object compositing always makes the smaller levels;
// the placeholder's are halved the same way.
bool halved_as_composited(const terrain& t)
{
    return t.framebuffer != 0;
}

// Level 0 of the checker, then the smaller levels.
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
    if (halved_as_composited(t))
        terrain_halve_composite(chain, size, 3);
    else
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
    int mipmapped = halved_as_composited(t) || gl_caps.has_generate_mipmap;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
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
