/*
 * Whole-bike moves: the rest pose, translation and rotation for race
 * set-up, enabling and disabling for riders driven from outside, and the
 * extrapolation of a remote rider from its last received state.
 *
 * The rider joint is re-attached with the rider already in its seat, and
 * its anchor and axes are set again afterwards: attaching recomputes them
 * from the bodies' current poses, and a detached joint has no pose to keep.
 */
#include "bike/physics/bike.h"

#include "bike/physics/physics_world.h"
#include "track/terrain/terrain.h"

namespace {

// The rider joint's anchor lies 50 ft ahead of the seat, so that turning
// about axis 2 moves the rider almost straight up and down.
constexpr double rider_anchor_ahead = -50;

// Each dVector3 in ODE holds four reals, the last one padding, so the loop runs to 4 and leaves
// nothing uninitialised.
void clear_feedback(dJointFeedback& f)
{
    for (int k = 0; k < 4; ++k) {
        f.f1[k] = f.t1[k] = f.f2[k] = f.t2[k] = 0;
    }
}

// Bike points are measured from the model's origin, while ODE wants them relative to the body, so
// the frame's rest position is subtracted first. With the bike at rest the two cancel and the
// point comes back unchanged.
void frame_point(const bike* b, const bike_vec3& bike_point, dVector3 out)
{
    const bike_vec3& f = b->info.frame_position;
    dBodyGetRelPointPos(b->bodies[bike_body_frame], double(bike_point[0]) - f[0],
                        double(bike_point[1]) - f[1], double(bike_point[2]) - f[2], out);
}

// These copies are the base that bike_extrapolate adds its offset to.
void store_previous_positions(bike* b)
{
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* p = dBodyGetPosition(b->bodies[k]);
        b->previous_positions[k] = {float(p[0]), float(p[1]), float(p[2])};
    }
}

}  // namespace

// The result refers into the info record itself, so it lives only as long as that record. Every
// index without a case of its own gives the frame's position.
const bike_vec3& bike_rest_position(const bike_info& i, int body)
{
    switch (body) {
    case bike_body_front_wheel: return i.front_axle;
    case bike_body_rear_wheel: return i.rear_axle;
    case bike_body_fork_upper: return i.fork_upper_position;
    case bike_body_fork_lower: return i.fork_lower_position;
    case bike_body_swingarm: return i.swingarm_position;
    case bike_body_rider: return i.rider_position;
    default: return i.frame_position;
    }
}

// Rest positions are used directly as world positions, so the bike ends up around the world's
// origin, unturned and without speed. bike_rotate relies on this state.
void bike_place_at_rest(bike* b)
{
    dMatrix3 identity;
    dRFromAxisAndAngle(identity, 0, 1, 0, 0);
    for (int k = 0; k < bike_body_count; ++k) {
        const bike_vec3& p = bike_rest_position(b->info, k);
        dBodySetPosition(b->bodies[k], p[0], p[1], p[2]);
        dBodySetRotation(b->bodies[k], identity);
        dBodySetLinearVel(b->bodies[k], 0, 0, 0);
        dBodySetAngularVel(b->bodies[k], 0, 0, 0);
    }
}

void bike_seat_rider(bike* b)
{
    dBodyID frame = b->bodies[bike_body_frame];
    dBodyID rider = b->bodies[bike_body_rider];
    dVector3 seat;
    frame_point(b, b->info.rider_position, seat);
    dBodySetPosition(rider, seat[0], seat[1], seat[2]);
    dBodySetRotation(rider, dBodyGetRotation(frame));

    dJointID j = b->joints[bike_joint_rider];
    // The rider is body 1 and the frame body 2, so ODE keeps axis 1 with the rider and axis 2 with
    // the frame.
    dJointAttach(j, rider, frame);
    // Forward is negative z. On a 50 ft radius, a rise of 1 ft pulls the rider forward by only
    // about 0.01 ft.
    bike_vec3 anchor_point = {0, b->info.rider_position[1], float(rider_anchor_ahead)};
    dVector3 anchor, axis1, axis2;
    frame_point(b, anchor_point, anchor);
    dBodyVectorToWorld(frame, 0, 1, 1, axis1);
    dBodyVectorToWorld(frame, 1, 0, 0, axis2);
    dJointSetHinge2Anchor(j, anchor[0], anchor[1], anchor[2]);
    dJointSetHinge2Axes(j, axis1, axis2);
}

// Clears the state of a run but leaves options, handling, set-up and body masses as they were, so
// a bike can be reset without applying its set-up again.
void bike_reset_pose(bike* b)
{
    bike_place_at_rest(b);

    b->gates_passed = 0;
    b->gear = 0;
    // With 0 as the last request, the first shift up or down after a reset is accepted.
    b->last_shift = 0;
    array_clear(b->gate_ticks);
    for (growable_array<line_point>& path : b->recorded_paths)
        array_clear(path);
    array_clear(b->robot_path);
    b->robot_stretch = b->robot_path_index = b->robot_last_advance_tick = 0;
    b->robot_stuck_countdown = b->personality = 0;
    b->robot_start_timer = b->robot_previous_throttle = 0;
    // A tick far in the past, because 0 would look recent at the start of a race.
    b->robot_last_grip_limit_tick = -1000000;
    b->line_ring = {};
    b->crash_bits = 0;

    b->throttle = b->clutch = b->front_brake = b->rear_brake = 0;
    b->steer = b->dab = b->dab_blend = b->back_up = b->lean = 0;
    b->clutch_angle = 0;
    b->engine_speed = 0;

    b->last_bike_contact = -1;
    b->landing_factor = 1;
    b->crash_countdown = 0;
    b->mishap = 0;
    b->finished = 0;
    b->rider_velocity_ring = {};

    bike_seat_rider(b);
    // Must follow the seating, so that the rider's stored position is the one in the seat.
    store_previous_positions(b);
    // ODE rewrites joint feedback only during a world step; until then the forces of the old pose
    // would still be readable.
    for (dJointFeedback& f : b->joint_feedback)
        clear_feedback(f);
}

void bike_translate(bike* b, double dx, double dy, double dz)
{
    for (dBodyID body : b->bodies) {
        const dReal* p = dBodyGetPosition(body);
        dBodySetPosition(body, p[0] + dx, p[1] + dy, p[2] + dz);
    }
}

// Turns the positions about the world's origin but replaces each body's rotation instead of adding
// to it. It therefore expects the rest pose, and any translation has to come afterwards.
void bike_rotate(bike* b, double x, double y, double z, double angle)
{
    dMatrix3 r;
    dRFromAxisAndAngle(r, x, y, z, angle);
    for (dBodyID body : b->bodies) {
        const dReal* p = dBodyGetPosition(body);
        // p points at the body's own position, so the product needs separate storage: all three
        // old coordinates are read for each new one.
        dVector3 q;
        dMultiply0_331(q, r, p);
        dBodySetRotation(body, r);
        dBodySetPosition(body, q[0], q[1], q[2]);
    }
}

// All bodies go together, since ODE wakes a disabled body that is joined to an enabled one.
// Velocities stay stored, so bike_extrapolate can still read the frame's.
void bike_disable_bodies(bike* b)
{
    for (dBodyID body : b->bodies)
        dBodyDisable(body);
}

void bike_enable_bodies(bike* b)
{
    for (dBodyID body : b->bodies)
        dBodyEnable(body);
}

// Starts from previous_positions and not from the current poses, so calling it again with a larger
// n does not add up the earlier moves. One offset, from the frame's velocity, serves all bodies,
// which keeps the bike's shape; rotations stay as they are.
void bike_extrapolate(bike* b, int n)
{
    dBodyID frame = b->bodies[bike_body_frame];
    const dReal* v = dBodyGetLinearVel(frame);
    double t = n * physics_step_length;
    double d[3] = {v[0] * t, v[1] * t, v[2] * t};
    dVector3 down;
    // Points from the rear axle to the bottom of the rim along the frame's own down direction, so
    // it tilts with the bike.
    dBodyVectorToWorld(frame, 0, -double(b->rear_wheel.rim_radius), 0, down);
    const bike_vec3& rear = b->previous_positions[bike_body_rear_wheel];
    double test[3] = {rear[0] + d[0] + down[0], rear[1] + d[1] + down[1], rear[2] + d[2] + down[2]};
    if (current_terrain) {
        double ground = terrain_height_at(*current_terrain, float(test[0]), float(test[2]));
        // Only ever lifts, so a bike in the air keeps its height. With the rim's bottom at 9.8 and
        // the ground at 10, every body rises by 0.2.
        if (ground > test[1])
            d[1] += ground - test[1];
    }
    for (int k = 0; k < bike_body_count; ++k) {
        const bike_vec3& p = b->previous_positions[k];
        dBodySetPosition(b->bodies[k], p[0] + d[0], p[1] + d[1], p[2] + d[2]);
    }
}
