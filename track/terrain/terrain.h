#pragma once
// The ground of the current track: one square height field and everything
// kept per grid point, per tile and per quadtree node, plus the height
// queries that everything standing on the ground uses.
//
// Grid point (i, j) lies at world (i * spacing, height, j * spacing); every
// 2-D array is stored row by row (row j along z, then column i along x).
// Lengths are in feet. Texture ids are OpenGL texture names, 0 = none; this
// module makes no GL calls itself.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One kind of thrown dirt of a tile type (64 bytes).
struct roost_type {
    int kind;              // 0 none, 1 dirt, 2 splash
    unsigned texture;      // particle texture
    float count;
    float dig;
    float slip_threshold;
    float slow_angle;      // radians
    float fast_angle;      // radians
    float slow_speed;
    float fast_speed;
    float size;
    float grow;
    float drag;
    float vscale;
    float randomize;
    uint8_t r, g, b, a;
    uint8_t fade_r, fade_g, fade_b, fade_a;  // colour change per step
};
static_assert(sizeof(roost_type) == 64);

// One ground decal (32 bytes).
struct decal {
    unsigned texture;  // 0 when its picture did not load: kept, never composited
    float x, z;        // centre
    float angle;       // radians
    float size;        // length of the rectangle
    float aspect;      // width / length
    float sin_angle, cos_angle;
};
static_assert(sizeof(decal) == 32);

constexpr int terrain_max_tile_types = 256;
constexpr int terrain_curve_points = 8;
constexpr int terrain_roost_slots = 4;
constexpr int terrain_detail_levels = 6;
constexpr int terrain_detail_slots = 16;   // 4 x 4 per level
constexpr int terrain_decal_buckets = 64;  // 8 x 8
constexpr int terrain_scratch_size = 1048576;
constexpr int terrain_no_cell = -1000000;

// The field has N = 2 * 2^n + 1 points per side for max_level n.
constexpr int terrain_grid_size(int max_level) { return 2 * (1 << max_level) + 1; }

// Quadtree nodes are numbered level by level: level d starts at
// (4^d - 1) / 3, and node (d, column a, row b) is offset + b * 2^d + a.
constexpr int terrain_level_offset(int level) { return ((1 << (2 * level)) - 1) / 3; }
constexpr int terrain_node_index(int level, int column, int row)
{
    return terrain_level_offset(level) + row * (1 << level) + column;
}
constexpr int terrain_node_count(int max_level) { return terrain_level_offset(max_level + 1); }

template <int rows, int cols, typename T>
using terrain_table = std::array<std::array<T, cols>, rows>;

// A value-initialised record (terrain{}) is the unloaded state: no arrays,
// no textures, no decal array, camera_cell none, detail_size 128.
struct terrain {
    std::vector<float> heights;          // N x N
    std::vector<float> node_error;       // per node, values in use
    std::vector<float> node_error_next;  // per node, values being computed
    std::vector<unsigned> shading_textures;  // B x B
    std::vector<uint8_t> shading;        // N x N x 3, half intensity
    std::vector<uint8_t> shadows;        // N x N, 0 lit .. 255 shadowed
    std::vector<uint8_t> tilemap;        // 2^n x 2^n, each below tile_count
    std::vector<uint8_t> refined;        // bitmap, one bit per node
    std::vector<uint8_t> shading_dirty;  // bitmap, B x B bits
    std::vector<uint8_t> low_texture_dirty;  // bitmap, one bit per low-detail texture

    // Decals exist only when the track has a decals file: has_decals tells
    // an empty array from none.
    std::vector<decal> decals;
    std::vector<std::string> decal_names;  // as the decals file gave them, one per decal
    std::array<std::vector<int>, terrain_decal_buckets> decal_buckets;  // ascending indices
    std::array<std::vector<int>, 2> decal_query;  // scratch of the decal query
    int has_decals = 0;

    terrain_table<terrain_detail_levels, terrain_detail_slots, unsigned> detail_textures{};
    std::vector<unsigned> low_textures;  // (2^(n-6))^2
    terrain_table<terrain_detail_levels, terrain_detail_slots, int> detail_valid{};
    terrain_table<terrain_detail_levels, terrain_detail_slots, int> detail_pending{};  // frame flagged, 0 = none
    int detail_size = 128;     // texels per side of every ground texture
    unsigned framebuffer = 0;  // compositing target, 0 = none

    float field_size = 0;  // 2 * spacing * 2^n
    float spacing = 0;
    float tile_size = 0;   // 2 * spacing
    std::array<float, 3> camera{};
    std::array<float, 3> view_dir{};
    float error_tolerance = 0;  // feet
    float max_height = 0, min_height = 0;

    terrain_table<terrain_max_tile_types, terrain_curve_points, float> friction_value{};
    terrain_table<terrain_max_tile_types, terrain_curve_points, float> friction_key{};
    terrain_table<terrain_max_tile_types, terrain_curve_points, std::array<float, 2>> roll_resist{};
    terrain_table<terrain_max_tile_types, terrain_curve_points, float> roll_key{};
    terrain_table<terrain_max_tile_types, terrain_roost_slots, roost_type> roost{};
    float last_block_scale = 0;

    int max_level = 0;  // n
    int grid_size = 0;  // N
    std::array<int, 2> camera_cell{terrain_no_cell, terrain_no_cell};
    std::array<unsigned, terrain_max_tile_types> tile_textures{};
    std::array<int, terrain_max_tile_types> tile_codes{};
    int tile_count = 0;
    int ground_polygons = 0;
    int composite_quads = 0;
    int view_octant = 0;  // signs of view_dir as three bits
    int block_count = 0;  // B
    int change_count = 0;

    // Resumable state of the node-error computation.
    float lod_max_deviation = 0;
    int lod_state = 0, lod_budget = 0, lod_level = 0, lod_column = 0, lod_row = 0, lod_phase = 0,
        lod_scan = 0;

    std::vector<uint8_t> scratch;  // terrain_scratch_size bytes once loaded
    int upload_cursor = 0;
    int frame = 0;   // draws so far; wraps to 1, never 0
    int edited = 0;  // 1 once a height changed since load
    int locked = 0;  // 1 = heights may not change
};

// The one record and the current terrain (set by the track loader, stays
// set between tracks). No query may run while no terrain is loaded.
extern terrain terrain_instance;
extern terrain* current_terrain;

// Height of the ground under (x, z); outside the field the border heights
// continue outward.
float terrain_height_at(const terrain& t, float x, float z);

// Ground height averaged over radius r around (x, z), with a soft ring one
// grid step wide outside r.
float terrain_height_smoothed(const terrain& t, float x, float z, float r);

// Orientation standing on the current terrain at (x, z), heading angle
// (radians): a 3 x 3 matrix stored row by row whose columns are the
// object's forward, up and side axes in world coordinates.
void terrain_frame_at(std::span<float, 9> out, float x, float z, float angle);

// Upward normal of the ground triangle under (x, z), not normalised: its
// length is spacing^2 * sqrt(1 + slope_x^2 + slope_z^2).
void terrain_normal_at(const terrain& t, float x, float z, std::span<float, 3> out);
