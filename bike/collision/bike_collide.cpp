/*
 * Collision drivers. The order of every test is fixed (wheels, then frame,
 * fork upper, fork lower, swingarm, rider; statues in ascending index;
 * bike pairs in the order the race step gives), so that the contact joints
 * reach the world in the same order run after run.
 */
#include "bike/collision/bike_collide.h"

#include "bike/collision/contact_joints.h"
#include "bike/collision/shape_collide.h"
#include "bike/collision/terrain_contact.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/body_pose.h"
#include "bike/rider/rider_pose.h"
#include "track/objects/objgrid.h"
#include "track/objects/statue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr float statue_reach = 6;  // ft around the frame

// A missing shape counts as no touch, so callers pass a bike's optional shapes unchecked.
int shape_on_terrain(shape* s, dBodyID body, const terrain& t)
{
    if (!s)
        return 0;
    body_pose p = body_pose_of(body);
    return shape_collide_terrain(*s, body, p.position, p.rotation, t);
}

double squared_speed(dBodyID body)
{
    const dReal* v = dBodyGetLinearVel(body);
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

// A radius about the frame that holds every wheel and shape of the bike.
double bike_reach(const bike* b)
{
    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    // Indexed by body number, so the order must follow the bike_body_ constants. The two null
    // places are the wheels', whose radius comes from the wheel records below.
    const shape* shapes[bike_body_count] = {b->frame_shape,      nullptr,
                                            nullptr,             b->fork_upper_shape,
                                            b->fork_lower_shape, b->swingarm_shape,
                                            b->rider_shape};
    double reach = 0;
    for (int k = 0; k < bike_body_count; ++k) {
        double r = 0;
        if (k == bike_body_front_wheel || k == bike_body_rear_wheel) {
            const wheel& w = k == bike_body_front_wheel ? b->front_wheel : b->rear_wheel;
            // A wheel counts with the larger of its tyre's outer radius and its shape's bound,
            // because it is tested as a wheel when its bike is the second of a pair and as a shape
            // when its bike is the first.
            r = double(w.rim_radius) + w.tube_radius;
            const shape* s = k == bike_body_front_wheel ? b->front_wheel_shape : b->rear_wheel_shape;
            if (s)
                r = std::max(r, double(s->bound_radius));
        } else if (shapes[k]) {
            r = shapes[k]->bound_radius;
        } else {
            continue;
        }
        const dReal* p = dBodyGetPosition(b->bodies[size_t(k)]);
        // The part's distance from the frame plus its own radius: a part 3 ft away with radius 1
        // makes the reach at least 4.
        double d = std::sqrt((p[0] - f[0]) * (p[0] - f[0]) + (p[1] - f[1]) * (p[1] - f[1]) +
                             (p[2] - f[2]) * (p[2] - f[2]));
        reach = std::max(reach, d + r);
    }
    return reach;
}

// The reach once a step: nothing moves the bodies between the contacts of
// one step. The frame's and rider's places guard against a clock reused.
double bike_reach_at(bike* b, int race_clock)
{
    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    const dReal* r = dBodyGetPosition(b->bodies[bike_body_rider]);
    const std::array<double, 6> places = {f[0], f[1], f[2], r[0], r[1], r[2]};
    bike_reach_memo& m = b->reach_memo;
    // The places are compared exactly. Only the frame and the rider are looked at, so a wheel,
    // fork or swingarm moved alone within the same clock leaves the old reach standing; callers
    // must not do that.
    if (bike_collide_plain || m.race_clock != race_clock || m.places != places)
        m = {race_clock, places, bike_reach(b)};
    return m.reach;
}

// 1 when no part of one bike can reach the other.
int bikes_apart(bike* a, bike* b, int race_clock)
{
    const dReal* p = dBodyGetPosition(a->bodies[bike_body_frame]);
    const dReal* q = dBodyGetPosition(b->bodies[bike_body_frame]);
    double d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                (p[2] - q[2]) * (p[2] - q[2]);
    // Squares are compared to avoid a root. Reaches of 4 and 5 ft give r = 10, so the bikes are
    // apart only when d2 exceeds 100.
    double r = bike_reach_at(a, race_clock) + bike_reach_at(b, race_clock) + 1;  // a foot to spare
    return d2 > r * r;
}

// 1 when a shape of bound radius `bound` at `position` cannot reach any
// wheel or shape of a bike whose parts lie within `reach` of its frame: each
// part's own bounding test would fail. The foot to spare covers rounding.
int shape_out_of_reach(const dReal* frame, double reach, std::span<const float, 3> position, float bound)
{
    double d[3] = {position[0] - frame[0], position[1] - frame[1], position[2] - frame[2]};
    double r = reach + bound + 1;
    // Written as a negated less-than, so a distance of exactly r, or one that is not a number,
    // counts as out of reach. With reach 4 and bound 2, r is 7 ft.
    return !(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < r * r);
}

// Every body's pose, read once for the many tests against one bike.
struct bike_poses {
    std::array<body_pose, bike_body_count> of;
};

bike_poses poses_of(const bike* b)
{
    bike_poses p;
    for (int k = 0; k < bike_body_count; ++k)
        p.of[size_t(k)] = body_pose_of(b->bodies[size_t(k)]);
    return p;
}

int collide_shape_posed(bike* b, const bike_poses& poses, shape& other, dBodyID other_body,
                        std::span<const float, 3> position, std::span<const float, 9> rotation,
                        int repeat);

}  // namespace

void bike_statues_near(float x, float z, float field, std::vector<int>& out)
{
    out.clear();
    // The square of 6 ft either way around (x, z) may straddle cells, so the whole rectangle of
    // cells between its corners is read.
    int c0 = objgrid_cell(x - statue_reach, field), c1 = objgrid_cell(x + statue_reach, field);
    int r0 = objgrid_cell(z - statue_reach, field), r1 = objgrid_cell(z + statue_reach, field);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (int i : objgrid[size_t(r * objgrid_side + c)])
                out.push_back(i);
    // A statue listed in several cells would come up more than once. From a single cell the list
    // goes out as the grid holds it, so its order rests on the grid's own.
    if (c0 != c1 || r0 != r1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

float bike_arcade_grip(float lean)
{
    float a = float(lean / pi);
    // Upright gives 1, pi/8 gives 1 - 0.375 * 0.5 = 0.8125, and pi/4 or more stays at 0.625.
    // Leaning left or right counts alike.
    return 1 - 0.375f * std::fmin(4 * std::fabs(a), 1.0f);
}

int bike_collide_terrain(bike* b)
{
    if (!current_terrain)
        return 0;
    const terrain& t = *current_terrain;
    float friction = 1;
    if (b->option_bits & bike_option_arcade)
        friction = bike_arcade_grip(body_lean_angle(b->bodies[bike_body_frame]));
    // Results are joined with |= rather than ||, so a touch never skips a later test and its
    // joints.
    int touched = contact_wheel_terrain(t, b->front_wheel, friction);
    touched |= contact_wheel_terrain(t, b->rear_wheel, friction);
    touched |= shape_on_terrain(b->frame_shape, b->bodies[bike_body_frame], t);
    // Kept apart from `touched`, because a touch by these parts or the rider marks a mishap while
    // one by the wheels or frame does not.
    int body = shape_on_terrain(b->fork_upper_shape, b->bodies[bike_body_fork_upper], t);
    body |= shape_on_terrain(b->fork_lower_shape, b->bodies[bike_body_fork_lower], t);
    body |= shape_on_terrain(b->swingarm_shape, b->bodies[bike_body_swingarm], t);
    dBodyID rider = b->bodies[bike_body_rider];
    int rider_touch = shape_on_terrain(b->rider_shape, rider, t);
    body |= rider_touch;
    // Element 5 of the library's 3 by 4 row-major rotation is the y component of the body's own y
    // axis, negative when the rider is upside down. The 25 is 5 ft/s squared.
    if (rider_touch && dBodyGetRotation(rider)[5] < 0 && squared_speed(rider) > 25 &&
        b->crash_countdown < 1) {
        // With a list in force this may be a pool thread, so the crash is only noted;
        // bike_collide_take_ahead starts it after making the joints.
        if (contacts_ahead* kept = contact_joints_kept())
            kept->crash = 1;
        else
            bike_start_crash(b);
    }
    // Only a zero is overwritten, so a mishap already recorded keeps its value.
    if (body && b->mishap == 0)
        b->mishap = 1;
    return touched || body;
}

void bike_collide_track(bike* b, int race_clock)
{
    if (!bike_collide_take_ahead(b, race_clock))
        bike_collide_terrain(b);
    if (!current_terrain)
        return;
    // Kept between calls to reuse its storage, so this function must not run on two threads at
    // once.
    static std::vector<int> near;
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    bike_statues_near(float(p[0]), float(p[2]), current_terrain->field_size, near);
    double reach = bike_reach_at(b, race_clock);
    bike_poses poses;
    int posed = 0;
    for (int i : near) {
        if (i < 0 || i >= statues.count)
            continue;
        statue& s = statues[i];
        if (!s.collision)
            continue;
        std::array<float, 3> position = {s.x, s.y, s.z};
        if (!bike_collide_plain && shape_out_of_reach(p, reach, position, s.collision->bound_radius))
            continue;
        // The poses are read at the first statue within reach, so a bike with none nearby skips
        // that work.
        if (!posed) {
            poses = poses_of(b);
            posed = 1;
        }
        std::span<const float, 9> rotation(s.rotation);
        if (collide_shape_posed(b, poses, *s.collision, nullptr, position, rotation, 0))
            s.last_contact_tick = race_clock;
    }
}

int bike_collide_skip(bike*)
{
    return 0;
}

namespace {

int collide_shape_posed(bike* b, const bike_poses& poses, shape& other, dBodyID other_body,
                        std::span<const float, 3> position, std::span<const float, 9> rotation,
                        int repeat)
{
    int touched = collide_shape_wheel(other, other_body, position, rotation, b->front_wheel, repeat);
    touched |= collide_shape_wheel(other, other_body, position, rotation, b->rear_wheel, repeat);
    struct part {
        shape* s;
        int body;
    };
    // The wheel shapes are absent here because this bike's wheels are tested above through their
    // wheel records.
    const part parts[] = {{b->frame_shape, bike_body_frame},
                          {b->fork_upper_shape, bike_body_fork_upper},
                          {b->fork_lower_shape, bike_body_fork_lower},
                          {b->swingarm_shape, bike_body_swingarm}};
    for (const part& p : parts) {
        if (!p.s)
            continue;
        const body_pose& q = poses.of[size_t(p.body)];
        touched |= collide_shape_shape(*p.s, b->bodies[size_t(p.body)], q.position, q.rotation,
                                       other, other_body, position, rotation, repeat);
    }
    if (b->rider_shape) {
        dBodyID rider = b->bodies[bike_body_rider];
        const body_pose& q = poses.of[bike_body_rider];
        if (collide_shape_shape(*b->rider_shape, rider, q.position, q.rotation, other, other_body,
                                position, rotation, repeat)) {
            touched = 1;
            if (b->crash_countdown == 0) {
                const dReal* v = dBodyGetLinearVel(rider);
                double rel[3] = {v[0], v[1], v[2]};
                // Speed is taken relative to the other body. At 30 ft/s into one moving 15 the
                // same way, the square is 225, under the 400 (20 squared) that must be passed;
                // into the static world it is 900 and the rider crashes.
                if (other_body) {
                    const dReal* w = dBodyGetLinearVel(other_body);
                    for (int k = 0; k < 3; ++k)
                        rel[k] -= w[k];
                }
                if (rel[0] * rel[0] + rel[1] * rel[1] + rel[2] * rel[2] > 400)
                    bike_start_crash(b);
            }
        }
    }
    return touched;
}

}  // namespace

int bike_collide_plain = 0;

int bike_collide_shape(bike* b, shape& other, dBodyID other_body,
                       std::span<const float, 3> position, std::span<const float, 9> rotation,
                       int repeat)
{
    return collide_shape_posed(b, poses_of(b), other, other_body, position, rotation, repeat);
}

int bike_collide_object(bike* b, shape& other, dBodyID other_body,
                        std::span<const float, 3> position, std::span<const float, 9> rotation)
{
    return bike_collide_shape(b, other, other_body, position, rotation, 0);
}

int bike_collide_bike(bike* a, bike* b, int race_clock)
{
    if (bikes_apart(a, b, race_clock))
        return 0;
    // Read before the stamps below are set, so it is 0 unless either bike has already touched
    // another at this clock.
    int repeat = a->last_bike_contact == race_clock || b->last_bike_contact == race_clock;
    // Paired place by place with `bodies` below. The wheels come first to keep the fixed test
    // order, so a place here is not a body number and the body must be looked up through `bodies`.
    shape* shapes[bike_body_count] = {a->front_wheel_shape, a->rear_wheel_shape, a->frame_shape,
                                      a->fork_upper_shape,  a->fork_lower_shape, a->swingarm_shape,
                                      a->rider_shape};
    const int bodies[bike_body_count] = {bike_body_front_wheel, bike_body_rear_wheel,
                                         bike_body_frame,       bike_body_fork_upper,
                                         bike_body_fork_lower,  bike_body_swingarm,
                                         bike_body_rider};
    const dReal* frame_b = dBodyGetPosition(b->bodies[bike_body_frame]);
    double reach_b = bike_reach_at(b, race_clock);
    bike_poses poses_b = poses_of(b);
    int touched = 0;
    for (int k = 0; k < bike_body_count; ++k) {
        if (!shapes[k])
            continue;
        dBodyID body = a->bodies[size_t(bodies[k])];
        body_pose p = body_pose_of(body);
        float bound = shapes[k]->bound_radius;
        if (!bike_collide_plain && shape_out_of_reach(frame_b, reach_b, p.position, bound))
            continue;
        touched |= collide_shape_posed(b, poses_b, *shapes[k], body, p.position, p.rotation, repeat);
    }
    if (touched) {
        a->last_bike_contact = b->last_bike_contact = race_clock;
        a->line_ring = {};
        b->line_ring = {};
    }
    return touched;
}

int bike_collide_bike_damped(bike* local, bike* remote, int race_clock)
{
    std::array<std::array<dReal, 3>, bike_body_count> saved;
    for (int k = 0; k < bike_body_count; ++k) {
        dBodyID body = remote->bodies[size_t(k)];
        const dReal* v = dBodyGetLinearVel(body);
        saved[size_t(k)] = {v[0], v[1], v[2]};
        double l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        // Below 0.5 ft/s the velocity stays as it is, which also keeps the division by l away from
        // zero.
        if (l2 >= 0.25) {
            double l = std::sqrt(l2);
            // At 30 ft/s, 15 - 10 leaves 5, so s is 1/6; from 0.5 up to 20 ft/s s is 0 and the
            // body stands still for the test.
            double s = std::fmax(0.0, l * 0.5 - 10) / l;
            dBodySetLinearVel(body, v[0] * s, v[1] * s, v[2] * s);
        }
    }
    int touched = bike_collide_bike(local, remote, race_clock);
    // Every body's linear velocity is put back, so any change made to it during the test is
    // dropped and the remote bike keeps the motion it came with.
    for (int k = 0; k < bike_body_count; ++k)
        dBodySetLinearVel(remote->bodies[size_t(k)], saved[size_t(k)][0], saved[size_t(k)][1],
                          saved[size_t(k)][2]);
    return touched;
}
