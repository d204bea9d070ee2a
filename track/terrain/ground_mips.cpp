// Mipmap levels as GL's generation makes them: its linear filter halfway
// between four texels rounds each lerp, first along the rows.
#include "track/terrain/ground_mips.h"

#include <cassert>
#include <cstddef>

void terrain_halve_rgb(std::span<const uint8_t> level, int side, std::span<uint8_t> out)
{
    int half = side / 2;
    assert(level.size() >= size_t(side) * size_t(side) * 3 && out.size() >= size_t(half) * size_t(half) * 3);
    auto mean = [](int p, int q) { return (p + q + 1) >> 1; };
    for (int y = 0; y < half; y++) {
        const uint8_t* top = &level[size_t(2 * y) * size_t(side) * 3];
        const uint8_t* bottom = top + size_t(side) * 3;
        uint8_t* row = &out[size_t(y) * size_t(half) * 3];
        for (int x = 0; x < half; x++)
            for (int c = 0; c < 3; c++) {
                size_t i = size_t(6 * x + c);
                row[3 * x + c] = uint8_t(mean(mean(top[i], top[i + 3]), mean(bottom[i], bottom[i + 3])));
            }
    }
}
