/*
 * Wheel and body-part contacts with the terrain.
 *
 * Both detectors walk the grid cells within reach of the centre, rows
 * along z outside, and run a kernel over each cell's two triangles; the
 * deepest touch wins (a later one only when strictly deeper). A cell (i, j)
 * is split along the same chessboard diagonal as the height queries use,
 * with the vertices of each triangle ordered so that its normal points up.
 * Heights are read directly with their indices clamped to the grid, so
 * beyond the border the border heights continue.
 *
 * A centre that is not finite, or far outside the field, touches nothing:
 * its cell indices would not fit an int.
 */
#include "bike/collision/terrain_contact.h"

#include "bike/collision/bike_collide.h"
#include "bike/collision/contact_joints.h"
#include "bike/collision/contact_surface.h"
#include "bike/collision/shape_collide.h"
#include "bike/physics/physics_world.h"
#include "track/terrain/materials.h"

#include <cassert>
#include <cmath>

namespace {

constexpr float far_outside = 1e6f;  // feet beyond the field
constexpr float min_normal = 1e-6f;

float grid_height(const terrain& t, int a, int b)
{
    int last = t.grid_size - 1;
    a = a < 0 ? 0 : a > last ? last : a;
    b = b < 0 ? 0 : b > last ? last : b;
    return t.heights[size_t(b) * size_t(t.grid_size) + size_t(a)];
}

int within_reach(const terrain& t, geom_vec c, float reach)
{
    float lo = -far_outside, hi = t.field_size + far_outside;
    return std::isfinite(c.y) && c.x >= lo && c.x <= hi && c.z >= lo && c.z <= hi && reach >= 0 &&
           reach <= far_outside;
}

template <typename kernel_fn>
int terrain_walk(const terrain& t, geom_vec c, float reach, kernel_fn kernel, geom_contact* out)
{
    if (!within_reach(t, c, reach))
        return 0;
    float s = t.spacing;
    int i0 = int(std::floor((c.x - reach) / s)), i1 = int(std::ceil((c.x + reach) / s)) - 1;
    int j0 = int(std::floor((c.z - reach) / s)), j1 = int(std::ceil((c.z + reach) / s)) - 1;
    geom_contact best{};
    geom_triangle kept{};
    for (int j = j0; j <= j1; j++) {
        for (int i = i0; i <= i1; i++) {
            // h[a][b]: the corner (i + a, j + b).
            float h[2][2] = {{grid_height(t, i, j), grid_height(t, i, j + 1)},
                             {grid_height(t, i + 1, j), grid_height(t, i + 1, j + 1)}};
            // A body wholly above the cell's highest corner cannot touch it.
            float top = std::fmax(std::fmax(h[0][0], h[0][1]), std::fmax(h[1][0], h[1][1]));
            if (c.y - reach > top)
                continue;
            auto corner = [&](int a, int b) {
                return geom_vec{float(i + a) * s, h[a][b], float(j + b) * s};
            };
            int m = (i & 1) ^ (j & 1) ^ 1;
            const geom_triangle cell[2] = {
                {corner(0, 0), corner(0, 1), corner(1, m)},
                {corner(1, 1), corner(1, 0), corner(0, 1 - m)},
            };
            for (const geom_triangle& tri : cell) {
                geom_contact touch = kernel(tri, best.depth);
                if (touch.depth > best.depth) {
                    best = touch;
                    kept = tri;
                }
            }
        }
    }
    if (!(best.depth > 0))
        return 0;
    float len = geom_length(best.normal);
    if (len < min_normal) {
        best.normal = geom_cross(kept[1] - kept[0], kept[2] - kept[0]);
        len = geom_length(best.normal);
    }
    best.normal = best.normal * (1.0f / len);
    *out = best;
    return 1;
}

// 1 when a shape whose spheres lie within `bound` of `centre` is wholly
// above every cell its spheres' walks would visit, so that each walk would
// pass over every cell. The foot to spare covers rounding; a shape spread
// over many cells is left to the walks.
int shape_above_ground(const terrain& t, geom_vec centre, float bound)
{
    constexpr int most_corners = 8;  // along each side
    float reach = bound + 1;
    if (!within_reach(t, centre, reach))
        return 0;
    float s = t.spacing;
    int i0 = int(std::floor((centre.x - reach) / s)), i1 = int(std::ceil((centre.x + reach) / s));
    int j0 = int(std::floor((centre.z - reach) / s)), j1 = int(std::ceil((centre.z + reach) / s));
    if (i1 - i0 >= most_corners || j1 - j0 >= most_corners)
        return 0;
    float bottom = centre.y - reach;
    for (int j = j0; j <= j1; j++)
        for (int i = i0; i <= i1; i++)
            if (!(bottom > grid_height(t, i, j)))
                return 0;
    return 1;
}

geom_vec to_vec(const dReal* v) { return {float(v[0]), float(v[1]), float(v[2])}; }

void store(bike_vec3& out, geom_vec v) { out = {v.x, v.y, v.z}; }

int tile_under(const terrain& t, geom_vec p)
{
    int tiles = 1 << t.max_level;
    float top = float(tiles - 1);
    float col = std::fmin(std::fmax(p.x / t.spacing * 0.5f, 0.0f), top);
    float row = std::fmin(std::fmax(p.z / t.spacing * 0.5f, 0.0f), top);
    size_t at = size_t(int(row)) * size_t(tiles) + size_t(int(col));
    assert(at < t.tilemap.size());
    return t.tilemap[at];
}

}  // namespace

int collide_wheel_terrain(const terrain& t, const wheel& w, geom_contact* out)
{
    const dReal* pos = dBodyGetPosition(w.body);
    dVector3 tip;
    dBodyGetRelPointPos(w.body, w.axle[0], w.axle[1], w.axle[2], tip);
    geom_vec C = to_vec(pos);
    geom_vec A{float(tip[0] - pos[0]), float(tip[1] - pos[1]), float(tip[2] - pos[2])};
    float R = w.rim_radius, r = w.tube_radius;
    return terrain_walk(
        t, C, R + r,
        [&](const geom_triangle& tri, float deepest) {
            return geom_torus_triangle_depth(C, A, R, r, tri, deepest);
        },
        out);
}

int collide_sphere_terrain(const terrain& t, geom_vec centre, float radius, geom_contact* out)
{
    return terrain_walk(
        t, centre, radius,
        [&](const geom_triangle& tri, float) { return geom_sphere_triangle_depth(centre, radius, tri); },
        out);
}

int contact_wheel_terrain(const terrain& t, wheel& w, float friction_factor)
{
    geom_contact c;
    if (!collide_wheel_terrain(t, w, &c)) {
        w.contact.depth = 0;
        return 0;
    }
    dVector3 slide, axle;
    dBodyGetPointVel(w.body, c.point.x, c.point.y, c.point.z, slide);
    dBodyVectorToWorld(w.body, w.axle[0], w.axle[1], w.axle[2], axle);
    geom_vec v = to_vec(slide);
    store(w.contact.point, c.point);
    store(w.contact.point_velocity, v);
    store(w.contact.normal, c.normal);
    w.contact.depth = c.depth;

    int tile = tile_under(t, c.point);
    float mu = terrain_friction_at(t, tile, geom_length(v)) * friction_factor;
    dContact contact = contact_wheel_ground(c, w.tube_radius, v, to_vec(axle), mu);
    contact_joint_make(contact, w.body, nullptr, &w.contact.feedback);

    // Rolling resistance against the motion along the ground, growing with
    // the speed up to 1 ft/s.
    geom_vec V = to_vec(dBodyGetLinearVel(w.body));
    geom_vec along = V - c.normal * geom_dot(V, c.normal);
    float speed = geom_length(along);
    float pair[2];
    terrain_roll_resist_at(t, tile, speed, pair);
    float F = pair[0] + (pair[1] - pair[0]) * contact_compression(c.depth, w.tube_radius);
    geom_vec force = along * (speed > 1 ? -F / speed : -F);
    dBodyAddForce(w.body, force.x, force.y, force.z);
    return 1;
}

int shape_collide_terrain(shape& copy, dBodyID body, std::span<const float, 3> position,
                          std::span<const float, 9> rotation, const terrain& t)
{
    geom_vec centre{position[0], position[1], position[2]};
    if (!bike_collide_plain && shape_above_ground(t, centre, copy.bound_radius))
        return 0;
    collide_place_shape(copy, position, rotation);
    int touched = 0;
    for (int k = 0; k < copy.sphere_count; k++) {
        const shape_sphere& s = copy.spheres[k];
        geom_contact c;
        if (!collide_sphere_terrain(t, {s.x, s.y, s.z}, s.radius, &c))
            continue;
        touched = 1;
        if (!body)
            continue;
        dContact contact = contact_shape_ground(c, s.friction);
        contact_joint_make(contact, body, nullptr, nullptr);
    }
    return touched;
}
