/*
 * The packed bike state, byte by byte (multi-byte numbers little-endian):
 *
 *   0-8    frame position, 24 bits each: x and z over [0, S], y over
 *          [Hmin, Hmin + S] (S the terrain's side, Hmin its lowest height)
 *   9-16   frame quaternion w, x, y, z, 16 bits each over [-1, 1]
 *   17     steering angle over [-pi/4, pi/4]
 *   18     swingarm angle over [-swingarm_limit, 0]
 *   19     fork position over [-fork_travel, 0]
 *   20-25  rider minus frame position, 16 bits each over [-16, 16] ft
 *   26-33  rider quaternion
 *   34-35  front and rear axle angles over [-pi, pi]
 *   36     riding: gear in bits 0-2, bit 3 while dab_blend > 0, throttle
 *          x 15 in bits 4-7; crashed: 7 in bits 0-2, the countdown's
 *          last 127 steps in bits 4-7
 *   37-38  engine RPM over [0, 32768]
 *
 * Quantising clamps to the range and floors, so reading back gives the low
 * end of each step; a non-finite value stores the range's low end. The
 * reader rebuilds the bodies from the frame: each joint's angle turns its
 * body about the joint's rest axis. The old 26-byte form keeps bytes 0-19,
 * has one placement byte for the rider along its slide line, then bytes
 * 34-38.
 */
#include "bike/physics/bike_state.h"

#include "bike/physics/bike_feet.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/physics_world.h"
#include "track/terrain/terrain.h"

#include <cmath>

namespace {

// Turns a live bike into a fixed block of bytes and back. Packing only reads the bike: body poses,
// joint angles, crash countdown and engine speed are each quantised over their own range.
// Unpacking works from the frame outward: the fork, swingarm and wheels hang from it, the rider
// follows, then gear, throttle and blend. Velocities are not stored, so they come from the move
// since the bike's previous positions and orientations. Both directions scale positions by
// current_terrain and agree only when the same terrain is loaded.
constexpr double pi = 3.14159265358979323846;
constexpr double rpm_per_rad_s = 9.549296585513721;
constexpr double rad_s_per_rpm = 0.10471975511965977;
constexpr double max_rpm = 32768;
constexpr double rider_range = 16;
constexpr uint32_t max24 = 16777215, max16 = 65535, max8 = 255;
// No real gear may use this value: state_byte caps gears at 6, so 7 in the low three bits can only
// mean a crash.
constexpr int crashed_gear = 7;

uint32_t quantise(double v, double lo, double hi, uint32_t steps)
{
    // The !(hi > lo) test catches an empty range, such as the zero box without a terrain, before
    // the division below.
    if (!std::isfinite(v) || !(hi > lo) || v <= lo)
        return 0;
    if (v >= hi)
        return steps;
    // Flooring leaves the top code to values at or above hi. A steering angle of 0 comes to 127.5
    // of 255, is stored as 127 and reads back as about -0.0031 rad.
    return uint32_t(std::floor((v - lo) / (hi - lo) * steps));
}

double dequantise(uint32_t stored, double lo, double hi, uint32_t steps)
{
    return lo + double(stored) / steps * (hi - lo);
}

void put(uint8_t* out, uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out[k] = uint8_t(v >> (8 * k));
}

uint32_t get(const uint8_t* in, int bytes)
{
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k)
        v |= uint32_t(in[k]) << (8 * k);
    return v;
}

struct terrain_box {
    double side, low;
};

// Without a terrain the box has no size, so quantise stores 0 for each coordinate and dequantise
// gives 0 back.
terrain_box position_box()
{
    if (!current_terrain)
        return {0, 0};
    return {current_terrain->field_size, current_terrain->min_height};
}

void put_quaternion(uint8_t* out, const dReal* q)
{
    for (int k = 0; k < 4; ++k)
        put(out + 2 * k, quantise(q[k], -1, 1, max16), 2);
}

// The four numbers come back slightly off unit length, as a stored 0 reads as -1/65535.
// dBodySetQuaternion normalises what it is given, so pass the result through it before using it as
// a rotation.
void get_quaternion(const uint8_t* in, dQuaternion q)
{
    for (int k = 0; k < 4; ++k)
        q[k] = dequantise(get(in + 2 * k, 2), -1, 1, max16);
}

int state_byte(const bike* b)
{
    if (b->crash_countdown > 0) {
        // A countdown of 1 gives 0 and 128 gives 15; longer ones are held at 15. A countdown of 60
        // gives 885 / 127 = 6, which apply_state_byte reads as 6 * 127 / 15 + 1 = 51.
        int nibble = (15 * b->crash_countdown - 15) / 127;
        return (nibble > 15 ? 15 : nibble) << 4 | crashed_gear;
    }
    // The cap at 6 keeps a high gear from being read as a crash.
    int gear = b->gear < 0 ? 0 : b->gear > 6 ? 6 : b->gear;
    double t = std::floor(double(b->throttle) * 15);
    // A non-finite throttle is tested before the cast because converting it to int is undefined. A
    // throttle of 0.5 gives 7 and reads back as 7/15.
    int throttle = std::isfinite(t) ? int(std::fmin(std::fmax(t, 0.0), 15.0)) : 0;
    return throttle << 4 | (b->dab_blend > 0 ? 8 : 0) | gear;
}

// The world point of a body's point given in bike coordinates.
void body_point(dBodyID body, const bike_vec3& origin, const double p[3], dVector3 out)
{
    // The origin is the body's rest position in bike coordinates, so the difference is the point
    // in the body's own axes. This relies on those axes matching the bike's at rest.
    dBodyGetRelPointPos(body, p[0] - origin[0], p[1] - origin[1], p[2] - origin[2], out);
}

void set_pose(dBodyID body, const dVector3 p, const dMatrix3 r)
{
    dBodySetPosition(body, p[0], p[1], p[2]);
    dBodySetRotation(body, r);
}

// r = parent rotation x rotation about the axis by the angle.
void turned(dMatrix3 r, const dReal* parent, double ax, double ay, double az, double angle)
{
    dMatrix3 turn;
    dRFromAxisAndAngle(turn, ax, ay, az, angle);
    // With the turn on the right, the axis is read in the parent's coordinates. It need not be
    // unit length, since dRFromAxisAndAngle normalises it.
    dMultiply0_333(r, parent, turn);
}

void unit(double v[3])
{
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

// Steps 3 to 5 and 7: the fork, swingarm and wheels from the frame.
void place_linked_bodies(bike* b, const uint8_t* joints, const uint8_t* axles)
{
    // The order matters: the lower fork is placed from the upper fork, and the wheels from the
    // lower fork and swingarm, so each carrier must have its pose before the body it carries.
    const bike_info& i = b->info;
    dBodyID frame = b->bodies[bike_body_frame];
    const double upper[3] = {i.fork_upper_position[0], i.fork_upper_position[1],
                             i.fork_upper_position[2]};
    // Points from the lower fork to the upper and keeps its length, so its negative is also the
    // rest offset from upper to lower used below.
    double fork_axis[3] = {upper[0] - i.fork_lower_position[0], upper[1] - i.fork_lower_position[1],
                           upper[2] - i.fork_lower_position[2]};
    dVector3 p;
    dMatrix3 r;

    double steer = joints[0] / 255.0 * (pi / 2) - pi / 4;
    body_point(frame, i.frame_position, upper, p);
    turned(r, dBodyGetRotation(frame), fork_axis[0], fork_axis[1], fork_axis[2], steer);
    set_pose(b->bodies[bike_body_fork_upper], p, r);

    double lim = i.swingarm_limit;
    // Byte 255 is the rest angle 0 and byte 0 the full -swingarm_limit.
    double swing = joints[1] / 255.0 * lim - lim;
    dMatrix3 rs;
    dRFromAxisAndAngle(rs, 1, 0, 0, swing);
    // The swingarm turns about its pivot and not its own centre, so the arm from pivot to centre
    // is turned first and the centre found from that.
    double arm[3] = {double(i.swingarm_position[0]) - i.pivot[0],
                     double(i.swingarm_position[1]) - i.pivot[1],
                     double(i.swingarm_position[2]) - i.pivot[2]};
    dVector3 turned_arm;
    dMultiply0_331(turned_arm, rs, arm);
    double arm_point[3] = {i.pivot[0] + turned_arm[0], i.pivot[1] + turned_arm[1],
                           i.pivot[2] + turned_arm[2]};
    body_point(frame, i.frame_position, arm_point, p);
    dMultiply0_333(r, dBodyGetRotation(frame), rs);
    set_pose(b->bodies[bike_body_swingarm], p, r);

    double travel = i.fork_travel;
    // Runs from -fork_travel at byte 0 to 0 at byte 255. As it multiplies the downward direction,
    // a negative value moves the lower fork up toward the upper one.
    double f = joints[2] / 255.0 * travel - travel;
    double down[3] = {-fork_axis[0], -fork_axis[1], -fork_axis[2]};
    unit(down);
    dBodyID fork_upper = b->bodies[bike_body_fork_upper];
    dBodyGetRelPointPos(fork_upper, -fork_axis[0] + f * down[0], -fork_axis[1] + f * down[1],
                        -fork_axis[2] + f * down[2], p);
    set_pose(b->bodies[bike_body_fork_lower], p, dBodyGetRotation(fork_upper));

    struct axle_link {
        int wheel, carrier;
        const bike_vec3& axle;
        const bike_vec3& carrier_rest;
    };
    const axle_link links[2] = {
        {bike_body_front_wheel, bike_body_fork_lower, i.front_axle, i.fork_lower_position},
        {bike_body_rear_wheel, bike_body_swingarm, i.rear_axle, i.swingarm_position},
    };
    // A wheel centre sits at its axle point on the carrier, and the spin is about the carrier's -x
    // axis. Bytes 0 and 255 give -pi and pi, which are the same orientation.
    for (int k = 0; k < 2; ++k) {
        const axle_link& l = links[k];
        double a = axles[k] / 255.0 * (2 * pi) - pi;
        dBodyID carrier = b->bodies[l.carrier];
        double at[3] = {l.axle[0], l.axle[1], l.axle[2]};
        body_point(carrier, l.carrier_rest, at, p);
        turned(r, dBodyGetRotation(carrier), -1, 0, 0, a);
        set_pose(b->bodies[l.wheel], p, r);
    }
}

// The old form has no rider orientation, so the rider takes the frame's. Byte 0 is the start of
// the slide range and 255 its end; the axis is made unit length so that the distance along it is
// true.
void place_rider_v4(bike* b, uint8_t placement)
{
    const bike_info& i = b->info;
    double t = placement / 255.0;
    double d = i.rider_slide_range[0] + t * (double(i.rider_slide_range[1]) - i.rider_slide_range[0]);
    double axis[3] = {i.rider_slide_axis[0], i.rider_slide_axis[1], i.rider_slide_axis[2]};
    unit(axis);
    double at[3] = {i.rider_position[0] + d * axis[0], i.rider_position[1] + d * axis[1],
                    i.rider_position[2] + d * axis[2]};
    dBodyID frame = b->bodies[bike_body_frame];
    dVector3 p;
    body_point(frame, i.frame_position, at, p);
    set_pose(b->bodies[bike_body_rider], p, dBodyGetRotation(frame));
}

// The offset is along world axes, not the frame's, and is added to the frame position just
// restored, so the frame must be placed first.
void place_rider(bike* b, const uint8_t* offset, const uint8_t* quaternion)
{
    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    dBodyID rider = b->bodies[bike_body_rider];
    dBodySetPosition(rider, f[0] + dequantise(get(offset, 2), -rider_range, rider_range, max16),
                     f[1] + dequantise(get(offset + 2, 2), -rider_range, rider_range, max16),
                     f[2] + dequantise(get(offset + 4, 2), -rider_range, rider_range, max16));
    dQuaternion q;
    get_quaternion(quaternion, q);
    dBodySetQuaternion(rider, q);
}

void apply_state_byte(bike* b, uint8_t s)
{
    int dab_flag;
    if ((s & 7) == crashed_gear) {
        // Only the change from riding to crashed places the loose feet; further crashed states
        // leave them to bike_step_loose_points. The countdown must therefore be tested before it
        // is overwritten.
        if (b->crash_countdown == 0)
            bike_place_loose_feet(b);
        b->throttle = 0;
        // The + 1 keeps the countdown above zero even for a stored 0, so the bike stays crashed.
        b->crash_countdown = ((s >> 4) * 127) / 15 + 1;
        dab_flag = 1;
    } else {
        b->crash_countdown = 0;
        b->gear = bike_gear_existing(b, s & 7);
        b->throttle = std::fmin(float(s >> 4) / 15.0f, 1.0f);
        dab_flag = (s >> 3) & 1;
    }
    bike_step_loose_points(b);
    // The blend only rises here, by one physics step for each state applied; a clear flag leaves
    // it as it is.
    if (dab_flag)
        b->dab_blend = float(std::fmin(b->dab_blend + 8 * physics_step_length, 1.0));
}

// Needs n above zero, since t divides. The old places come from previous_positions, so this must
// run before they are overwritten, and the old orientations must be saved before any body is
// moved.
void set_velocities(bike* b, const std::array<std::array<double, 4>, bike_body_count>& before,
                    int n)
{
    double t = n * physics_step_length;
    for (int k = 0; k < bike_body_count; ++k) {
        dBodyID body = b->bodies[k];
        const dReal* p = dBodyGetPosition(body);
        const bike_vec3& q = b->previous_positions[k];
        dBodySetLinearVel(body, (p[0] - q[0]) / t, (p[1] - q[1]) / t, (p[2] - q[2]) / t);
        dQuaternion from = {before[k][0], before[k][1], before[k][2], before[k][3]};
        std::array<double, 3> w = quat_delta_angular_velocity(from, dBodyGetQuaternion(body), t);
        dBodySetAngularVel(body, w[0], w[1], w[2]);
    }
}

using mat3 = std::array<std::array<double, 3>, 3>;  // [column][row]

// Each column is where one body axis points in the world. The formula holds for unit quaternions,
// and q and -q give the same matrix, so their sign does not matter to the velocity.
mat3 quat_to_matrix3(const dReal* q)
{
    double w = q[0], x = q[1], y = q[2], z = q[3];
    return {{{1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y},
             {2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x},
             {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y}}};
}

using vec3 = std::array<double, 3>;

vec3 cross(const vec3& a, const vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const vec3& a, const vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

vec3 scaled(const vec3& a, double s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}

vec3 sum(const vec3& a, const vec3& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

// Axis (unit) and angle of the rotation that takes `from` to `to`.
vec3 rotation_angle_axis_between(const mat3& from, const mat3& to, double* angle)
{
    // Each difference is the path of one axis tip, and it lies at right angles to the rotation
    // axis. The cross product of two of them therefore points along that axis.
    vec3 d[3];
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 3; ++r)
            d[k][size_t(r)] = to[size_t(k)][size_t(r)] - from[size_t(k)][size_t(r)];
    vec3 axis{};
    double best = 0;
    int column = -1;
    // The longest cross product is taken because an axis near the rotation axis hardly moves. For
    // a quarter turn about z the differences are (-1, 1, 0), (-1, -1, 0) and 0, and the first pair
    // gives (0, 0, 2).
    for (int k = 0; k < 3; ++k) {
        vec3 c = cross(d[k], d[(k + 1) % 3]);
        double l = dot(c, c);
        if (l > best) {
            best = l;
            axis = c;
            column = k;
        }
    }
    *angle = 0;
    // No pair spans a plane when the orientations are equal, so the result is no rotation.
    if (column < 0)
        return {0, 0, 0};
    axis = scaled(axis, 1 / std::sqrt(best));
    const vec3& old = from[size_t(column)];
    const vec3& change = d[column];
    // Dropping the part along the axis leaves the arm that really turns. If the change runs
    // against axis x arm, the axis is flipped, so the angle can stay between 0 and pi.
    vec3 projected = sum(old, scaled(axis, -dot(old, axis)));
    if (dot(cross(axis, projected), change) < 0)
        axis = scaled(axis, -1);
    vec3 moved = sum(projected, change);
    double lp = std::sqrt(dot(projected, projected)), lm = std::sqrt(dot(moved, moved));
    if (!(lp > 0) || !(lm > 0))
        return {0, 0, 0};
    // Rounding can push the cosine just past 1, where acos would give NaN, hence the clamp on the
    // next line.
    double c = dot(projected, moved) / (lp * lm);
    *angle = std::acos(std::fmin(std::fmax(c, -1.0), 1.0));
    return axis;
}

}  // namespace

std::array<double, 3> quat_delta_angular_velocity(const dQuaternion from, const dQuaternion to,
                                                  double h)
{
    double angle = 0;
    vec3 axis = rotation_angle_axis_between(quat_to_matrix3(from), quat_to_matrix3(to), &angle);
    // The vector is in world axes, as dBodySetAngularVel expects; h must not be zero.
    return scaled(axis, angle / h);
}

void bike_pack_state(const bike* b, std::span<uint8_t, packed_bike_state_size> out)
{
    terrain_box box = position_box();
    dBodyID frame = b->bodies[bike_body_frame];
    dBodyID rider = b->bodies[bike_body_rider];
    const dReal* f = dBodyGetPosition(frame);
    uint8_t* o = out.data();
    put(o + 0, quantise(f[0], 0, box.side, max24), 3);
    put(o + 3, quantise(f[1], box.low, box.low + box.side, max24), 3);
    put(o + 6, quantise(f[2], 0, box.side, max24), 3);
    put_quaternion(o + 9, dBodyGetQuaternion(frame));

    const bike_info& i = b->info;
    o[17] = uint8_t(quantise(dJointGetHingeAngle(b->joints[bike_joint_steering]), -pi / 4, pi / 4,
                             max8));
    o[18] = uint8_t(quantise(dJointGetHingeAngle(b->joints[bike_joint_swingarm_pivot]),
                             -double(i.swingarm_limit), 0, max8));
    o[19] = uint8_t(quantise(dJointGetSliderPosition(b->joints[bike_joint_fork_slide]),
                             -double(i.fork_travel), 0, max8));

    const dReal* r = dBodyGetPosition(rider);
    // A rider more than 16 ft from the frame along an axis is stored at the limit.
    for (int k = 0; k < 3; ++k)
        put(o + 20 + 2 * k, quantise(r[k] - f[k], -rider_range, rider_range, max16), 2);
    put_quaternion(o + 26, dBodyGetQuaternion(rider));

    o[34] = uint8_t(quantise(dJointGetHingeAngle(b->joints[bike_joint_front_axle]), -pi, pi, max8));
    o[35] = uint8_t(quantise(dJointGetHingeAngle(b->joints[bike_joint_rear_axle]), -pi, pi, max8));
    o[36] = uint8_t(state_byte(b));
    // 3000 RPM is stored as 5999 and reads back as about 2999.5.
    put(o + 37, quantise(b->engine_speed * rpm_per_rad_s, 0, max_rpm, max16), 2);
}

void bike_unpack_state(bike* b, std::span<const uint8_t> in, int version, int n, int race_clock)
{
    int v4 = version == 4;
    // Input that is too short leaves the bike untouched; extra bytes are ignored.
    if (in.size() < size_t(v4 ? packed_bike_state_v4_size : packed_bike_state_size))
        return;
    const uint8_t* s = in.data();
    std::array<std::array<double, 4>, bike_body_count> before{};
    // Taken before the frame moves below, as the bodies hold the only copy of the old
    // orientations.
    if (race_clock > 0)
        for (int k = 0; k < bike_body_count; ++k) {
            const dReal* q = dBodyGetQuaternion(b->bodies[k]);
            before[size_t(k)] = {q[0], q[1], q[2], q[3]};
        }

    terrain_box box = position_box();
    dBodyID frame = b->bodies[bike_body_frame];
    dBodySetPosition(frame, dequantise(get(s, 3), 0, box.side, max24),
                     dequantise(get(s + 3, 3), box.low, box.low + box.side, max24),
                     dequantise(get(s + 6, 3), 0, box.side, max24));
    dQuaternion q;
    get_quaternion(s + 9, q);
    dBodySetQuaternion(frame, q);

    // In the old form the two axle bytes follow the rider's placement byte at 20, and the last
    // three bytes start at 23.
    place_linked_bodies(b, s + 17, v4 ? s + 21 : s + 34);
    if (v4)
        place_rider_v4(b, s[20]);
    else
        place_rider(b, s + 20, s + 26);

    const uint8_t* tail = v4 ? s + 23 : s + 36;
    apply_state_byte(b, tail[0]);
    b->engine_speed = float(get(tail + 1, 2) / double(max16) * max_rpm * rad_s_per_rpm);

    // Without a known step count or a running clock the bodies keep the velocities they had.
    if (n > 0 && race_clock > 0)
        set_velocities(b, before, n);
    // Must come after set_velocities; these are the starting points for the next state's
    // velocities.
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* p = dBodyGetPosition(b->bodies[k]);
        b->previous_positions[size_t(k)] = {float(p[0]), float(p[1]), float(p[2])};
    }
}
