/*
 * The terrain record and its height queries.
 *
 * The program keeps one terrain record; the track loader fills and empties
 * it and points current_terrain at it. Other terrain files each own a group
 * of its fields (loading, level of detail, shading, decals, compositing);
 * this file owns the grid conventions that all of them share.
 *
 * The ground surface is made of two triangles per grid cell. The diagonal
 * alternates like a chessboard: a cell (i, j) with i + j odd joins (i+1, j)
 * and (i, j+1), an even cell joins (i, j) and (i+1, j+1). Every triangle has
 * a right-angle corner whose two legs run along x and z; heights and normals
 * are taken from that corner and its two neighbours. Corner indices are
 * clamped to the grid separately, so outside the field the border heights
 * continue outward. Everything here is single precision, main thread only.
 */
#include "track/terrain/terrain.h"

#include <cassert>
#include <cmath>

terrain terrain_instance;
terrain* current_terrain;

namespace {

// A point's triangle: the right-angle corner at offset (ox, oz) in the cell
// (i, j), and the point's distances du, dv from it in grid steps. The corner's
// neighbours along x and z are at offsets (1 - ox, oz) and (ox, 1 - oz).
struct ground_spot {
    int i, j;
    int ox, oz;
    float du, dv;
};

float grid_height(const terrain& t, int i, int j)
{
    int last = t.grid_size - 1;
    i = i < 0 ? 0 : i > last ? last : i;
    j = j < 0 ? 0 : j > last ? last : j;
    return t.heights[size_t(j) * size_t(t.grid_size) + size_t(i)];
}

// Grid coordinate of a world coordinate, limited to -1..N: beyond that every
// corner index clamps to the border anyway, and the cell index stays far from
// integer overflow (a NaN lands at -1).
float grid_coord(const terrain& t, float world)
{
    return std::fmin(std::fmax(world / t.spacing, -1.0f), float(t.grid_size));
}

ground_spot ground_locate(const terrain& t, float x, float z)
{
    float fx = grid_coord(t, x), fz = grid_coord(t, z);
    ground_spot g{};
    g.i = int(std::floor(fx));
    g.j = int(std::floor(fz));
    float u = fx - float(g.i), v = fz - float(g.j);
    if ((g.i + g.j) & 1) {
        g.ox = g.oz = u + v <= 1 ? 0 : 1;
    } else if (v <= u) {
        g.ox = 1, g.oz = 0;
    } else {
        g.ox = 0, g.oz = 1;
    }
    g.du = g.ox ? 1 - u : u;
    g.dv = g.oz ? 1 - v : v;
    return g;
}

// Saturating floor and ceiling for the smoothing box (a NaN lands low).
int box_index(float f)
{
    return int(std::fmin(std::fmax(f, -1e9f), 1e9f));
}

}  // namespace

float terrain_height_at(const terrain& t, float x, float z)
{
    ground_spot g = ground_locate(t, x, z);
    float h0 = grid_height(t, g.i + g.ox, g.j + g.oz);
    float hx = grid_height(t, g.i + 1 - g.ox, g.j + g.oz);
    float hz = grid_height(t, g.i + g.ox, g.j + 1 - g.oz);
    return h0 + g.du * (hx - h0) + g.dv * (hz - h0);
}

float terrain_height_smoothed(const terrain& t, float x, float z, float r)
{
    float s = t.spacing;
    int i0 = box_index(std::floor((x - r) / s)), i1 = box_index(std::ceil((x + r) / s));
    int j0 = box_index(std::floor((z - r) / s)), j1 = box_index(std::ceil((z + r) / s));
    float inner = r * r, outer = (r + s) * (r + s);
    float sum = 0, total = 0;
    for (int j = j0; j <= j1; j++) {
        for (int i = i0; i <= i1; i++) {
            float dx = float(i) * s - x, dz = float(j) * s - z;
            float d2 = dx * dx + dz * dz;
            float w = d2 < inner ? 1.0f : d2 < outer ? (r + s - std::sqrt(d2)) / s : 0.0f;
            if (w == 0)
                continue;
            sum += w * grid_height(t, i, j);
            total += w;
        }
    }
    return total == 0 ? grid_height(t, i0, j0) : sum / total;
}

void terrain_frame_at(std::span<float, 9> out, float x, float z, float angle)
{
    assert(current_terrain);
    const terrain& t = *current_terrain;
    float h0 = terrain_height_at(t, x, z);
    float hx = terrain_height_at(t, x + 1, z);
    float hz = terrain_height_at(t, x, z + 1);
    // The one-foot steps as the floats give them, so that far from the
    // origin the normal still matches the two sampled points.
    float sx = (x + 1) - x, sz = (z + 1) - z;
    float n[3] = {-(hx - h0) * sz, sx * sz, -(hz - h0) * sx};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& c : n)
        c /= len;

    // w = normalise(f x n) with f = (cos, 0, -sin); u = n x w.
    float f[3] = {std::cos(angle), 0, -std::sin(angle)};
    float w[3] = {f[1] * n[2] - f[2] * n[1], f[2] * n[0] - f[0] * n[2], f[0] * n[1] - f[1] * n[0]};
    len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (float& c : w)
        c /= len;
    float u[3] = {n[1] * w[2] - n[2] * w[1], n[2] * w[0] - n[0] * w[2], n[0] * w[1] - n[1] * w[0]};

    for (int row = 0; row < 3; row++) {
        out[size_t(3 * row)] = u[row];
        out[size_t(3 * row + 1)] = n[row];
        out[size_t(3 * row + 2)] = w[row];
    }
}

void terrain_normal_at(const terrain& t, float x, float z, std::span<float, 3> out)
{
    ground_spot g = ground_locate(t, x, z);
    // Corner positions come from the unclamped indices and only the heights
    // from the clamped ones: at and beyond the border the legs keep their
    // length and the normal is that of the continued surface.
    float s = t.spacing;
    int i0 = g.i + g.ox, j0 = g.j + g.oz;
    int i1 = g.i + 1 - g.ox, j2 = g.j + 1 - g.oz;
    float h0 = grid_height(t, i0, j0);
    float ax = float(i1 - i0) * s, ay = grid_height(t, i1, j0) - h0;  // leg along x (az = 0)
    float by = grid_height(t, i0, j2) - h0, bz = float(j2 - j0) * s;  // leg along z (bx = 0)
    // (ax, ay, 0) x (0, by, bz)
    float n[3] = {ay * bz, -ax * bz, ax * by};
    float sign = n[1] < 0 ? -1.0f : 1.0f;
    for (int k = 0; k < 3; k++)
        out[size_t(k)] = sign * n[k];
}
