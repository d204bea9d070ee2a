// Ground deformation. Points outside the grid get no height (their shares
// are lost, not moved inward). The mesh reads the heights every frame;
// the changed shading bytes reach the screen with the block's next upload,
// and the node errors stay as they were.
//
// Each kernel point in turn takes its height change, which moves the
// stored shading of its nine neighbours with their light (keeping each
// one's residual, stored minus light, unless a byte clamps at 0 or 255),
// then its tint, worked out from its residual. A point's bytes depend on
// its own light and bytes alone. So while a point's residual, through its
// tints, keeps every byte inside 0..255 for every light it can take, it
// needs no light between the digs: it ends as its final light plus its
// final residual, when the run of digs ends. The light it can take is
// bounded by how far the heights around it have moved since its light was
// last worked out (or, wider, by the darkest and brightest light of the
// track). Only the other points follow every step, their light worked out
// afresh after each height change next to them. A run's first lights come
// from the last runs' where nothing they were worked out from has changed.
#include "track/terrain/deform.h"

#include "track/terrain/light_memo.h"
#include "track/terrain/shading.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

// A point some dig of the run has touched.
struct terrain_dig_point {
    terrain_dig_point(int x, int z, size_t slot) : x(x), z(z), slot(slot) {}

    int x, z;
    size_t slot;            // in the run's slots
    terrain_light_fan fan;  // as the light was last worked out
    uint8_t light[3];       // then
    int residual[3];        // stored minus light, through the tints since
    float drift;            // how far the normals' sum may have moved since (infinite: not kept)
    bool moved;             // a height around may have changed since
    bool stepped;           // followed step by step: stored bytes and light as they stand
    float tight_drift;      // the drift tight_low and tight_high hold for (< 0: none)
    int tight_low[3], tight_high[3];
};

namespace {

constexpr int dirt_tint[3] = {-32, -64, -64};

thread_local std::vector<terrain_dig_point> spare_points;
thread_local std::vector<uint64_t> spare_slots;

float kernel(float d)
{
    if (d > 2)
        return 0;
    float q = d / 2;
    return 1 - 3 * q * q + 2 * q * q * q;
}

uint8_t* stored_at(terrain* t, int x, int z)
{
    return &t->shading[(size_t(z) * size_t(t->grid_size) + size_t(x)) * 3];
}

size_t slot_of(uint32_t key, size_t mask)
{
    return size_t((uint64_t(key) * 0x9e3779b97f4a7c15u) >> 40) & mask;
}

void slots_grow(terrain_dig_run* run)
{
    std::vector<uint64_t> old(std::max(run->slots.size() * 2, size_t(256)), 0);
    old.swap(run->slots);
    size_t mask = run->slots.size() - 1;
    for (uint64_t s : old)
        if (s) {
            size_t k = slot_of(uint32_t(s >> 32) - 1, mask);
            while (run->slots[k])
                k = (k + 1) & mask;
            run->slots[k] = s;
            run->points[size_t(uint32_t(s))].slot = k;
        }
}

// The run's point for grid point (x, z), made if new (*made set).
size_t point_index(terrain_dig_run* run, int x, int z, bool* made)
{
    if ((run->points.size() + 1) * 2 > run->slots.size())
        slots_grow(run);
    uint32_t key = uint32_t(z) * uint32_t(run->t->grid_size) + uint32_t(x);
    size_t mask = run->slots.size() - 1;
    for (size_t k = slot_of(key, mask);; k = (k + 1) & mask) {
        uint64_t s = run->slots[k];
        if (!s) {
            run->slots[k] = uint64_t(key + 1) << 32 | run->points.size();
            run->points.emplace_back(x, z, k);
            *made = true;
            return run->points.size() - 1;
        }
        if (uint32_t(s >> 32) == key + 1) {
            *made = false;
            return size_t(uint32_t(s));
        }
    }
}

// Works out the light of the points as the heights stand.
void shade_now(terrain* t, std::span<terrain_dig_point* const> points)
{
    terrain_fan_point fans[36];
    size_t count = 0;
    for (terrain_dig_point* p : points)
        fans[count++] = {p->x, p->z, &p->fan, p->light};
    terrain_shade_fans(*t, std::span<const terrain_fan_point>(fans, count));
}

// The light of the points as the heights stand, from the memo where it
// was kept from the same bits.
void shade_remembered(terrain* t, std::span<terrain_dig_point* const> points)
{
    terrain_dig_point* unknown[36];
    size_t count = 0;
    for (terrain_dig_point* p : points)
        if (!light_memo_find(*t, p->x, p->z, &p->fan, p->light))
            unknown[count++] = p;
    shade_now(t, std::span<terrain_dig_point* const>(unknown, count));
}

// The points one dig can reach: the kernel and a point around it, clamped
// to the grid, at most 6 x 6.
struct dig_area {
    int x0, z0, x1, z1;
    terrain_dig_point* point[6][6];
    float delta[8][8];      // most each height moves, one point of margin around
    uint64_t reached;       // bit 6 v + u: a height of the point's fan may move
    uint16_t tints[6][6];   // the kernel shares that tint the point (bit k: share k)
    int cell[16][2];        // the point each kernel share tints (column, row)
    int change[16][3];      // that tint of a batched point
    bool any_stepped;

    int column(const terrain& t, int x) const { return std::clamp(x, 0, t.grid_size - 1) - x0; }
    int row(const terrain& t, int z) const { return std::clamp(z, 0, t.grid_size - 1) - z0; }
    terrain_dig_point* at(const terrain& t, int x, int z) const { return point[row(t, z)][column(t, x)]; }
};

// The most each kernel height can move in this dig (rounding included),
// and the points whose fans it reaches.
void area_deltas(const terrain* t, dig_area& a, int ix, int iz, float amount, const float (&share)[4][4])
{
    int n = t->grid_size;
    std::fill(&a.delta[0][0], &a.delta[0][0] + 64, 0.0f);
    a.reached = 0;
    if (t->locked)
        return;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            int i = ix - 1 + c, j = iz - 1 + r;
            if (i < 0 || i >= n || j < 0 || j >= n || share[r][c] == 0)
                continue;
            float h = std::fabs(t->heights[size_t(j) * size_t(n) + size_t(i)]);
            float move = std::fabs(amount * share[r][c]);
            int u = i - a.x0, v = j - a.z0;
            a.delta[v + 1][u + 1] = move * 1.000001f + (h + move) * 0x1p-22f;
            uint64_t columns = (uint64_t(7) << u >> 1) & 0x3f;
            for (int w = std::max(v - 1, 0); w <= std::min(v + 1, 5); w++)
                a.reached |= columns << (6 * w);
        }
}

// This dig's drift of the area's point (u, v).
float area_drift(const terrain* t, const dig_area& a, int u, int v)
{
    int n = t->grid_size, x = u + a.x0, z = v + a.z0;
    float around[3][3];
    if (x > 0 && z > 0 && x < n - 1 && z < n - 1) {
        for (int dz = 0; dz < 3; dz++)
            for (int dx = 0; dx < 3; dx++)
                around[dz][dx] = a.delta[v + dz][u + dx];
    } else {
        // The fan's corners, clamped as the light clamps them.
        for (int dz = -1; dz <= 1; dz++)
            for (int dx = -1; dx <= 1; dx++)
                around[dz + 1][dx + 1] =
                    a.delta[std::clamp(z + dz, 0, n - 1) - a.z0 + 1][std::clamp(x + dx, 0, n - 1) - a.x0 + 1];
    }
    return terrain_fan_drift(*t, around);
}

bool fits(const int* low, const int* high, const int* r)
{
    for (int c = 0; c < 3; c++)
        if (r[c] + low[c] < 0 || r[c] + high[c] > 255)
            return false;
    return true;
}

// 1 when the residual keeps every byte inside 0..255 for every light the
// point can take: the track's darkest and brightest light, or the tighter
// bounds its drift gives (`drift()`, infinite when not kept), worked out
// with room to spare and kept for the next digs.
template <class Drift>
bool clear_of_edges(terrain_dig_point& p, Drift&& drift, const int* r, const int* wide_low, const int* wide_high)
{
    if (fits(wide_low, wide_high, r))
        return true;
    float d = drift();
    if (!std::isfinite(d))
        return false;
    if (!(p.tight_drift >= d)) {
        p.tight_drift = d + 0.25f;
        terrain_light_range(p.fan, p.tight_drift, p.tight_low, p.tight_high);
    }
    if (fits(p.tight_low, p.tight_high, r))
        return true;
    if (p.tight_drift == d)
        return false;
    p.tight_drift = d;
    terrain_light_range(p.fan, d, p.tight_low, p.tight_high);
    return fits(p.tight_low, p.tight_high, r);
}

// 1 when the point's residual, through this dig's tints on it (kept in
// a.change), stays clear of the edges for every light it can take by the
// dig's end.
template <class Drift>
bool keeps_clear(dig_area& a, terrain_dig_point& p, int u, int v, Drift&& drift, const float (&share)[4][4],
                 int race_clock, const int* wide_low, const int* wide_high)
{
    if (!clear_of_edges(p, drift, p.residual, wide_low, wide_high))
        return false;
    int r[3] = {p.residual[0], p.residual[1], p.residual[2]};
    for (unsigned tints = a.tints[v][u]; tints; tints &= tints - 1) {
        int k = std::countr_zero(tints);
        terrain_reshade_change(p.x, p.z, std::span<const int, 3>(r, 3), share[k / 4][k % 4] / 16, dirt_tint,
                               race_clock, a.change[k]);
        for (int c = 0; c < 3; c++)
            r[c] += a.change[k][c];
        if (!clear_of_edges(p, drift, r, wide_low, wide_high))
            return false;
    }
    return true;
}

// The run's points for the area; which ones this dig follows step by step.
void area_begin(terrain_dig_run* run, dig_area& a, int ix, int iz, float amount, const float (&share)[4][4],
                int race_clock)
{
    terrain* t = run->t;
    int n = t->grid_size;
    a.x0 = std::clamp(ix - 2, 0, n - 1), a.x1 = std::clamp(ix + 3, 0, n - 1);
    a.z0 = std::clamp(iz - 2, 0, n - 1), a.z1 = std::clamp(iz + 3, 0, n - 1);
    std::fill(&a.tints[0][0], &a.tints[0][0] + 36, uint16_t(0));
    for (int k = 0; k < 16; k++) {
        a.cell[k][0] = a.column(*t, ix - 1 + k % 4), a.cell[k][1] = a.row(*t, iz - 1 + k / 4);
        a.tints[a.cell[k][1]][a.cell[k][0]] |= uint16_t(1u << k);
    }
    area_deltas(t, a, ix, iz, amount, share);
    // Only points whose fan may move or that take a tint change: a share
    // of 0 tints nothing, and a height that moves only from -0 to +0
    // leaves every light as it was.
    uint64_t needed = a.reached;
    for (int k = 0; k < 16; k++)
        if (share[k / 4][k % 4] > 0)
            needed |= uint64_t(1) << (6 * a.cell[k][1] + a.cell[k][0]);
    size_t index[6][6];
    bool made[6][6];
    for (int v = 0; v <= a.z1 - a.z0; v++)
        for (int u = 0; u <= a.x1 - a.x0; u++)
            if (needed >> (6 * v + u) & 1)
                index[v][u] = point_index(run, u + a.x0, v + a.z0, &made[v][u]);
    terrain_dig_point* fresh[36];
    size_t count = 0;
    for (int v = 0; v <= a.z1 - a.z0; v++)
        for (int u = 0; u <= a.x1 - a.x0; u++) {
            if (!(needed >> (6 * v + u) & 1)) {
                a.point[v][u] = nullptr;
                continue;
            }
            terrain_dig_point* p = &run->points[index[v][u]];
            a.point[v][u] = p;
            if (made[v][u]) {
                fresh[count++] = p;
                p->stepped = true;  // its bytes are as they stand
            }
        }
    shade_remembered(t, std::span<terrain_dig_point* const>(fresh, count));

    int wide_low[3], wide_high[3];
    terrain_light_bounds(wide_low, wide_high);
    // 1 when the point goes on batched, or is followed step by step from
    // its bytes as they stand; 0 when its light must first be worked out.
    // The drift is kept only for points that need the tighter bounds.
    auto batch = [&](terrain_dig_point& p, int u, int v) {
        if (p.stepped) {
            const uint8_t* stored = stored_at(t, p.x, p.z);
            for (int c = 0; c < 3; c++)
                p.residual[c] = int(stored[c]) - int(p.light[c]);
            p.drift = 0;
            p.moved = false;
            p.tight_drift = -1;
        }
        bool reached = a.reached >> (6 * v + u) & 1;
        float dig_drift = -1;
        auto drift = [&] {
            if (dig_drift < 0)
                dig_drift = reached ? area_drift(t, a, u, v) : 0.0f;
            return p.drift + dig_drift;
        };
        if (keeps_clear(a, p, u, v, drift, share, race_clock, wide_low, wide_high)) {
            p.stepped = false;
            if (dig_drift >= 0)
                p.drift += dig_drift;
            else if (reached)
                p.drift = INFINITY;
            p.moved |= reached;
            return true;
        }
        if (p.moved)
            return false;
        uint8_t* stored = stored_at(t, p.x, p.z);
        for (int c = 0; c < 3; c++)
            stored[c] = uint8_t(int(p.light[c]) + p.residual[c]);
        p.stepped = true;
        a.any_stepped = true;
        return true;
    };
    a.any_stepped = false;
    terrain_dig_point* stale[36];
    int stale_at[36][2];
    size_t stale_count = 0;
    for (int v = 0; v <= a.z1 - a.z0; v++)
        for (int u = 0; u <= a.x1 - a.x0; u++)
            if (a.point[v][u] && !batch(*a.point[v][u], u, v)) {
                stale_at[stale_count][0] = u, stale_at[stale_count][1] = v;
                stale[stale_count++] = a.point[v][u];
            }
    shade_now(t, std::span<terrain_dig_point* const>(stale, stale_count));
    for (size_t k = 0; k < stale_count; k++) {
        terrain_dig_point& p = *stale[k];
        p.moved = false;
        p.drift = 0;
        p.tight_drift = -1;
        batch(p, stale_at[k][0], stale_at[k][1]);
    }
}

// Height change of kernel point (i, j), inside the grid: the stepped
// points around keep their residuals as their light changes.
void area_move(terrain* t, dig_area& a, int i, int j, float next, int race_clock)
{
    int n = t->grid_size;
    float& h = t->heights[size_t(j) * size_t(n) + size_t(i)];
    if (!a.any_stepped) {
        h = next;
        return;
    }
    terrain_dig_point* around[9];
    int residual[9][3];
    for (int k = 0; k < 9; k++) {
        terrain_dig_point* p = a.at(*t, i + k % 3 - 1, j + k / 3 - 1);
        around[k] = p && p->stepped ? p : nullptr;
        if (!around[k])
            continue;
        const uint8_t* stored = stored_at(t, p->x, p->z);
        for (int c = 0; c < 3; c++)
            residual[k][c] = int(stored[c]) - int(p->light[c]);
    }
    h = next;
    for (terrain_dig_point* p : around)
        if (p)
            terrain_shade_fan(*t, p->x, p->z, terrain_fan_triangles(*t, p->x, p->z, i, j), &p->fan,
                              std::span<uint8_t, 3>(p->light, 3));
    for (int k = 0; k < 9; k++)
        if (terrain_dig_point* p = around[k])
            terrain_reshade_lit_point(t, p->x, p->z, std::span<const uint8_t, 3>(p->light, 3), 1.0f, residual[k],
                                      race_clock);
}

// The tint of kernel share k.
void area_tint(terrain* t, dig_area& a, int k, float weight, int race_clock)
{
    terrain_dig_point* p = a.point[a.cell[k][1]][a.cell[k][0]];
    if (!p)
        return;
    if (p->stepped) {
        terrain_reshade_lit_point(t, p->x, p->z, std::span<const uint8_t, 3>(p->light, 3), weight, dirt_tint,
                                  race_clock);
        return;
    }
    for (int c = 0; c < 3; c++)
        p->residual[c] += a.change[k][c];
}

} // namespace

terrain_dig_run::terrain_dig_run(terrain* terrain) : t(terrain)
{
    light_memo_check(*t);
    points.swap(spare_points);
    slots.swap(spare_slots);
}

// The points not followed step by step: final light plus final residual.
terrain_dig_run::~terrain_dig_run()
{
    terrain_dig_point* moved[36];
    size_t count = 0;
    auto settle = [&] {
        shade_now(t, std::span<terrain_dig_point* const>(moved, count));
        count = 0;
    };
    for (terrain_dig_point& p : points) {
        if (!p.stepped && p.moved) {
            moved[count++] = &p;
            if (count == 36)
                settle();
        }
    }
    settle();
    for (const terrain_dig_point& p : points) {
        light_memo_keep(*t, p.x, p.z, p.fan, p.light);  // every light is as the heights stand
        if (p.stepped)
            continue;
        uint8_t* stored = stored_at(t, p.x, p.z);
        for (int c = 0; c < 3; c++)
            stored[c] = uint8_t(int(p.light[c]) + p.residual[c]);
    }
    for (const terrain_dig_point& p : points)
        slots[p.slot] = 0;
    points.clear();
    if (spare_slots.size() < slots.size()) {
        spare_points.swap(points);
        spare_slots.swap(slots);
    }
}

void terrain_deform(terrain_dig_run* run, float x, float z, float amount, int race_clock)
{
    if (amount == 0 || !std::isfinite(amount) || !std::isfinite(x) || !std::isfinite(z))
        return;
    terrain* t = run->t;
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
    area_begin(run, a, ix, iz, amount, share, race_clock);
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
            area_tint(t, a, r * 4 + c, share[r][c] / 16, race_clock);
        }
}

void terrain_deform(terrain* t, float x, float z, float amount, int race_clock)
{
    terrain_dig_run run(t);
    terrain_deform(&run, x, z, amount, race_clock);
}
