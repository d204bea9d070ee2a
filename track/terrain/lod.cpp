/*
 * Terrain level of detail.
 *
 * A node's error value is (D / tolerance + R)^2: its largest height
 * deviation from the two triangles of its diagonal, scaled by the
 * tolerance, plus half its diagonal. Values are raised level by level so
 * that a node's value covers its children and the children of its
 * neighbours beside them: a refined node then always has refined ancestors
 * and neighbours at most one level coarser, which the mesh needs to close
 * every seam. The computation runs from level n up to the root, a triangle
 * line at a time, and can stop after any line; node_error_next takes the
 * values and replaces node_error only when a run completes.
 */
#include "track/terrain/lod.h"

#include "track/terrain/shading.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int triangle_cost = 10;

long long last_units = 0;

float height(const terrain& t, int x, int z)
{
    return t.heights[size_t(z) * size_t(t.grid_size) + size_t(x)];
}

// The deviation term: with a tolerance not above 0, a deviation of 0 adds
// nothing and any other makes the value infinite.
float deviation_term(float d, float tolerance)
{
    if (tolerance > 0)
        return d / tolerance;
    return d == 0 ? 0.0f : INFINITY;
}

// The right-angle corner of triangle `phase` of node (level, a, b), and the
// directions of its legs along x and z.
struct triangle {
    int x, z, sx, sz;
};

triangle node_triangle(int a, int b, int phase, int x0, int z0, int l)
{
    int x1 = x0 + l, z1 = z0 + l;
    if ((a & 1) == (b & 1))  // diagonal (x1, z0) - (x0, z1)
        return phase == 0 ? triangle{x0, z0, 1, 1} : triangle{x1, z1, -1, -1};
    return phase == 0 ? triangle{x1, z0, -1, 1} : triangle{x0, z1, 1, -1};  // (x0, z0) - (x1, z1)
}

// The largest deviation on line m of the triangle: the points at distance m
// from the corner along z, L - m + 1 of them along x.
float scan_line(const terrain& t, const triangle& tri, int l, int m)
{
    float hc = height(t, tri.x, tri.z);
    float hx = height(t, tri.x + tri.sx * l, tri.z);
    float hz = height(t, tri.x, tri.z + tri.sz * l);
    float fl = float(l);
    float base = hc + (hz - hc) * float(m) / fl;
    int z = tri.z + tri.sz * m;
    float worst = 0;
    for (int u = 0; u <= l - m; u++) {
        float predicted = base + (hx - hc) * float(u) / fl;
        worst = std::max(worst, std::fabs(height(t, tri.x + tri.sx * u, z) - predicted));
    }
    return worst;
}

float node_value(const terrain& t, int d, int a, int b, float deviation)
{
    int n = t.max_level;
    float r = t.field_size * std::sqrt(0.5f) * std::ldexp(1.0f, -d);
    float k = deviation_term(deviation, t.error_tolerance) + r;
    float value = k * k;
    if (d == n)
        return value;
    static constexpr int touching[8][2] = {{0, -1}, {1, -1}, {2, 0}, {2, 1},
                                           {1, 2},  {0, 2},  {-1, 1}, {-1, 0}};
    int side = 2 << d;
    float o = 0;
    for (const auto& c : touching) {
        int ca = 2 * a + c[0], cb = 2 * b + c[1];
        if (ca < 0 || cb < 0 || ca >= side || cb >= side)
            continue;
        o = std::max(o, t.node_error_next[size_t(terrain_node_index(d + 1, ca, cb))]);
    }
    float p = std::sqrt(o) + std::ldexp(1.0f, -(d + 1)) * t.field_size * 3.1622777f * 0.50048828125f;
    value = std::max(value, p * p);
    for (int q = 0; q < 2; q++)
        for (int pp = 0; pp < 2; pp++)
            value = std::max(value, t.node_error_next[size_t(terrain_node_index(d + 1, 2 * a + pp, 2 * b + q))]);
    return value;
}

void set_bit(terrain* t, int index)
{
    t->refined[size_t(index >> 3)] |= uint8_t(1 << (index & 7));
}

} // namespace

long long terrain_errors_last_units()
{
    return last_units;
}

int terrain_errors_update(terrain* t, int budget)
{
    last_units = 0;
    if (t->lod_state >= 0) {
        if (t->lod_state == t->change_count)
            return 1;
        t->lod_state = -t->change_count;
    }
    long long left = budget;
    int n = t->max_level;
    for (; t->lod_level >= 0; t->lod_level--) {
        int d = t->lod_level, side = 1 << d, l = 2 << (n - d);
        for (; t->lod_row < side; t->lod_row++) {
            for (; t->lod_column < side; t->lod_column++) {
                int a = t->lod_column, b = t->lod_row;
                for (; t->lod_phase < 2; t->lod_phase++) {
                    triangle tri = node_triangle(a, b, t->lod_phase, a * l, b * l, l);
                    left -= triangle_cost;
                    while (t->lod_scan <= l) {
                        int m = t->lod_scan++;
                        t->lod_max_deviation = std::max(t->lod_max_deviation, scan_line(*t, tri, l, m));
                        left -= (l - m + 1) - 2;
                        if (left < 0) {
                            last_units = budget - left;
                            return 0;
                        }
                    }
                    t->lod_scan = 0;
                }
                t->lod_phase = 0;
                t->node_error_next[size_t(terrain_node_index(d, a, b))] =
                    node_value(*t, d, a, b, t->lod_max_deviation);
                t->lod_max_deviation = 0;
            }
            t->lod_column = 0;
        }
        t->lod_row = 0;
    }
    last_units = budget - left;
    std::swap(t->node_error, t->node_error_next);
    t->lod_state = -t->lod_state;
    t->lod_level = n;
    return 1;
}

int terrain_node_refined(const terrain& t, int level, int column, int row)
{
    int index = terrain_node_index(level, column, row);
    return t.refined[size_t(index >> 3)] >> (index & 7) & 1;
}

void terrain_lod_select(terrain* t, int level, int column, int row)
{
    int n = t->max_level;
    int e = 1 << (n - level);
    float cx = float((2 * column + 1) * e) * t->spacing - t->camera[0];
    float cz = float((2 * row + 1) * e) * t->spacing - t->camera[2];
    int index = terrain_node_index(level, column, row);
    if (!(t->node_error[size_t(index)] > cx * cx + cz * cz))
        return;
    set_bit(t, index);
    if (level == n)
        return;
    terrain_lod_select(t, level + 1, 2 * column, 2 * row);
    terrain_lod_select(t, level + 1, 2 * column + 1, 2 * row);
    terrain_lod_select(t, level + 1, 2 * column, 2 * row + 1);
    terrain_lod_select(t, level + 1, 2 * column + 1, 2 * row + 1);
}

namespace {

// One axis of the forced window of a level, from the finer level's window
// [finer_begin, finer_end) (none at level n).
std::pair<int, int> window_axis(int level, int n, int cell, int finer_begin, int finer_end)
{
    int side = 1 << level;
    if (side < 4)  // the whole level
        return {0, side};
    int s0 = std::clamp(((cell - (1 << (n - level))) >> (n - level + 1)) - 1, 0, side - 4);
    int begin = s0, end = s0 + 4;
    if (finer_begin == 2 * s0)
        begin = std::max(begin - 1, 0);
    if (finer_end == 2 * (s0 + 4))
        end = std::min(end + 1, side);
    return {begin, end};
}

} // namespace

void terrain_refine(terrain* t)
{
    int n = t->max_level;
    std::fill(t->refined.begin(), t->refined.end(), 0);
    if (n >= 6)
        for (int i = 0; i < terrain_level_offset(n - 5); i++)
            set_bit(t, i);
    std::pair<int, int> cols{-1, -1}, rows{-1, -1};
    for (int level = n; level >= 1; level--) {
        cols = window_axis(level, n, t->camera_cell[0], cols.first, cols.second);
        rows = window_axis(level, n, t->camera_cell[1], rows.first, rows.second);
        for (int b = rows.first; b < rows.second; b++)
            for (int a = cols.first; a < cols.second; a++)
                set_bit(t, terrain_node_index(level, a, b));
    }
    terrain_lod_select(t, 0, 0, 0);
}

void terrain_update(terrain* t)
{
    terrain_errors_update(t, 1000);
    terrain_upload_shading(t, 1);
}

void terrain_update_all(terrain* t)
{
    terrain_errors_update(t, terrain_unlimited_budget);
    terrain_upload_shading(t, 1);
    t->camera_cell = {terrain_no_cell, terrain_no_cell};
}
