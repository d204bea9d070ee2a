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
#include <numbers>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

// All eight triangle normals from the corner offsets d (corner minus
// centre), four at a time where the machine has SSE: the same operations
// on each value as the one-at-a-time loop, so the same bits.
void fan_normals(const float (&d)[8][3], terrain_light_fan* fan)
{
#if defined(__SSE2__)
    alignas(16) float a[3][8], b[3][8], c[3][8];
    for (int k = 0; k < 8; k++)
        for (int m = 0; m < 3; m++) {
            a[m][k] = d[(k + 1) % 8][m];
            b[m][k] = d[k][m];
        }
    for (int half = 0; half < 8; half += 4) {
        __m128 ax = _mm_load_ps(&a[0][half]), ay = _mm_load_ps(&a[1][half]), az = _mm_load_ps(&a[2][half]);
        __m128 bx = _mm_load_ps(&b[0][half]), by = _mm_load_ps(&b[1][half]), bz = _mm_load_ps(&b[2][half]);
        __m128 cx = _mm_sub_ps(_mm_mul_ps(ay, bz), _mm_mul_ps(az, by));
        __m128 cy = _mm_sub_ps(_mm_mul_ps(az, bx), _mm_mul_ps(ax, bz));
        __m128 cz = _mm_sub_ps(_mm_mul_ps(ax, by), _mm_mul_ps(ay, bx));
        __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(cx, cx), _mm_mul_ps(cy, cy)), _mm_mul_ps(cz, cz)));
        __m128 positive = _mm_cmpgt_ps(len, _mm_setzero_ps());
        auto unit = [&](__m128 v) {
            return _mm_or_ps(_mm_and_ps(positive, _mm_div_ps(v, len)), _mm_andnot_ps(positive, v));
        };
        _mm_store_ps(&c[0][half], unit(cx));
        _mm_store_ps(&c[1][half], unit(cy));
        _mm_store_ps(&c[2][half], unit(cz));
    }
    for (int k = 0; k < 8; k++)
        for (int m = 0; m < 3; m++)
            fan->normal[k][m] = c[m][k];
#else
    for (int k = 0; k < 8; k++) {
        const float* a = d[(k + 1) % 8];
        const float* b = d[k];
        float* c = fan->normal[k];
        c[0] = a[1] * b[2] - a[2] * b[1];
        c[1] = a[2] * b[0] - a[0] * b[2];
        c[2] = a[0] * b[1] - a[1] * b[0];
        normalise(c);
    }
#endif
}

// The corners of the eight triangles around a grid point, in order.
constexpr int fan_around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

// The light byte for light amount l (0..1) in channel c; it moves one way
// as l grows.
[[gnu::always_inline]] inline float light_value(const light_record& light, int c, float l)
{
    float v = (light.sun_color[size_t(c)] * l + light.ambient[size_t(c)]) * 0.5f;
    return std::clamp(std::trunc(v * 255), 0.0f, 255.0f);
}

} // namespace

int terrain_block_side(const terrain& t, int index)
{
    int needed = (t.grid_size - 1) - terrain_block_core * index + 2 * terrain_block_margin;
    return std::min(terrain_block_max_side, next_power_of_two(needed));
}

void terrain_shade_point(const terrain& t, int x, int z, std::span<uint8_t, 3> out)
{
    terrain_light_fan fan;
    terrain_shade_fan(t, x, z, terrain_fan_all, &fan, out);
}

void terrain_shade_fan(const terrain& t, int x, int z, unsigned triangles, terrain_light_fan* fan,
                       std::span<uint8_t, 3> out)
{
    x = clamp_index(t, x);
    z = clamp_index(t, z);
    // The rows and columns around, clamped once.
    size_t side = size_t(t.grid_size);
    const size_t column[3] = {size_t(clamp_index(t, x - 1)), size_t(x), size_t(clamp_index(t, x + 1))};
    const size_t row[3] = {size_t(clamp_index(t, z - 1)) * side, size_t(z) * side,
                           size_t(clamp_index(t, z + 1)) * side};
    const float* heights = t.heights.data();
    float s = t.spacing, h0 = heights[row[1] + column[1]];
    float d[8][3];
    for (int k = 0; k < 8; k++) {
        d[k][0] = float(fan_around[k][0]) * s;
        d[k][1] = heights[row[fan_around[k][1] + 1] + column[fan_around[k][0] + 1]] - h0;
        d[k][2] = float(fan_around[k][1]) * s;
    }
    if (triangles == terrain_fan_all) {
        fan_normals(d, fan);
        triangles = 0;
    }
    for (int k = 0; k < 8; k++) {
        if (!(triangles >> k & 1))
            continue;
        const float* a = d[(k + 1) % 8];  // P(k+1) - P0
        const float* b = d[k];            // Pk - P0
        float* c = fan->normal[k];
        c[0] = a[1] * b[2] - a[2] * b[1];
        c[1] = a[2] * b[0] - a[0] * b[2];
        c[2] = a[0] * b[1] - a[1] * b[0];
        normalise(c);
    }
    float n[3] = {0, 0, 0};
    for (int k = 0; k < 8; k++)
        for (int m = 0; m < 3; m++)
            n[m] += fan->normal[k][m];
    fan->length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    normalise(n);

    const light_record& light = lighting.light;
    float l = n[0] * light.sun_vector[0] + n[1] * light.sun_vector[1] + n[2] * light.sun_vector[2];
    l = std::clamp(l, 0.0f, 1.0f);
    float shadow = t.shadows.empty() ? 0.0f : float(t.shadows[size_t(z) * size_t(t.grid_size) + size_t(x)]);
    fan->unshadowed = 1 - shadow / 255;
    l *= fan->unshadowed;
    fan->amount = l;
    for (int c = 0; c < 3; c++)
        out[size_t(c)] = uint8_t(light_value(light, c, l));
}

#if defined(__SSE2__)
namespace {

__m128 select(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// terrain_shade_fan of four points over all triangles, one point a lane,
// each value through the same operations in the same order.
void shade_four(const terrain& t, const terrain_fan_point* const (&p)[4])
{
    alignas(16) float dx[8][4], dy[8][4], dz[8][4], shadow[4];
    size_t side = size_t(t.grid_size);
    const float* heights = t.heights.data();
    float s = t.spacing;
    for (int lane = 0; lane < 4; lane++) {
        int x = clamp_index(t, p[lane]->x), z = clamp_index(t, p[lane]->z);
        const size_t column[3] = {size_t(clamp_index(t, x - 1)), size_t(x), size_t(clamp_index(t, x + 1))};
        const size_t row[3] = {size_t(clamp_index(t, z - 1)) * side, size_t(z) * side,
                               size_t(clamp_index(t, z + 1)) * side};
        float h0 = heights[row[1] + column[1]];
        for (int k = 0; k < 8; k++) {
            dx[k][lane] = float(fan_around[k][0]) * s;
            dy[k][lane] = heights[row[fan_around[k][1] + 1] + column[fan_around[k][0] + 1]] - h0;
            dz[k][lane] = float(fan_around[k][1]) * s;
        }
        shadow[lane] = t.shadows.empty() ? 0.0f : float(t.shadows[size_t(z) * side + size_t(x)]);
    }
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1);
    __m128 n0 = zero, n1 = zero, n2 = zero;
    for (int k = 0; k < 8; k++) {
        int q = (k + 1) % 8;
        __m128 ax = _mm_load_ps(dx[q]), ay = _mm_load_ps(dy[q]), az = _mm_load_ps(dz[q]);
        __m128 bx = _mm_load_ps(dx[k]), by = _mm_load_ps(dy[k]), bz = _mm_load_ps(dz[k]);
        __m128 c[3] = {_mm_sub_ps(_mm_mul_ps(ay, bz), _mm_mul_ps(az, by)),
                       _mm_sub_ps(_mm_mul_ps(az, bx), _mm_mul_ps(ax, bz)),
                       _mm_sub_ps(_mm_mul_ps(ax, by), _mm_mul_ps(ay, bx))};
        __m128 len = _mm_sqrt_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(c[0], c[0]), _mm_mul_ps(c[1], c[1])), _mm_mul_ps(c[2], c[2])));
        __m128 positive = _mm_cmpgt_ps(len, zero);
        alignas(16) float out[3][4];
        for (int m = 0; m < 3; m++) {
            c[m] = select(positive, _mm_div_ps(c[m], len), c[m]);
            _mm_store_ps(out[m], c[m]);
        }
        for (int lane = 0; lane < 4; lane++)
            for (int m = 0; m < 3; m++)
                p[lane]->fan->normal[k][m] = out[m][lane];
        n0 = _mm_add_ps(n0, c[0]);
        n1 = _mm_add_ps(n1, c[1]);
        n2 = _mm_add_ps(n2, c[2]);
    }
    __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(n0, n0), _mm_mul_ps(n1, n1)), _mm_mul_ps(n2, n2)));
    alignas(16) float kept[3][4];  // length, amount, unshadowed
    _mm_store_ps(kept[0], len);
    __m128 positive = _mm_cmpgt_ps(len, zero);
    n0 = select(positive, _mm_div_ps(n0, len), n0);
    n1 = select(positive, _mm_div_ps(n1, len), n1);
    n2 = select(positive, _mm_div_ps(n2, len), n2);
    const light_record& light = lighting.light;
    __m128 l = _mm_add_ps(_mm_add_ps(_mm_mul_ps(n0, _mm_set1_ps(light.sun_vector[0])),
                                     _mm_mul_ps(n1, _mm_set1_ps(light.sun_vector[1]))),
                          _mm_mul_ps(n2, _mm_set1_ps(light.sun_vector[2])));
    l = select(_mm_cmplt_ps(one, l), one, l);  // std::clamp(l, 0, 1)
    l = select(_mm_cmplt_ps(l, zero), zero, l);
    __m128 unshadowed = _mm_sub_ps(one, _mm_div_ps(_mm_load_ps(shadow), _mm_set1_ps(255)));
    l = _mm_mul_ps(l, unshadowed);
    _mm_store_ps(kept[1], l);
    _mm_store_ps(kept[2], unshadowed);
    for (int lane = 0; lane < 4; lane++) {
        p[lane]->fan->length = kept[0][lane];
        p[lane]->fan->amount = kept[1][lane];
        p[lane]->fan->unshadowed = kept[2][lane];
    }
    for (int c = 0; c < 3; c++) {
        __m128 v = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(light.sun_color[size_t(c)]), l),
                                         _mm_set1_ps(light.ambient[size_t(c)])),
                              _mm_set1_ps(0.5f));
        // Truncated within -1..256, then clamped: as the float clamp of
        // the truncated value.
        __m128 w = _mm_min_ps(_mm_max_ps(_mm_mul_ps(v, _mm_set1_ps(255)), _mm_set1_ps(-1)), _mm_set1_ps(256));
        alignas(16) int32_t byte[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(byte), _mm_cvttps_epi32(w));
        for (int lane = 0; lane < 4; lane++)
            p[lane]->light[c] = uint8_t(std::clamp(byte[lane], 0, 255));
    }
}

}  // namespace
#endif

void terrain_shade_fans(const terrain& t, std::span<const terrain_fan_point> points)
{
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= points.size(); k += 4) {
        const terrain_fan_point* const four[4] = {&points[k], &points[k + 1], &points[k + 2], &points[k + 3]};
        shade_four(t, four);
    }
#endif
    for (; k < points.size(); k++)
        terrain_shade_fan(t, points[k].x, points[k].z, terrain_fan_all, points[k].fan,
                          std::span<uint8_t, 3>(points[k].light, 3));
}

unsigned terrain_fan_triangles(const terrain& t, int x, int z, int i, int j)
{
    x = clamp_index(t, x);
    z = clamp_index(t, z);
    if (x == i && z == j)
        return terrain_fan_all;
    if (x > 0 && z > 0 && x < t.grid_size - 1 && z < t.grid_size - 1) {  // no corner clamped
        // Corner k at offset (dx, dz): triangles k and k - 1.
        static constexpr unsigned by_offset[3][3] = {{0x81, 0x03, 0x06}, {0xc0, 0, 0x0c}, {0x60, 0x30, 0x18}};
        int dx = i - x, dz = j - z;
        return dx < -1 || dx > 1 || dz < -1 || dz > 1 ? 0u : by_offset[dz + 1][dx + 1];
    }
    unsigned triangles = 0;
    for (int k = 0; k < 8; k++)
        if (clamp_index(t, x + fan_around[k][0]) == i && clamp_index(t, z + fan_around[k][1]) == j)
            triangles |= 1u << k | 1u << ((k + 7) % 8);  // triangles k and k - 1 share corner k
    return triangles;
}

void terrain_light_bounds(std::span<int, 3> low, std::span<int, 3> high)
{
    const light_record& light = lighting.light;
    for (int c = 0; c < 3; c++) {
        float dark = light_value(light, c, 0), lit = light_value(light, c, 1);
        if (!std::isfinite(dark) || !std::isfinite(lit)) {  // no bound: nothing fits
            low[size_t(c)] = 0, high[size_t(c)] = 255 + 2;
            continue;
        }
        low[size_t(c)] = int(std::min(dark, lit));
        high[size_t(c)] = int(std::max(dark, lit));
    }
}

float terrain_fan_drift(const terrain& t, const float (&delta)[3][3])
{
    // A triangle's normal before normalising is the cross product of two
    // corner offsets with fixed horizontal parts (at most sqrt 2 spacings
    // long) and vertical parts that each move by at most the larger of the
    // corner's and the centre's move (both one way), so it moves by at most
    // sqrt 2 spacings times those two moves. A unit vector moves by at most
    // that change over the shorter of the two lengths, and the normal is
    // never shorter than its up part, always spacing^2. Every corner
    // serves two triangles.
    float centre = delta[1][1], sum = 0;
    for (const auto& corner : fan_around)
        sum += std::max(delta[corner[1] + 1][corner[0] + 1], centre);
    float drift = 2 * std::numbers::sqrt2_v<float> * sum / t.spacing;
    return t.spacing > 0 ? drift : INFINITY;
}

void terrain_light_range(const terrain_light_fan& fan, float drift, std::span<int, 3> low,
                         std::span<int, 3> high)
{
    terrain_light_bounds(low, high);
    // The normals' sum (with a margin for rounding) is at least `shortest`
    // long then and now, so its direction moves by at most d / shortest,
    // and the light amount by that times the sun vector's length and the
    // share the shadow leaves, plus a margin of 1e-3 for rounding. That
    // margin holds only for well-conditioned fans: no normal less than a
    // quarter up, a small drift; the others keep the wide bounds.
    float d = drift * 1.001f + 1e-4f;
    float shortest = fan.length - 1e-4f - d;
    if (!(d <= 1) || !(shortest >= 1) || !(fan.amount >= 0 && fan.amount <= 1))
        return;
    for (const auto& n : fan.normal)
        if (!(n[1] >= 0.25f))
            return;
    const light_record& light = lighting.light;
    const auto& v = light.sun_vector;
    float sun = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * 1.001f;
    float spread = fan.unshadowed * sun * d / shortest + 1e-3f;
    if (!std::isfinite(spread))
        return;
    float lo = std::max(fan.amount - spread, 0.0f), hi = std::min(fan.amount + spread, 1.0f);
    for (size_t c = 0; c < 3; c++) {
        float a = light_value(light, int(c), lo), b = light_value(light, int(c), hi);
        if (!std::isfinite(a) || !std::isfinite(b))
            continue;
        low[c] = std::max(low[c], int(std::min(a, b)));
        high[c] = std::min(high[c], int(std::max(a, b)));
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
    // Texels before `inside` repeat the field's first column, those from
    // `outside` on its last; the ones between are a row of the field.
    int n = t->grid_size;
    int inside = std::clamp(-x0, 0, *w), outside = std::clamp(n - x0, inside, *w);
    for (int y = 0; y < *h; y++) {
        const uint8_t* row = shading_at(*t, 0, z0 + y);
        uint8_t* d = p + size_t(y) * size_t(*w) * 3;
        for (int x = 0; x < inside; x++)
            std::copy(row, row + 3, d + 3 * x);
        if (outside > inside)
            std::copy(row + 3 * (x0 + inside), row + 3 * (x0 + outside), d + 3 * inside);
        for (int x = outside; x < *w; x++)
            std::copy(row + 3 * (n - 1), row + 3 * n, d + 3 * x);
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
    int change[3];
    terrain_reshade_change(x, z, d, weight, target, race_clock, change);
    uint8_t* stored = &t->shading[(size_t(z) * size_t(t->grid_size) + size_t(x)) * 3];
    for (int c = 0; c < 3; c++)
        stored[c] = uint8_t(std::clamp(int(stored[c]) + change[c], 0, 255));
}

void terrain_reshade_change(int x, int z, std::span<const int, 3> residual, float weight,
                            std::span<const int, 3> target, int race_clock, std::span<int, 3> change)
{
    uint32_t hash = (uint32_t(race_clock) + uint32_t(z) + uint32_t(x)) * 1103515245u + 12345u;
    float tau = float((hash >> 16) & 4095) / 4095.0f;
    for (int c = 0; c < 3; c++) {
        float v = float(target[size_t(c)] - residual[size_t(c)]) * weight;
        float f = std::floor(v);
        change[size_t(c)] = int(f) + (v - f > tau ? 1 : 0);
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
