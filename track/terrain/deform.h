#pragma once
// Ground deformation: wheels dig the ground and thrown dirt lands on it.
#include "track/terrain/terrain.h"

#include <cstdint>
#include <vector>

struct terrain_dig_point;

// Digs in a row on one terrain. The heights change at once; the shading of
// the points the digs touch is settled when the run ends, every byte as
// the digs one after another would leave it. Nothing else may read or
// write the terrain's shading, or change its heights, while the run lasts.
// Lights worked out for one run serve the next ones on the same thread
// while the heights they read, the point's shadow, the terrain's size and
// the track's light are the same bits.
struct terrain_dig_run {
    explicit terrain_dig_run(terrain* t);
    ~terrain_dig_run();
    terrain_dig_run(const terrain_dig_run&) = delete;
    terrain_dig_run& operator=(const terrain_dig_run&) = delete;

    terrain* t;
    std::vector<terrain_dig_point> points;  // every point touched so far
    std::vector<uint64_t> slots;            // hash of grid index + 1 to point index, 0 empty
};

// Adds `amount` feet of material around (x, z), spread over the 4 x 4
// nearest grid points by a smooth kernel two grid steps wide (the shares
// sum to amount); keeps each touched point's shading residual and tints
// the worked ground toward dirt, dithered by the race clock. A locked
// terrain keeps its heights but still takes the tint. Nothing happens
// when amount is 0 or anything is not finite.
void terrain_deform(terrain_dig_run* run, float x, float z, float amount, int race_clock);

// The same as a run of one dig.
void terrain_deform(terrain* t, float x, float z, float amount, int race_clock);
