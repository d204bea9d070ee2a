/*
 * Sphere-set collisions.
 *
 * A touching pair of spheres gets the weaker of the two springs, dampers
 * and frictions. Values come from ".shp" files that tracks bring along: a
 * negative one counts as 0, and a pair with no spring and no damper makes
 * no joint (its soft CFM would be infinite). A wheel meets a shape as a
 * tube: each sphere is tested against a proxy sphere of the tube's radius
 * on the rim point nearest to it.
 */
#include "bike/collision/shape_collide.h"

#include "bike/collision/bike_collide.h"
#include "bike/collision/contact_joints.h"
#include "bike/collision/contact_surface.h"
#include "bike/collision/geometry.h"
#include "bike/physics/physics_world.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr float max_push = 1000;  // lbf, bike against bike in a repeat
// These three describe the proxy sphere that stands for the tyre. As a pair takes the weaker
// value, they act as upper limits: a shape sphere with spring 40000 still meets the wheel with
// 25000.
constexpr float tyre_friction = 1;
constexpr float tyre_spring = 25000;
constexpr float tyre_damper = 2500;

geom_vec centre_of(const shape_sphere& s) { return {s.x, s.y, s.z}; }

geom_vec point_velocity(dBodyID body, geom_vec p)
{
    // The static world never moves, so a missing body yields zero and the closing speed can be
    // computed alike for every pair.
    if (!body)
        return {0, 0, 0};
    dVector3 v;
    dBodyGetPointVel(body, p.x, p.y, p.z, v);
    return {float(v[0]), float(v[1]), float(v[2])};
}

// One negative input is enough to give 0: for -5 and 300 the minimum is -5, which is then raised
// to 0.
float weaker(float a, float b) { return std::max(std::min(a, b), 0.0f); }

void push(dBodyID body, geom_vec force, geom_vec at)
{
    // Each side is checked by itself, so a moving body is still pushed when its partner is static
    // or disabled.
    if (body && dBodyIsEnabled(body))
        dBodyAddForceAtPos(body, force.x, force.y, force.z, at.x, at.y, at.z);
}

float squared_distance(std::span<const float, 3> a, std::span<const float, 3> b)
{
    geom_vec d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return geom_dot(d, d);
}

// The radius about `position` that holds every placed sphere of the copy.
float placed_reach(const shape& copy, std::span<const float, 3> position)
{
    float reach = 0;
    for (int k = 0; k < copy.sphere_count; k++) {
        const shape_sphere& s = copy.spheres[k];
        geom_vec d{s.x - position[0], s.y - position[1], s.z - position[2]};
        // The sphere's far side counts, not just its centre: a centre 3 ft away with radius 2
        // gives 5. The spheres must already be placed, and an empty copy gives 0.
        reach = std::max(reach, geom_length(d) + s.radius);
    }
    return reach;
}

// The two below are kept out of line: most calls of collide_shape_shape and
// collide_shape_wheel end at their bounding test, which then stays cheap.
[[gnu::noinline]] int shapes_touch(shape& a, dBodyID body_a, std::span<const float, 3> position_a,
                                   std::span<const float, 9> rotation_a, shape& b, dBodyID body_b,
                                   std::span<const float, 3> position_b,
                                   std::span<const float, 9> rotation_b, int repeat)
{
    // Both copies must be placed before the reach is measured or any pair tested, since those
    // steps read world centres.
    collide_place_shape(a, position_a, rotation_a);
    collide_place_shape(b, position_b, rotation_b);
    // A sphere of A that reaches no sphere of B skips them all; the foot to
    // spare covers rounding.
    float reach_b = placed_reach(b, position_b) + 1;
    int touched = 0;
    for (int i = 0; i < a.sphere_count; i++) {
        const shape_sphere& s = a.spheres[i];
        geom_vec d{s.x - position_b[0], s.y - position_b[1], s.z - position_b[2]};
        float r = s.radius + reach_b;
        // Squares are compared to avoid a root. bike_collide_plain turns this shortcut off, so
        // every pair is tested.
        if (!bike_collide_plain && !(geom_dot(d, d) < r * r))
            continue;
        // There is no early exit after a touch, because each touching pair adds its own joint or
        // push.
        for (int j = 0; j < b.sphere_count; j++)
            touched |=
                collide_sphere_sphere(a.spheres[i], body_a, b.spheres[j], body_b, repeat, nullptr);
    }
    return touched;
}

[[gnu::noinline]] int wheel_touches(shape& copy, dBodyID body, std::span<const float, 3> position,
                                    std::span<const float, 9> rotation, wheel& w, int repeat)
{
    const dReal* pos = dBodyGetPosition(w.body);
    dVector3 tip;
    dBodyGetRelPointPos(w.body, w.axle[0], w.axle[1], w.axle[2], tip);
    geom_vec C{float(pos[0]), float(pos[1]), float(pos[2])};
    // World position of the axle point minus the body's position leaves the axle's direction in
    // world axes. Its length does not matter to the circle search, but it must not be zero.
    geom_vec A{float(tip[0] - pos[0]), float(tip[1] - pos[1]), float(tip[2] - pos[2])};
    collide_place_shape(copy, position, rotation);

    int touched = 0;
    wheel_contact kept{}, record;
    for (int k = 0; k < copy.sphere_count; k++) {
        const shape_sphere& s = copy.spheres[k];
        geom_vec q = geom_closest_on_circle(C, A, w.rim_radius, centre_of(s));
        // The tyre goes in as sphere A below, so the recorded velocity is that of the wheel body.
        shape_sphere tyre{q.x, q.y, q.z, w.tube_radius, tyre_friction, tyre_spring, tyre_damper};
        record = {};
        if (!collide_sphere_sphere(tyre, w.body, s, body, repeat, &record))
            continue;
        touched = 1;
        if (record.depth > kept.depth)
            kept = record;
    }
    // A depth other than 0 means the wheel already has a contact, from the ground or an earlier
    // shape, and that one stays. The terrain pass resets the depth to 0 when off the ground, so it
    // has to run first for this test to be current.
    if (kept.depth > 0 && w.contact.depth == 0)
        w.contact = kept;
    return touched;
}

}  // namespace

void collide_place_shape(shape& copy, std::span<const float, 3> position,
                         std::span<const float, 9> rotation)
{
    // The loop indexes the master's spheres by the copy's count, so the counts must agree. A
    // master itself cannot be placed, as its own master is null.
    assert(copy.master && copy.master->sphere_count == copy.sphere_count);
    const auto& r = rotation;
    for (int k = 0; k < copy.sphere_count; k++) {
        const shape_sphere& local = copy.master->spheres[k];
        shape_sphere& world = copy.spheres[k];
        // Centres are computed afresh from the master each time, so repeated placing does not
        // build up rounding errors. Radius and spring values in the copy are left alone.
        world.x = r[0] * local.x + r[1] * local.y + r[2] * local.z + position[0];
        world.y = r[3] * local.x + r[4] * local.y + r[5] * local.z + position[1];
        world.z = r[6] * local.x + r[7] * local.y + r[8] * local.z + position[2];
    }
}

collide_spring collide_pair_spring(const shape_sphere& a, const shape_sphere& b)
{
    // Each value is picked separately: spring 1000 with damper 500 against spring 4000 with damper
    // 100 gives 1000 and 100.
    return {weaker(a.spring, b.spring), weaker(a.damper, b.damper), weaker(a.friction, b.friction)};
}

int collide_sphere_sphere(const shape_sphere& a, dBodyID body_a, const shape_sphere& b,
                          dBodyID body_b, int repeat, wheel_contact* record)
{
    geom_vec d = centre_of(b) - centre_of(a);
    float reach = a.radius + b.radius;
    // Spheres that just meet do not count as touching, and the negated test also rejects a NaN
    // distance.
    if (!(geom_dot(d, d) < reach * reach))
        return 0;
    // Two static shapes can only report the touch; the record is left unwritten.
    if (!body_a && !body_b)
        return 1;

    float dist = geom_length(d);
    float depth = reach - dist;
    // Coincident centres have no line between them: push straight up.
    geom_vec n = dist > 0 ? d * (1.0f / dist) : geom_vec{0, 1, 0};
    // The point lies midway through the overlap. With radii 2 and 1 and centres 2.5 apart, depth
    // is 0.5 and the point sits 1.75 from A's centre, between B's surface at 1.5 and A's at 2.
    geom_vec P = dist > 0 ? centre_of(a) + d * ((a.radius - depth * 0.5f) / dist) : centre_of(a);

    // Filled before the spring check, so a pair too soft for a joint still reports its touch.
    if (record) {
        *record = {};
        geom_vec v = point_velocity(body_a, P);
        const float values[] = {P.x, P.y, P.z, v.x, v.y, v.z, n.x, n.y, n.z};
        std::copy(values, values + 3, record->point.begin());
        std::copy(values + 3, values + 6, record->point_velocity.begin());
        std::copy(values + 6, values + 9, record->normal.begin());
        record->depth = depth;
    }

    collide_spring pair = collide_pair_spring(a, b);
    if (!(contact_step * pair.kp + pair.kd > 0))
        return 1;

    if (!repeat) {
        dContact contact{};
        contact.surface.mode = contact_mode;
        contact.surface.mu = pair.mu;
        contact_set_spring(contact.surface, pair.kp, pair.kd);
        contact.geom.pos[0] = P.x;
        contact.geom.pos[1] = P.y;
        contact.geom.pos[2] = P.z;
        contact.geom.normal[0] = n.x;
        contact.geom.normal[1] = n.y;
        contact.geom.normal[2] = n.z;
        contact.geom.depth = depth;
        // ODE expects the normal to point into the first body. Here it runs from A to B, hence B
        // comes first.
        contact_joint_make(contact, body_b, body_a, nullptr);
        return 1;
    }

    geom_vec closing = point_velocity(body_a, P) - point_velocity(body_b, P);
    // Closing speed is positive while the spheres approach, so damping adds to the spring. Spring
    // 2000 at depth 0.1 with damper 100 at 3 ft/s gives 200 + 300 = 500; spring 25000 at that
    // depth alone would give 2500 and is cut to 1000.
    float W = std::clamp(pair.kp * depth + pair.kd * geom_dot(closing, n), -max_push, max_push);
    push(body_b, n * W, P);
    push(body_a, n * -W, P);
    return 1;
}

int collide_shape_shape(shape& a, dBodyID body_a, std::span<const float, 3> position_a,
                        std::span<const float, 9> rotation_a, shape& b, dBodyID body_b,
                        std::span<const float, 3> position_b, std::span<const float, 9> rotation_b,
                        int repeat)
{
    float reach = a.bound_radius + b.bound_radius;
    // Runs before any sphere is placed, so after a miss the copies still hold their earlier world
    // centres. Each bound radius must cover all its spheres about the position, or touches are
    // lost.
    if (!(squared_distance(position_a, position_b) < reach * reach))
        return 0;
    return shapes_touch(a, body_a, position_a, rotation_a, b, body_b, position_b, rotation_b,
                        repeat);
}

int collide_shape_wheel(shape& copy, dBodyID body, std::span<const float, 3> position,
                        std::span<const float, 9> rotation, wheel& w, int repeat)
{
    const dReal* pos = dBodyGetPosition(w.body);
    const float centre[3] = {float(pos[0]), float(pos[1]), float(pos[2])};
    // Rim plus tube is the farthest any part of the tyre gets from the wheel's centre, so the
    // wheel is bounded by a sphere whatever way its axle points.
    float reach = w.tube_radius + w.rim_radius + copy.bound_radius;
    if (!(squared_distance(centre, position) < reach * reach))
        return 0;
    return wheel_touches(copy, body, position, rotation, w, repeat);
}
