/*
 * Tile painting.
 *
 * A tile type's transition code names its four corners: bits 16-23 hold
 * its base type, bits 8-15 its other type, and corner bit k set means that
 * corner is of the other type. A pure type t has base t and other t.
 * Fitting a neighbour works on corner types, then looks for the first tile
 * type with exactly those corners.
 */
#include "track/editor/tile_paint.h"

#include "foundation/core/utilities.h"
#include "track/terrain/shading.h"
#include "track/terrain/terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using corners = std::array<int, 4>;  // types of corner bits 1, 2, 4, 8

corners corner_types(const terrain& t, int type)
{
    int code = t.tile_codes[size_t(type)];
    int base = code >> 16 & 255, other = code >> 8 & 255;
    corners c{};
    for (int k = 0; k < 4; k++)
        c[size_t(k)] = code & (1 << k) ? other : base;
    return c;
}

int tiles_per_side(const terrain& t)
{
    return 1 << t.max_level;
}

int inside_map(const terrain& t, int column, int row)
{
    int side = tiles_per_side(t);
    return column >= 0 && column < side && row >= 0 && row < side;
}

void store_tile(terrain* t, int column, int row, int type)
{
    if (!inside_map(*t, column, row) || t->locked)
        return;
    t->edited = 1;
    t->tilemap[size_t(row * tiles_per_side(*t) + column)] = uint8_t(type);
}

// The tile type painted for `type`: one of the types with its transition
// code, at random when there are several.
int tile_variant(const terrain& t, int type)
{
    std::vector<int> candidates;
    for (int k = 0; k < t.tile_count; k++)
        if (t.tile_codes[size_t(k)] == t.tile_codes[size_t(type)])
            candidates.push_back(k);
    if (candidates.size() <= 1)
        return type;
    return candidates[size_t(util_rand15()) % candidates.size()];
}

}  // namespace

void editor_tile_set_corners(terrain* t, int column, int row, int type, int mask)
{
    int last = tiles_per_side(*t) - 1;
    int c = std::clamp(column, 0, last), r = std::clamp(row, 0, last);
    corners want = corner_types(*t, t->tilemap[size_t(r * (last + 1) + c)]);
    bool already = true;
    for (int k = 0; k < 4; k++)
        if (mask & (1 << k)) {
            already &= want[size_t(k)] == type;
            want[size_t(k)] = type;
        }
    if (already)
        return;
    for (int k = 0; k < t->tile_count; k++)
        if (corner_types(*t, k) == want) {
            store_tile(t, column, row, k);
            return;
        }
}

void editor_tiles_paint_disc(terrain* t, float x, float z, float r, int tile_type)
{
    if (tile_type < 0 || tile_type >= t->tile_count)
        return;
    float s = t->spacing;
    int last = t->grid_size - 2;
    int c0 = std::clamp(int(std::floor((x - r) / s)), 0, last);
    int c1 = std::clamp(int(std::ceil((x + r) / s)), 0, last);
    int r0 = std::clamp(int(std::floor((z - r) / s)), 0, last);
    int r1 = std::clamp(int(std::ceil((z + r) / s)), 0, last);
    terrain_reshade_rect(t, c0, r0, c1, r1);

    // Tile centres lie on odd grid points.
    constexpr int neighbours[8][3] = {{-1, -1, 1}, {0, -1, 3}, {1, -1, 2}, {-1, 0, 5},
                                      {1, 0, 10},  {-1, 1, 4}, {0, 1, 12}, {1, 1, 8}};
    for (int j = r0 | 1; j < r1; j += 2)
        for (int i = c0 | 1; i < c1; i += 2) {
            if (std::hypot(float(i) * s - x, float(j) * s - z) > r)
                continue;
            int tx = i / 2, tz = j / 2;
            store_tile(t, tx, tz, tile_variant(*t, tile_type));
            for (const auto& n : neighbours)
                editor_tile_set_corners(t, tx + n[0], tz + n[1], tile_type, n[2]);
        }
}
