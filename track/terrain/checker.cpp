// Placeholder ground textures, later the targets that compositing draws
// into: their smaller levels follow level 0 by the framebuffer extension's
// mipmap call or by automatic generation when either is there.
#include "track/terrain/ground_textures.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/image/mip_image.h"
#include "foundation/image/texture.h"

#include <algorithm>
#include <vector>

unsigned terrain_checker_texture(const terrain& t, int cell, int brightness)
{
    int size = t.detail_size;
    if (cell < 1 || size < 1)
        return 0;
    std::vector<uint8_t> chain;
    image_assign_bytes(chain, mip_chain_pixels(size, size) * 3);
    uint8_t lit = uint8_t(std::clamp(brightness, 0, 255) * 255 / 255);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            uint8_t v = ((x / cell) ^ (y / cell)) & 1 ? lit : 0;
            uint8_t* p = &chain[(size_t(y) * size_t(size) + size_t(x)) * 3];
            p[0] = p[1] = p[2] = v;
        }
    image_build_mips_rgb(chain.data(), size, size);
    unsigned tid = tex_create(chain, size, size, 3);
    if (!tid)
        return 0;
    glBindTexture(GL_TEXTURE_2D, tid);
    if (t.framebuffer && gl_caps.glGenerateMipmapEXT) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        gl_caps.glGenerateMipmapEXT(GL_TEXTURE_2D);
    } else if (gl_caps.has_generate_mipmap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return tid;
}
