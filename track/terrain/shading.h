#pragma once
// Terrain shading: the light on every grid point (stored at half
// intensity), uploaded as block textures of 448 x 448 grid points plus a
// 32-point margin on every side.
#include "track/terrain/terrain.h"

#include <span>

constexpr int terrain_block_core = 448;
constexpr int terrain_block_margin = 32;
constexpr int terrain_block_max_side = 512;

// Shading blocks per side for max level n.
constexpr int terrain_block_count(int max_level)
{
    return ((1 << (max_level + 1)) / 64 + 6) / 7;
}

// Texels per side of block column (or row) `index`: 512, or less for the
// last one.
int terrain_block_side(const terrain& t, int index);

// The light of grid point (x, z) (clamped) from the heights, the track's
// sun and ambient and the shadows, at half intensity.
void terrain_shade_point(const terrain& t, int x, int z, std::span<uint8_t, 3> out);

// The unit normals of the eight triangles around a grid point, kept so
// that a height change redoes only the triangles it touches, and what the
// light was worked out from: the length of their sum, the light amount
// (0..1, shadow included) and the share the shadow leaves.
struct terrain_light_fan {
    float normal[8][3];
    float length, amount, unshadowed;
};
constexpr unsigned terrain_fan_all = 0xff;

// terrain_shade_point, with the triangles in the mask `triangles` (bit k:
// triangle k) worked out afresh into *fan and the others taken from it as
// they are there.
void terrain_shade_fan(const terrain& t, int x, int z, unsigned triangles, terrain_light_fan* fan,
                       std::span<uint8_t, 3> out);

// terrain_shade_fan over all triangles for each of `points`, several at a
// time where the machine allows.
struct terrain_fan_point {
    int x, z;
    terrain_light_fan* fan;
    uint8_t* light;  // 3 bytes
};
void terrain_shade_fans(const terrain& t, std::span<const terrain_fan_point> points);

// The triangles of the fan of (x, z) (clamped) with grid point (i, j) as
// a corner.
unsigned terrain_fan_triangles(const terrain& t, int x, int z, int i, int j);

// Recomputes the shading of a rectangle of grid points (bounds inclusive,
// clamped) and flags its blocks for upload.
void terrain_reshade_rect(terrain* t, int x0, int z0, int x1, int z1);

// Flags the blocks whose cores hold a point of the rectangle.
void terrain_mark_shading_dirty(terrain* t, int x0, int z0, int x1, int z1);

// Uploads up to `count` flagged blocks (0: up to all), from the upload
// cursor on; each upload flags the ground textures over its core.
void terrain_upload_shading(terrain* t, int count);

// Moves the stored shading of (x, z) toward `target`, a residual over the
// computed light, by `weight`, rounding by a dither threshold taken from
// the race clock. Flags nothing for upload.
void terrain_reshade_point(terrain* t, int x, int z, float weight, std::span<const int, 3> target,
                           int race_clock);

// The same with the point's computed light given (terrain_shade_point of
// the clamped point, as the heights stand now).
void terrain_reshade_lit_point(terrain* t, int x, int z, std::span<const uint8_t, 3> light,
                               float weight, std::span<const int, 3> target, int race_clock);

// The change terrain_reshade_lit_point makes to each stored byte of the
// clamped point (x, z) whose residual is `residual`, before the byte is
// clamped to 0..255.
void terrain_reshade_change(int x, int z, std::span<const int, 3> residual, float weight,
                            std::span<const int, 3> target, int race_clock, std::span<int, 3> change);

// Bounds of every light byte terrain_shade_point can give with the
// track's light as it is, per channel: the bytes for no light and full
// light, as every step from the light amount to the byte moves one way.
void terrain_light_bounds(std::span<int, 3> low, std::span<int, 3> high);

// How far the sum of a point's eight triangle normals can move while the
// heights of the point and its eight neighbours each move by at most
// `delta` (delta[1][1] the point's own, delta[dz + 1][dx + 1] the
// neighbour's at offset (dx, dz), clamped at the border), all one way, in
// any order and any part of the way.
float terrain_fan_drift(const terrain& t, const float (&delta)[3][3]);

// Bounds of every light byte of a point whose light was worked out into
// `fan`, while the sum of its normals stays within `drift` of what it was
// then; terrain_light_bounds where that gives no tighter bound.
void terrain_light_range(const terrain_light_fan& fan, float drift, std::span<int, 3> low,
                         std::span<int, 3> high);

// The residual of (x, z): stored shading minus computed light.
void terrain_shading_residual(const terrain& t, int x, int z, std::span<int, 3> out);

// Builds block (i, j) with its mip chain into `scratch` and returns it;
// *w and *h get its level-0 size.
std::span<const uint8_t> terrain_block_image(terrain* t, int i, int j, int* w, int* h);

// At load: block_count, last_block_scale, the dirty bits (all clear), the
// upload cursor and every block's texture. 1 when every texture was made.
int terrain_shading_create(terrain* t);
