// The detail window of a level: a 4 x 4 block of texture squares with the
// camera in its middle two whenever the field's edge allows.
#include "track/terrain/ground_textures.h"

#include "track/terrain/detail.h"

#include <algorithm>
#include <cmath>

int terrain_detail_window(const terrain& t, int level, std::array<int, 2> cell,
                          std::array<int, 2>* out)
{
    int squares = 1 << std::max(t.max_level - level, 0);
    // Fewer than four squares a side cannot fill a window; out stays unwritten.
    if (level > t.max_level || squares < 4)
        return 0;
    // Taking off half a square before the rounding-down shift keeps the camera within half a
    // square of the window's centre: at level 0, cell 10 gives (10 - 1) >> 1 = 4, so start 3,
    // covering cells 6 to 13.
    for (int k = 0; k < 2; k++)
        (*out)[size_t(k)] = std::clamp(((cell[size_t(k)] - (1 << level)) >> (level + 1)) - 1, 0,
                                       squares - 4);
    return 1;
}

std::array<int, 2> terrain_camera_cell(const terrain& t)
{
    // Clamped before the cast, since converting an out-of-range float to int is undefined; NaN
    // becomes -1e9.
    auto cell = [&](float c) { return int(std::fmin(std::fmax(std::floor(c / t.spacing), -1e9f), 1e9f)); };
    return {cell(t.camera[0]), cell(t.camera[2])};
}

void terrain_flag_ground(terrain* t, int c0, int r0, int c1, int r1)
{
    int low_side = t->max_level >= terrain_low_level ? 1 << (t->max_level - terrain_low_level) : 0;
    if (low_side && !t->low_texture_dirty.empty()) {
        // One low texture spans 128 cells; ranges off the field flag the nearest edge textures.
        int lc0 = std::clamp(c0 >> 7, 0, low_side - 1), lc1 = std::clamp(c1 >> 7, 0, low_side - 1);
        int lr0 = std::clamp(r0 >> 7, 0, low_side - 1), lr1 = std::clamp(r1 >> 7, 0, low_side - 1);
        for (int r = lr0; r <= lr1; r++)
            for (int c = lc0; c <= lc1; c++) {
                int index = r * low_side + c;
                t->low_texture_dirty[size_t(index >> 3)] |= uint8_t(1 << (index & 7));
            }
    }
    for (int o = std::max(ground_texture_level, 0); o < terrain_detail_levels; o++) {
        std::array<int, 2> w;
        // Uses the cell stored by the last texture update, so the squares match what the slots
        // hold.
        if (!terrain_detail_window(*t, o, t->camera_cell, &w))
            continue;
        int span = 2 << o;
        for (int k = 0; k < 4; k++)
            for (int l = 0; l < 4; l++) {
                int x0 = (w[0] + l) * span, z0 = (w[1] + k) * span;
                if (x0 > c1 || x0 + span < c0 || z0 > r1 || z0 + span < r0)
                    continue;
                int& pending = t->detail_pending[size_t(o)][size_t(4 * k + l)];
                // The first flagging frame is kept, so flagging again does not cost the slot its
                // turn.
                if (!pending)
                    pending = t->frame;
            }
    }
}
