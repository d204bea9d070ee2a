// The sample track's ground: heights on the course grid, which tiles are
// dirt, the tile map, and shading and shadows lit by the track's sun.
#pragma once

#include <cstdint>
#include <vector>

struct terrain_data {
    int n = 0;                     // grid points per side
    double min_h = 0, max_h = 0;   // as written in the header
    std::vector<uint16_t> samples; // n x n, row by row (z), x within the row
    std::vector<double> h;         // decoded heights, as the game sees them
    std::vector<uint8_t> tilemap;  // one tile type per 2 x 2 cells
    std::vector<uint8_t> shading;  // n x n x 3, half intensity
    std::vector<uint8_t> lit;      // n x n, 255 = fully lit (the shadows file)
};

// Sun of the track's lighting: direction toward the sun (unit), colours.
struct sun_light {
    double dir[3];
    double colour[3];
    double ambient[3];
};
const sun_light& track_sun();

const terrain_data& terrain_get();
double terrain_height(const terrain_data& t, double x, double z);

// Tile types in tileinfo order.
constexpr int tile_grass = 0, tile_dirt = 1, tile_grass_alt = 2, tile_dirt_alt = 3;
constexpr int tile_transition_first = 4; // patterns 1..14 follow
constexpr int tile_type_count = tile_transition_first + 14;
