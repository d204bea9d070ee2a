// Ground deformation. Points outside the grid get no height (their shares
// are lost, not moved inward). The mesh reads the heights every frame;
// the changed shading bytes reach the screen with the block's next upload,
// and the node errors stay as they were.
//
// Each kernel point in turn takes its height change, which moves the
// stored shading of its nine neighbours with their light (keeping each
// one's residual, stored minus light, unless a byte clamps at 0 or 255),
// then its tint, worked out from its residual. A point's bytes depend on
// its own light and bytes alone. So a point whose residual, through its
// tints, keeps every byte inside 0..255 for any light the track can give
// never needs its light between the steps: it ends as its final
// light plus its final residual. Only the other points follow every step
// with their light worked out afresh after each height change next to
// them.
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

// The points one dig can reach: the kernel and a point around it, clamped
// to the grid, at most 6 x 6.
struct dig_area {
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    terrain_light_fan fan[6][6];
    uint8_t light[6][6][3];   // as the heights stand (for stepped points)
    int residual[6][6][3];    // for batched points
    unsigned changed[6][6];   // for batched points: the triangles to redo at the end
    bool stepped[6][6];       // 1: followed step by step

    int column(const terrain& t, int x) const { return std::clamp(x, 0, t.grid_size - 1) - x0; }
    int row(const terrain& t, int z) const { return std::clamp(z, 0, t.grid_size - 1) - z0; }
};

uint8_t* stored_at(terrain* t, int x, int z)
{
    return &t->shading[(size_t(z) * size_t(t->grid_size) + size_t(x)) * 3];
}

// The first light and residual of every point, and which points must be
// stepped: those whose residual, through their tints, may take a byte
// past 0 or 255 with some light.
void area_begin(terrain* t, dig_area& a, int ix, int iz, const float (&share)[4][4], int race_clock)
{
    int n = t->grid_size;
    a.x0 = std::clamp(ix - 2, 0, n - 1), a.x1 = std::clamp(ix + 3, 0, n - 1);
    a.z0 = std::clamp(iz - 2, 0, n - 1), a.z1 = std::clamp(iz + 3, 0, n - 1);
    int low[3], high[3];
    terrain_light_bounds(low, high);
    auto fits = [&](const int* r) {
        for (int c = 0; c < 3; c++)
            if (r[c] + low[c] < 0 || r[c] + high[c] > 255)
                return false;
        return true;
    };
    terrain_fan_point points[36];
    size_t count = 0;
    for (int z = a.z0; z <= a.z1; z++)
        for (int x = a.x0; x <= a.x1; x++)
            points[count++] = {x, z, &a.fan[z - a.z0][x - a.x0], a.light[z - a.z0][x - a.x0]};
    terrain_shade_fans(*t, std::span<const terrain_fan_point>(points, count));
    for (int z = a.z0; z <= a.z1; z++)
        for (int x = a.x0; x <= a.x1; x++) {
            uint8_t* light = a.light[z - a.z0][x - a.x0];
            a.changed[z - a.z0][x - a.x0] = 0;
            const uint8_t* stored = stored_at(t, x, z);
            int* r = a.residual[z - a.z0][x - a.x0];
            for (int c = 0; c < 3; c++)
                r[c] = int(stored[c]) - int(light[c]);
            a.stepped[z - a.z0][x - a.x0] = !fits(r);
        }
    int tinted[6][6][3];
    for (int v = 0; v <= a.z1 - a.z0; v++)
        std::copy(&a.residual[v][0][0], &a.residual[v][a.x1 - a.x0][3], &tinted[v][0][0]);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            int u = a.column(*t, ix - 1 + c), v = a.row(*t, iz - 1 + r);
            if (a.stepped[v][u])
                continue;
            int change[3];
            int* res = tinted[v][u];
            terrain_reshade_change(u + a.x0, v + a.z0, std::span<const int, 3>(res, 3), share[r][c] / 16,
                                   dirt_tint, race_clock, change);
            for (int k = 0; k < 3; k++)
                res[k] += change[k];
            a.stepped[v][u] = !fits(res);
        }
}

// Height change of kernel point (i, j), inside the grid: the stepped
// points around keep their residuals as their light changes.
void area_move(terrain* t, dig_area& a, int i, int j, float next, int race_clock)
{
    int n = t->grid_size;
    float& h = t->heights[size_t(j) * size_t(n) + size_t(i)];
    int residual[9][3];
    for (int k = 0; k < 9; k++) {
        int u = a.column(*t, i + k % 3 - 1), v = a.row(*t, j + k / 3 - 1);
        if (!a.stepped[v][u])
            continue;
        const uint8_t* stored = stored_at(t, u + a.x0, v + a.z0);
        for (int c = 0; c < 3; c++)
            residual[k][c] = int(stored[c]) - int(a.light[v][u][c]);
    }
    h = next;
    for (int k = 0; k < 9; k++) {
        int u = a.column(*t, i + k % 3 - 1), v = a.row(*t, j + k / 3 - 1);
        unsigned triangles = terrain_fan_triangles(*t, u + a.x0, v + a.z0, i, j);
        if (a.stepped[v][u])
            terrain_shade_fan(*t, u + a.x0, v + a.z0, triangles, &a.fan[v][u],
                              std::span<uint8_t, 3>(a.light[v][u], 3));
        else
            a.changed[v][u] |= triangles;
    }
    for (int k = 0; k < 9; k++) {
        int u = a.column(*t, i + k % 3 - 1), v = a.row(*t, j + k / 3 - 1);
        if (a.stepped[v][u])
            terrain_reshade_lit_point(t, u + a.x0, v + a.z0, std::span<const uint8_t, 3>(a.light[v][u], 3),
                                      1.0f, residual[k], race_clock);
    }
}

void area_tint(terrain* t, dig_area& a, int i, int j, float weight, int race_clock)
{
    int u = a.column(*t, i), v = a.row(*t, j);
    int x = u + a.x0, z = v + a.z0;
    if (a.stepped[v][u]) {
        terrain_reshade_lit_point(t, x, z, std::span<const uint8_t, 3>(a.light[v][u], 3), weight,
                                  dirt_tint, race_clock);
        return;
    }
    int* res = a.residual[v][u];
    int change[3];
    terrain_reshade_change(x, z, std::span<const int, 3>(res, 3), weight, dirt_tint, race_clock, change);
    for (int k = 0; k < 3; k++)
        res[k] += change[k];
}

// The batched points: final light plus final residual.
void area_end(terrain* t, dig_area& a)
{
    terrain_fan_point points[36];
    size_t count = 0;
    for (int v = 0; v <= a.z1 - a.z0; v++)
        for (int u = 0; u <= a.x1 - a.x0; u++)
            if (!a.stepped[v][u] && a.changed[v][u])
                points[count++] = {u + a.x0, v + a.z0, &a.fan[v][u], a.light[v][u]};
    terrain_shade_fans(*t, std::span<const terrain_fan_point>(points, count));
    for (int v = 0; v <= a.z1 - a.z0; v++)
        for (int u = 0; u <= a.x1 - a.x0; u++) {
            if (a.stepped[v][u])
                continue;
            uint8_t* stored = stored_at(t, u + a.x0, v + a.z0);
            for (int c = 0; c < 3; c++)
                stored[c] = uint8_t(int(a.light[v][u][c]) + a.residual[v][u][c]);
        }
}

} // namespace

void terrain_deform(terrain* t, float x, float z, float amount, int race_clock)
{
    if (amount == 0 || !std::isfinite(amount) || !std::isfinite(x) || !std::isfinite(z))
        return;
    // Far outside the field every kernel point is outside the grid.
    int n = t->grid_size;
    float limit = float(n + 4);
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
    float share[4][4];
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            share[r][c] = w[r][c] / sum;
    dig_area a;
    area_begin(t, a, ix, iz, share, race_clock);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            int i = ix - 1 + c, j = iz - 1 + r;
            if (i >= 0 && i < n && j >= 0 && j < n && !t->locked) {
                t->edited = 1;
                float& h = t->heights[size_t(j) * size_t(n) + size_t(i)];
                float next = h + amount * share[r][c];
                if (std::bit_cast<uint32_t>(next) != std::bit_cast<uint32_t>(h)) {
                    area_move(t, a, i, j, next, race_clock);
                }
                t->max_height = std::max(t->max_height, h);
                t->min_height = std::min(t->min_height, h);
            }
            area_tint(t, a, i, j, share[r][c] / 16, race_clock);
        }
    area_end(t, a);
}
