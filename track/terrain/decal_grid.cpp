// The decal grid. A coordinate's bucket column is floor(c / field_size * 8)
// limited to 0..7, so boxes beyond the field land in the border buckets.
// A query touching one bucket returns that bucket; a wider one merges the
// buckets into the two scratch arrays in turn.
#include "track/terrain/decal_grid.h"

#include "track/terrain/ground_textures.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int buckets_per_side = 8;

int bucket_of(const terrain& t, float c)
{
    // With field_size 1000, c = 130 gives 1.04 and so bucket 1; -50 floors to -1 and is raised to
    // 0, 1000 gives 8 and is lowered to 7.
    float f = std::floor(c / t.field_size * float(buckets_per_side));
    return int(std::fmin(std::fmax(f, 0.0f), float(buckets_per_side - 1)));  // a NaN lands at 0
}

// A cell index toward zero, kept far from integer overflow.
int cell_of(float c)
{
    return int(std::fmin(std::fmax(c, -1e9f), 1e9f));  // a NaN lands low
}

// Both ends are inclusive; p runs along x and q along z.
struct bucket_range {
    int p0, p1, q0, q1;
};

bucket_range decal_buckets_of(const terrain& t, const decal& d)
{
    float hx, hz;
    decal_half_extents(d, &hx, &hz);
    return {bucket_of(t, d.x - hx), bucket_of(t, d.x + hx), bucket_of(t, d.z - hz),
            bucket_of(t, d.z + hz)};
}

std::vector<int>& bucket(terrain* t, int p, int q)
{
    return t->decal_buckets[size_t(q * buckets_per_side + p)];
}

} // namespace

// Each half side of the turned rectangle is projected onto x and z. Aspect 2 and size 4 give 4 by
// 2 unturned, 2 by 4 after a quarter turn.
void decal_half_extents(const decal& d, float* hx, float* hz)
{
    *hx = std::fabs(d.aspect * d.size * d.cos_angle / 2) + std::fabs(d.size * d.sin_angle / 2);
    *hz = std::fabs(d.aspect * d.size * d.sin_angle / 2) + std::fabs(d.size * d.cos_angle / 2);
}

void decal_flag_ground(terrain* t, int index)
{
    const decal& d = t->decals[size_t(index)];
    float hx, hz;
    decal_half_extents(d, &hx, &hz);
    float s = t->spacing;
    terrain_flag_ground(t, cell_of((d.x - hx) / s), cell_of((d.z - hz) / s), cell_of((d.x + hx) / s),
                        cell_of((d.z + hz) / s));
}

void decal_grid_insert(terrain* t, int index)
{
    decal_flag_ground(t, index);
    bucket_range r = decal_buckets_of(*t, t->decals[size_t(index)]);
    for (int q = r.q0; q <= r.q1; q++)
        for (int p = r.p0; p <= r.p1; p++) {
            std::vector<int>& b = bucket(t, p, q);
            // Inserting at the upper bound keeps the bucket ascending, which the query's set_union
            // relies on.
            b.insert(std::upper_bound(b.begin(), b.end(), index), index);
        }
}

// The buckets are worked out again from the decal's current values, so call this before moving,
// resizing or turning it, or old entries stay behind.
void decal_grid_remove(terrain* t, int index)
{
    decal_flag_ground(t, index);
    bucket_range r = decal_buckets_of(*t, t->decals[size_t(index)]);
    for (int q = r.q0; q <= r.q1; q++)
        for (int p = r.p0; p <= r.p1; p++) {
            std::vector<int>& b = bucket(t, p, q);
            auto it = std::find(b.begin(), b.end(), index);
            if (it != b.end())
                b.erase(it);
        }
}

void decal_grid_rebuild(terrain* t)
{
    // Insertion does not look for duplicates, so old entries have to go first.
    for (std::vector<int>& b : t->decal_buckets)
        b.clear();
    for (int i = 0; i < int(t->decals.size()); i++)
        decal_grid_insert(t, i);
}

// The result is ascending but coarse: decals sharing a bucket with the rectangle, not tested
// against it. It refers to a live bucket or scratch array, so a later query or grid change can
// alter it.
const std::vector<int>& decal_grid_query(terrain* t, float x0, float z0, float x1, float z1)
{
    int p0 = bucket_of(*t, x0), p1 = bucket_of(*t, x1);
    int q0 = bucket_of(*t, z0), q1 = bucket_of(*t, z1);
    if (p0 == p1 && q0 == q1)
        return bucket(t, p0, q0);
    int current = 0;
    t->decal_query[0].clear();
    t->decal_query[1].clear();
    for (int q = q0; q <= q1; q++)
        for (int p = p0; p <= p1; p++) {
            const std::vector<int>& from = t->decal_query[size_t(current)];
            std::vector<int>& into = t->decal_query[size_t(1 - current)];
            into.clear();
            const std::vector<int>& b = bucket(t, p, q);
            // The output may not overlap the inputs, hence two arrays. Merging {1, 4} with {2, 4}
            // gives {1, 2, 4}, so a decal spanning buckets appears once.
            std::set_union(from.begin(), from.end(), b.begin(), b.end(), std::back_inserter(into));
            current = 1 - current;
        }
    return t->decal_query[size_t(current)];
}
