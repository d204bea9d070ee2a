// Ground deformation. Points outside the grid get no height (their shares
// are lost, not moved inward). The mesh reads the heights every frame;
// the changed shading bytes reach the screen with the block's next upload,
// and the node errors stay as they were.
#include "track/terrain/deform.h"

#include "track/terrain/shading.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

namespace {

constexpr int dirt_tint[3] = {-32, -64, -64};

float kernel(float d)
{
    if (d > 2)
        return 0;
    float q = d / 2;
    return 1 - 3 * q * q + 2 * q * q * q;
}

// The computed light of the points one dig can reach (the kernel and a
// point around it, clamped to the grid), each worked out once and again
// only when a height next to it changes.
struct light_cache {
    int x0 = 0, z0 = 0;  // clamped corner of the 6 x 6 square
    uint8_t light[6][6][3];
    bool known[6][6] = {};

    const uint8_t* at(const terrain& t, int x, int z, bool fresh = false)
    {
        x = std::clamp(x, 0, t.grid_size - 1);
        z = std::clamp(z, 0, t.grid_size - 1);
        int a = x - x0, b = z - z0;
        if (fresh || !known[b][a]) {
            terrain_shade_point(t, x, z, light[b][a]);
            known[b][a] = true;
        }
        return light[b][a];
    }
};

// A change of (i, j)'s height changes the light of its eight neighbours
// and its own; they keep their residuals (stored minus light).
void deform_point(terrain* t, light_cache& cache, int i, int j, float share, float amount,
                  int race_clock)
{
    int n = t->grid_size;
    if (i >= 0 && i < n && j >= 0 && j < n && !t->locked) {
        t->edited = 1;
        float& h = t->heights[size_t(j) * size_t(n) + size_t(i)];
        float next = h + amount * share;
        if (std::bit_cast<uint32_t>(next) != std::bit_cast<uint32_t>(h)) {
            int residual[9][3];
            for (int k = 0; k < 9; k++) {
                int x = i + k % 3 - 1, z = j + k / 3 - 1;
                const uint8_t* light = cache.at(*t, x, z);
                const uint8_t* stored = &t->shading[(size_t(std::clamp(z, 0, n - 1)) * size_t(n) +
                                                     size_t(std::clamp(x, 0, n - 1))) * 3];
                for (int c = 0; c < 3; c++)
                    residual[k][c] = int(stored[c]) - int(light[c]);
            }
            h = next;
            for (int k = 0; k < 9; k++)
                cache.at(*t, i + k % 3 - 1, j + k / 3 - 1, true);
            for (int k = 0; k < 9; k++) {
                int x = i + k % 3 - 1, z = j + k / 3 - 1;
                terrain_reshade_lit_point(t, x, z, std::span<const uint8_t, 3>(cache.at(*t, x, z), 3),
                                          1.0f, residual[k], race_clock);
            }
        }
        t->max_height = std::max(t->max_height, h);
        t->min_height = std::min(t->min_height, h);
    }
    terrain_reshade_lit_point(t, i, j, std::span<const uint8_t, 3>(cache.at(*t, i, j), 3), share / 16,
                              dirt_tint, race_clock);
}

} // namespace

void terrain_deform(terrain* t, float x, float z, float amount, int race_clock)
{
    if (amount == 0 || !std::isfinite(amount) || !std::isfinite(x) || !std::isfinite(z))
        return;
    // Far outside the field every kernel point is outside the grid.
    float limit = float(t->grid_size + 4);
    float fx = std::clamp(x / t->spacing, -limit, 2 * limit);
    float fz = std::clamp(z / t->spacing, -limit, 2 * limit);
    int ix = int(std::floor(fx)), iz = int(std::floor(fz));
    float w[4][4], sum = 0;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            float dx = fx - float(ix - 1 + c), dz = fz - float(iz - 1 + r);
            w[r][c] = kernel(std::sqrt(dx * dx + dz * dz));
            sum += w[r][c];
        }
    light_cache cache;
    cache.x0 = std::clamp(ix - 2, 0, t->grid_size - 1);
    cache.z0 = std::clamp(iz - 2, 0, t->grid_size - 1);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            deform_point(t, cache, ix - 1 + c, iz - 1 + r, w[r][c] / sum, amount, race_clock);
}
