/*
 * Ground textures and compositing.
 *
 * Compositing renders a square of ground into its texture: the tile
 * images, then the decals blended over them, then the half-intensity
 * shading multiplied in twice (blend DST_COLOR, SRC_COLOR). It draws into
 * the texture through the framebuffer object when there is one, otherwise
 * into the lower left of the back buffer and copies from there. The
 * smaller levels come from one read-back of the square, made on the CPU
 * byte for byte as GL's mipmap generation would make them.
 *
 * The detail windows scroll with the camera: a slot keeps its texture when
 * its square stays in the window and moves with it; slots of squares that
 * enter are reused and become invalid. One detail slot is composited per
 * frame, coarsest level first, then the longest pending; flagged
 * low-detail textures are all composited at once.
 */
#include "track/terrain/ground_textures.h"

#include "foundation/core/console.h"
#include "foundation/gl/gl_caps.h"
#include "track/terrain/detail.h"
#include "platform/log/log.h"
#include "track/terrain/decal_grid.h"
#include "track/terrain/ground_mips.h"
#include "track/terrain/shading.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace {

struct compositing_state {
    int ati_decided = 0;
    int ati = 0;  // the ATI Radeon X1270 work-around
    int fail_framebuffer = 0;
    std::array<int, terrain_max_tile_types + 1> type_start{};
    std::vector<int> tiles_by_type;
    std::vector<uint8_t> levels;  // the composited square and its smaller levels
};

compositing_state compositing;

constexpr float tile_margin = 1.0f / 16;
constexpr float decal_limit = 256;

void quad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1)
{
    glTexCoord2f(s0, t0);
    glVertex3f(x0, y0, -1);
    glTexCoord2f(s1, t0);
    glVertex3f(x1, y0, -1);
    glTexCoord2f(s1, t1);
    glVertex3f(x1, y1, -1);
    glTexCoord2f(s0, t1);
    glVertex3f(x0, y1, -1);
}

// The tiles of the square grouped by type (a counting sort), each type's
// quads under one bind: tiles never overlap, so the order changes nothing.
void draw_tiles(terrain* t, int x0, int z0, int c)
{
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glColor4f(1, 1, 1, 1);
    int side = 1 << t->max_level;
    assert(x0 >= 0 && z0 >= 0 && x0 + c <= side && z0 + c <= side);
    auto type_of = [&](int i, int j) {
        return int(t->tilemap[size_t(z0 + j) * size_t(side) + size_t(x0 + i)]);
    };
    std::array<int, terrain_max_tile_types + 1>& start = compositing.type_start;
    start.fill(0);
    for (int j = 0; j < c; j++)
        for (int i = 0; i < c; i++)
            start[size_t(type_of(i, j) + 1)]++;
    for (int k = 0; k < terrain_max_tile_types; k++)
        start[size_t(k + 1)] += start[size_t(k)];
    std::vector<int>& order = compositing.tiles_by_type;
    order.resize(size_t(c) * size_t(c));
    std::array<int, terrain_max_tile_types + 1> next = start;
    for (int j = 0; j < c; j++)
        for (int i = 0; i < c; i++)
            order[size_t(next[size_t(type_of(i, j))]++)] = j * c + i;
    float step = 2.0f / float(c);
    for (int type = 0; type < terrain_max_tile_types; type++) {
        if (start[size_t(type)] == start[size_t(type + 1)])
            continue;
        glBindTexture(GL_TEXTURE_2D, t->tile_textures[size_t(type)]);
        glBegin(GL_QUADS);
        for (int k = start[size_t(type)]; k < start[size_t(type + 1)]; k++) {
            int i = order[size_t(k)] % c, j = order[size_t(k)] / c;
            quad(float(i) * step - 1, float(j) * step - 1, float(i + 1) * step - 1, float(j + 1) * step - 1,
                 tile_margin, tile_margin, 1 - tile_margin, 1 - tile_margin);
        }
        glEnd();
    }
    t->composite_quads += c * c;
}

// The decal as h x h sub-quads, each with its share of the texture.
void draw_decal(const decal& d, float X0, float Z0, float extent, int h)
{
    float k = 2 / extent;
    float cx = (d.x - X0) * k - 1, cy = (d.z - Z0) * k - 1;
    float wx = d.cos_angle * d.size * d.aspect * k, wy = -d.sin_angle * d.size * d.aspect * k;
    float lx = d.sin_angle * d.size * k, ly = d.cos_angle * d.size * k;
    auto corner = [&](float u, float v) {
        glTexCoord2f(u, v);
        glVertex3f(cx + (u - 0.5f) * wx + (v - 0.5f) * lx, cy + (u - 0.5f) * wy + (v - 0.5f) * ly, -1);
    };
    float share = 1.0f / float(h);
    for (int q = 0; q < h; q++)
        for (int p = 0; p < h; p++) {
            float u0 = float(p) * share, u1 = float(p + 1) * share;
            float v0 = float(q) * share, v1 = float(q + 1) * share;
            corner(u0, v0);
            corner(u1, v0);
            corner(u1, v1);
            corner(u0, v1);
        }
}

} // namespace

int terrain_decal_subdivision(const decal& d)
{
    if (!compositing.ati || !(d.size > decal_limit))
        return 1;
    int h = 2;
    while (d.size / float(h) > decal_limit && h < 1 << 12)
        h *= 2;
    return h;
}

namespace {

void draw_decals(terrain* t, int x0, int z0, int c)
{
    float s = t->spacing;
    float X0 = 2 * float(x0) * s, Z0 = 2 * float(z0) * s;
    float extent = 2 * float(c) * s;
    const std::vector<int>& list = decal_grid_query(t, X0, Z0, X0 + extent, Z0 + extent);
    t->composite_quads += int(list.size());
    if (list.empty())
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    unsigned bound = 0;
    int open = 0;
    for (int index : list) {
        const decal& d = t->decals[size_t(index)];
        if (!d.texture)  // its picture did not load
            continue;
        if (!open || d.texture != bound) {
            if (open)
                glEnd();
            glBindTexture(GL_TEXTURE_2D, d.texture);
            bound = d.texture;
            glBegin(GL_QUADS);
            open = 1;
        }
        draw_decal(d, X0, Z0, extent, terrain_decal_subdivision(d));
    }
    if (open)
        glEnd();
}

// Strips of 64 cells in each direction, each inside one shading block.
void draw_shading(terrain* t, int x0, int z0, int c)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glColor4f(1, 1, 1, 1);
    int cx0 = 2 * x0, cz0 = 2 * z0, cells = 2 * c;
    float scale = 1.0f / float(c);  // screen units per cell: 2 / (2c)
    for (int za = cz0; za < cz0 + cells;) {
        int zb = std::min((za / 64 + 1) * 64, cz0 + cells);
        int i = std::min(za / terrain_block_core, t->block_count - 1);
        float h = float(terrain_block_side(*t, i));
        float t0 = (float(za - terrain_block_core * i) + terrain_block_margin + 0.5f) / h;
        float t1 = (float(zb - terrain_block_core * i) + terrain_block_margin + 0.5f) / h;
        for (int xa = cx0; xa < cx0 + cells;) {
            int xb = std::min((xa / 64 + 1) * 64, cx0 + cells);
            int j = std::min(xa / terrain_block_core, t->block_count - 1);
            float w = float(terrain_block_side(*t, j));
            float s0 = (float(xa - terrain_block_core * j) + terrain_block_margin + 0.5f) / w;
            float s1 = (float(xb - terrain_block_core * j) + terrain_block_margin + 0.5f) / w;
            glBindTexture(GL_TEXTURE_2D, t->shading_textures[size_t(i * t->block_count + j)]);
            glBegin(GL_QUADS);
            quad(float(xa - cx0) * scale - 1, float(za - cz0) * scale - 1, float(xb - cx0) * scale - 1,
                 float(zb - cz0) * scale - 1, s0, t0, s1, t1);
            glEnd();
            xa = xb;
        }
        za = zb;
    }
}

void decide_ati()
{
    if (compositing.ati_decided)
        return;
    compositing.ati_decided = 1;
    compositing.ati = gl_caps.renderer && std::strstr(gl_caps.renderer, "ATI Radeon X1270") != nullptr;
    if (compositing.ati)
        log_printf("Working around ATI Radeon X1270 bug\n");
}

struct windows {
    std::array<std::array<int, 2>, terrain_detail_levels> start{};
    std::array<int, terrain_detail_levels> has{};
};

windows windows_for(const terrain& t, std::array<int, 2> cell)
{
    windows w;
    if (cell[0] == terrain_no_cell && cell[1] == terrain_no_cell)
        return w;
    for (int o = 0; o < terrain_detail_levels; o++)
        w.has[size_t(o)] = terrain_detail_window(t, o, cell, &w.start[size_t(o)]);
    return w;
}

// Slot (k, l) takes what slot ((k + dv) mod 4, (l + du) mod 4) held; a slot
// whose square came from outside the old window is invalid.
void scroll_level(terrain* t, int o, int du, int dv, int had_window)
{
    auto tex = t->detail_textures[size_t(o)];
    auto valid = t->detail_valid[size_t(o)];
    auto pending = t->detail_pending[size_t(o)];
    for (int k = 0; k < 4; k++)
        for (int l = 0; l < 4; l++) {
            int ok = k + dv, ol = l + du;
            int from = 4 * (((ok % 4) + 4) % 4) + (((ol % 4) + 4) % 4);
            int inside = had_window && ok >= 0 && ok < 4 && ol >= 0 && ol < 4;
            size_t to = size_t(4 * k + l);
            t->detail_textures[size_t(o)][to] = tex[size_t(from)];
            t->detail_valid[size_t(o)][to] = inside ? valid[size_t(from)] : 0;
            t->detail_pending[size_t(o)][to] = inside ? pending[size_t(from)] : 0;
        }
}

void composite_slot(terrain* t, const windows& w, int o, int slot)
{
    t->detail_valid[size_t(o)][size_t(slot)] = 1;
    t->detail_pending[size_t(o)][size_t(slot)] = 0;
    int size = 1 << o;
    terrain_composite(t, t->detail_textures[size_t(o)][size_t(slot)], (w.start[size_t(o)][0] + slot % 4) * size,
                      (w.start[size_t(o)][1] + slot / 4) * size, size);
}

void composite_low_textures(terrain* t)
{
    if (t->max_level < terrain_low_level || t->low_texture_dirty.empty())
        return;
    int side = 1 << (t->max_level - terrain_low_level);
    for (int r = 0; r < side; r++)
        for (int c = 0; c < side; c++) {
            int index = r * side + c;
            uint8_t mask = uint8_t(1 << (index & 7));
            uint8_t& byte = t->low_texture_dirty[size_t(index >> 3)];
            if (!(byte & mask))
                continue;
            terrain_composite(t, t->low_textures[size_t(index)], c * terrain_low_tiles, r * terrain_low_tiles,
                              terrain_low_tiles);
            byte &= uint8_t(~mask);
        }
}

// The last level that GL's generation makes for the bound texture, or -1
// when it starts from a level other than 0 or the side is no power of two.
int generated_last_level(int size)
{
    GLint base = 0, max = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &base);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &max);
    if (base != 0 || size < 1 || (size & (size - 1)))
        return -1;
    int last = 0;
    while ((size >> last) > 1)
        last++;
    return std::min(last, int(max));
}

// Reads the composited size x size square from the read target and gives
// the bound texture its levels from `first` to `last`, the smaller ones
// made on the CPU byte for byte as GL's generation makes them: one wait on
// the rasterizer instead of one for every level.
void upload_levels(int size, int first, int last)
{
    std::vector<uint8_t>& chain = compositing.levels;
    chain.resize(size_t(size) * size_t(size) * 3 * 2);
    GLint pack = 4, unpack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, chain.data());
    size_t at = 0;
    for (int level = 0, side = size; level <= last; level++, side /= 2) {
        size_t bytes = size_t(side) * size_t(side) * 3;
        if (level > 0) {
            std::span<const uint8_t> from(&chain[at], bytes * 4);
            at += bytes * 4;
            terrain_halve_rgb(from, side * 2, std::span<uint8_t>(&chain[at], bytes));
        }
        if (level >= first)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, &chain[at]);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
}

// Level 0 from the back buffer, then the smaller levels as automatic
// generation would have made them.
void copy_from_back_buffer(unsigned texture, int size)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint automatic = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, &automatic);
    int last = automatic ? generated_last_level(size) : -1;
    if (last < 0) {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size, size);
        return;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_FALSE);
    upload_levels(size, 0, last);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
}

// The framebuffer's texture has level 0: its smaller levels as the
// framebuffer extension's mipmap call would make them.
void finish_framebuffer_texture(unsigned texture, int size)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    int last = generated_last_level(size);
    if (last < 1) {
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        gl_caps.glGenerateMipmapEXT(GL_TEXTURE_2D);
        return;
    }
    upload_levels(size, 1, last);
    gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

} // namespace

void terrain_test_force_ati(int on)
{
    compositing.ati_decided = on >= 0;
    compositing.ati = on > 0;
}

void terrain_test_fail_framebuffer(int fail)
{
    compositing.fail_framebuffer = fail;
}

void terrain_update_textures(terrain* t)
{
    decide_ati();
    windows old = windows_for(*t, t->camera_cell);
    composite_low_textures(t);
    t->composite_quads = 0;
    t->camera_cell = terrain_camera_cell(*t);
    windows now = windows_for(*t, t->camera_cell);
    for (int o = terrain_detail_levels - 1; o >= 0; o--) {
        if (!now.has[size_t(o)])
            continue;
        int du = now.start[size_t(o)][0] - old.start[size_t(o)][0];
        int dv = now.start[size_t(o)][1] - old.start[size_t(o)][1];
        scroll_level(t, o, du, dv, old.has[size_t(o)]);
    }
    int lowest = std::max(ground_texture_level, 0);
    for (int o = terrain_detail_levels - 1; o >= lowest; o--) {
        if (!now.has[size_t(o)])
            continue;
        for (int slot = 0; slot < terrain_detail_slots; slot++)
            if (!t->detail_valid[size_t(o)][size_t(slot)]) {
                composite_slot(t, now, o, slot);
                return;
            }
    }
    int best_level = -1, best_slot = -1, best = 0;
    for (int o = lowest; o < terrain_detail_levels; o++) {
        if (!now.has[size_t(o)])
            continue;
        for (int slot = 0; slot < terrain_detail_slots; slot++) {
            int p = t->detail_pending[size_t(o)][size_t(slot)];
            if (p > 0 && (best_level < 0 || p < best)) {
                best_level = o, best_slot = slot, best = p;
            }
        }
    }
    if (best_level >= 0)
        composite_slot(t, now, best_level, best_slot);
}

void terrain_composite(terrain* t, unsigned texture, int x0, int z0, int count)
{
    int size = t->detail_size;
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, size, size);
    if (t->framebuffer) {
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t->framebuffer);
        gl_caps.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
        GLenum status = gl_caps.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        if (compositing.fail_framebuffer)
            status = GL_FRAMEBUFFER_UNSUPPORTED_EXT;
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
            console_printf("Framebuffer error %x", unsigned(status));
            gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            glDepthMask(GL_TRUE);
            return;
        }
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.5, 0.5, -0.5, 0.5, 0.5, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    draw_tiles(t, x0, z0, count);
    if (t->has_decals)
        draw_decals(t, x0, z0, count);
    if (!t->shading_textures.empty())
        draw_shading(t, x0, z0, count);

    if (t->framebuffer)
        finish_framebuffer_texture(texture, size);
    else
        copy_from_back_buffer(texture, size);
    glDepthMask(GL_TRUE);
}
