// Number-plate textures: white text drawn into an RGBA chain whose outer
// ring is transparent on every level, so a clamped plate never smears its
// edge across the surface it is drawn on.
#include "foundation/text/text_texture.h"

#include "foundation/image/mip_image.h"
#include "foundation/image/texture.h"
#include "foundation/text/text.h"

#include <GL/gl.h>

#include <cstdint>

static int next_side(int side)
{
    return side > 1 ? side / 2 : 1;
}

// Makes the first and last row and column of a level transparent white.
static void clear_ring(uint8_t* level, int w, int h)
{
    auto clear = [&](int x, int y) {
        uint8_t* p = level + (size_t(y) * size_t(w) + size_t(x)) * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = 0;
    };
    for (int x = 0; x < w; ++x) {
        clear(x, 0);
        clear(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        clear(0, y);
        clear(w - 1, y);
    }
}

unsigned tex_create_text(const char* text, int w_and_flag, int h_and_flag)
{
    int w = w_and_flag & ~tex_repeat_flag, h = h_and_flag & ~tex_repeat_flag;
    mip_image plate;
    mip_alloc(&plate, w, h, 4);
    size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = &plate.pixels[i * 4];
        p[0] = p[1] = p[2] = 255;
    }
    text_render_to_image(plate.pixels.data(), w, h, 1, 1, 1, 1, text);
    image_build_mips(&plate);
    uint8_t* level = plate.pixels.data();
    for (int lw = w, lh = h;; lw = next_side(lw), lh = next_side(lh)) {
        clear_ring(level, lw, lh);
        level += mip_level_bytes(lw, lh, 4);
        if (lw == 1 && lh == 1)
            break;
    }
    return tex_create(plate.pixels, w_and_flag, h_and_flag, 4);
}

void tex_delete_text(unsigned tid, int w_and_flag, int h_and_flag)
{
    if (!tid)
        return;
    GLuint name = tid;
    glDeleteTextures(1, &name);
    texture_memory -= tex_chain_bytes(w_and_flag & ~tex_repeat_flag, h_and_flag & ~tex_repeat_flag, 4);
}
