/*
 * Terrain shading.
 *
 * The shading of a grid point is stored at half intensity (compositing
 * doubles it back), so a stored byte may hold light beyond what the sun
 * and ambient give: the residual, stored minus computed. Edits keep each
 * point's residual while its light changes with the slopes. Blocks cover
 * 448 x 448 grid points; their textures carry a 32-point margin that
 * repeats the field's border outside the field. Flagged blocks reach their
 * textures one upload at a time, and each upload flags the ground textures
 * over the block's core for compositing.
 */
#include "track/terrain/shading.h"

#include "foundation/image/mip_image.h"
#include "foundation/image/texture.h"
#include "track/objects/lighting.h"
#include "track/terrain/ground_textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

int clamp_index(const terrain& t, int i)
{
    return std::clamp(i, 0, t.grid_size - 1);
}

[[gnu::always_inline]] inline void normalise(float* v)
{
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0)
        for (int k = 0; k < 3; k++)
            v[k] /= len;
}

int next_power_of_two(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

void set_bit(std::vector<uint8_t>& bits, int index)
{
    bits[size_t(index >> 3)] |= uint8_t(1 << (index & 7));
}

int take_bit(std::vector<uint8_t>& bits, int index)
{
    uint8_t mask = uint8_t(1 << (index & 7));
    if (!(bits[size_t(index >> 3)] & mask))
        return 0;
    bits[size_t(index >> 3)] &= uint8_t(~mask);
    return 1;
}

const uint8_t* shading_at(const terrain& t, int x, int z)
{
    return &t.shading[(size_t(clamp_index(t, z)) * size_t(t.grid_size) + size_t(clamp_index(t, x))) * 3];
}

} // namespace

int terrain_block_side(const terrain& t, int index)
{
    int needed = (t.grid_size - 1) - terrain_block_core * index + 2 * terrain_block_margin;
    return std::min(terrain_block_max_side, next_power_of_two(needed));
}

void terrain_shade_point(const terrain& t, int x, int z, std::span<uint8_t, 3> out)
{
    x = clamp_index(t, x);
    z = clamp_index(t, z);
    static constexpr int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                         {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
    // The rows and columns around, clamped once.
    size_t side = size_t(t.grid_size);
    const size_t column[3] = {size_t(clamp_index(t, x - 1)), size_t(x), size_t(clamp_index(t, x + 1))};
    const size_t row[3] = {size_t(clamp_index(t, z - 1)) * side, size_t(z) * side,
                           size_t(clamp_index(t, z + 1)) * side};
    const float* heights = t.heights.data();
    float s = t.spacing, h0 = heights[row[1] + column[1]];
    float d[8][3];
    for (int k = 0; k < 8; k++) {
        d[k][0] = float(around[k][0]) * s;
        d[k][1] = heights[row[around[k][1] + 1] + column[around[k][0] + 1]] - h0;
        d[k][2] = float(around[k][1]) * s;
    }
    float n[3] = {0, 0, 0};
    for (int k = 0; k < 8; k++) {
        const float* a = d[(k + 1) % 8];  // P(k+1) - P0
        const float* b = d[k];            // Pk - P0
        float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        normalise(c);
        for (int m = 0; m < 3; m++)
            n[m] += c[m];
    }
    normalise(n);

    const light_record& light = lighting.light;
    float l = n[0] * light.sun_vector[0] + n[1] * light.sun_vector[1] + n[2] * light.sun_vector[2];
    l = std::clamp(l, 0.0f, 1.0f);
    float shadow = t.shadows.empty() ? 0.0f : float(t.shadows[size_t(z) * size_t(t.grid_size) + size_t(x)]);
    l *= 1 - shadow / 255;
    for (int c = 0; c < 3; c++) {
        float v = (light.sun_color[size_t(c)] * l + light.ambient[size_t(c)]) * 0.5f;
        out[size_t(c)] = uint8_t(std::clamp(std::trunc(v * 255), 0.0f, 255.0f));
    }
}

void terrain_shading_residual(const terrain& t, int x, int z, std::span<int, 3> out)
{
    uint8_t c[3];
    terrain_shade_point(t, x, z, c);
    const uint8_t* stored = shading_at(t, x, z);
    for (int k = 0; k < 3; k++)
        out[size_t(k)] = int(stored[k]) - int(c[k]);
}

void terrain_reshade_rect(terrain* t, int x0, int z0, int x1, int z1)
{
    x0 = clamp_index(*t, x0), x1 = clamp_index(*t, x1);
    z0 = clamp_index(*t, z0), z1 = clamp_index(*t, z1);
    for (int z = z0; z <= z1; z++)
        for (int x = x0; x <= x1; x++)
            terrain_shade_point(*t, x, z,
                                std::span<uint8_t, 3>(&t->shading[(size_t(z) * size_t(t->grid_size) + size_t(x)) * 3], 3));
    terrain_mark_shading_dirty(t, x0, z0, x1, z1);
}

void terrain_mark_shading_dirty(terrain* t, int x0, int z0, int x1, int z1)
{
    int last = t->block_count - 1;
    if (last < 0)
        return;
    int c0 = std::clamp(x0 / terrain_block_core, 0, last), c1 = std::clamp(x1 / terrain_block_core, 0, last);
    int r0 = std::clamp(z0 / terrain_block_core, 0, last), r1 = std::clamp(z1 / terrain_block_core, 0, last);
    for (int i = r0; i <= r1; i++)
        for (int j = c0; j <= c1; j++)
            set_bit(t->shading_dirty, i * t->block_count + j);
}

std::span<const uint8_t> terrain_block_image(terrain* t, int i, int j, int* w, int* h)
{
    *w = terrain_block_side(*t, j);
    *h = terrain_block_side(*t, i);
    size_t bytes = mip_chain_pixels(*w, *h) * 3;
    if (t->scratch.size() < bytes)
        t->scratch.resize(std::max(bytes, size_t(terrain_scratch_size)));
    uint8_t* p = t->scratch.data();
    int x0 = terrain_block_core * j - terrain_block_margin;
    int z0 = terrain_block_core * i - terrain_block_margin;
    for (int y = 0; y < *h; y++)
        for (int x = 0; x < *w; x++) {
            const uint8_t* s = shading_at(*t, x0 + x, z0 + y);
            uint8_t* d = p + (size_t(y) * size_t(*w) + size_t(x)) * 3;
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
        }
    image_build_mips_rgb(p, *w, *h);
    return {p, bytes};
}

void terrain_upload_shading(terrain* t, int count)
{
    int blocks = t->block_count * t->block_count;
    if (blocks == 0)
        return;
    if (count == 0)
        count = blocks;
    int uploads = 0;
    for (int examined = 0; examined < blocks && uploads < count; examined++) {
        int b = t->upload_cursor;
        t->upload_cursor = (t->upload_cursor + 1) % blocks;
        if (!take_bit(t->shading_dirty, b))
            continue;
        int i = b / t->block_count, j = b % t->block_count;
        int x0 = terrain_block_core * j, z0 = terrain_block_core * i;
        terrain_flag_ground(t, x0, z0, x0 + terrain_block_core - 1, z0 + terrain_block_core - 1);
        int w = 0, h = 0;
        std::span<const uint8_t> image = terrain_block_image(t, i, j, &w, &h);
        glBindTexture(GL_TEXTURE_2D, t->shading_textures[size_t(b)]);
        const uint8_t* level = image.data();
        for (int l = 0;; l++) {
            glTexSubImage2D(GL_TEXTURE_2D, l, 0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, level);
            if (w == 1 && h == 1)
                break;
            level += mip_level_bytes(w, h, 3);
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
        uploads++;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void terrain_reshade_point(terrain* t, int x, int z, float weight, std::span<const int, 3> target,
                           int race_clock)
{
    uint8_t light[3];
    terrain_shade_point(*t, x, z, light);
    terrain_reshade_lit_point(t, x, z, light, weight, target, race_clock);
}

void terrain_reshade_lit_point(terrain* t, int x, int z, std::span<const uint8_t, 3> light,
                               float weight, std::span<const int, 3> target, int race_clock)
{
    x = clamp_index(*t, x);
    z = clamp_index(*t, z);
    const uint8_t* now = shading_at(*t, x, z);
    int d[3];
    for (int k = 0; k < 3; k++)
        d[k] = int(now[k]) - int(light[size_t(k)]);
    uint32_t hash = (uint32_t(race_clock) + uint32_t(z) + uint32_t(x)) * 1103515245u + 12345u;
    float tau = float((hash >> 16) & 4095) / 4095.0f;
    uint8_t* stored = &t->shading[(size_t(z) * size_t(t->grid_size) + size_t(x)) * 3];
    for (int c = 0; c < 3; c++) {
        float v = float(target[size_t(c)] - d[c]) * weight;
        float f = std::floor(v);
        int change = int(f) + (v - f > tau ? 1 : 0);
        stored[c] = uint8_t(std::clamp(int(stored[c]) + change, 0, 255));
    }
}

int terrain_shading_create(terrain* t)
{
    int b = terrain_block_count(t->max_level);
    t->block_count = b;
    t->shading_textures.assign(size_t(b) * size_t(b), 0);
    t->shading_dirty.assign((size_t(b) * size_t(b) + 7) / 8, 0);
    t->last_block_scale = b > 0 ? 1.0f / float(terrain_block_side(*t, b - 1)) : 0.0f;
    t->upload_cursor = 0;
    int ok = 1;
    for (int i = 0; i < b; i++)
        for (int j = 0; j < b; j++) {
            int w = 0, h = 0;
            std::span<const uint8_t> image = terrain_block_image(t, i, j, &w, &h);
            unsigned tid = tex_create(image, w, h, 3);
            t->shading_textures[size_t(i * b + j)] = tid;
            ok &= tid != 0;
        }
    return ok;
}
