// Ground deformation. Points outside the grid get no height (their shares
// are lost, not moved inward). The mesh reads the heights every frame;
// the changed shading bytes reach the screen with the block's next upload,
// and the node errors stay as they were.
#include "track/terrain/deform.h"

#include "track/terrain/shading.h"

#include <algorithm>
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

void deform_point(terrain* t, int i, int j, float share, float amount, int race_clock)
{
    int n = t->grid_size;
    int residual[3][3][3];
    for (int dz = -1; dz <= 1; dz++)
        for (int dx = -1; dx <= 1; dx++)
            terrain_shading_residual(*t, i + dx, j + dz, residual[dz + 1][dx + 1]);
    if (i >= 0 && i < n && j >= 0 && j < n && !t->locked) {
        t->edited = 1;
        float& h = t->heights[size_t(j) * size_t(n) + size_t(i)];
        h += amount * share;
        t->max_height = std::max(t->max_height, h);
        t->min_height = std::min(t->min_height, h);
    }
    for (int dz = -1; dz <= 1; dz++)
        for (int dx = -1; dx <= 1; dx++)
            terrain_reshade_point(t, i + dx, j + dz, 1.0f, residual[dz + 1][dx + 1], race_clock);
    terrain_reshade_point(t, i, j, share / 16, dirt_tint, race_clock);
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
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            deform_point(t, ix - 1 + c, iz - 1 + r, w[r][c] / sum, amount, race_clock);
}
