/*
 * Rider pose. The rider is one rigid body on the frame; arms, legs and
 * head are derived here from the bodies and never simulated. Body points
 * are given in the named body's own axes (x along the axles, y up, +z
 * rearwards). The foot targets serve the physics (crash feet, packed
 * state) as well as the drawing; the limb and head poses serve the drawing
 * only and take the rider's frame as an argument, so the drawing may show
 * a tilted rider without writing the body.
 *
 * Every answer is finite: a lean with a vertical forward axis is 0, and a
 * limb whose geometry leaves the joint undefined gets a definite one.
 */
#include "bike/rider/rider_pose.h"

#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

using vec = rider_vec;

vec operator+(const vec& a, const vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
vec operator-(const vec& a, const vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
vec operator*(const vec& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float dot(const vec& a, const vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
vec cross(const vec& a, const vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float length(const vec& a) { return std::sqrt(dot(a, a)); }
// A zero vector stays zero instead of becoming NaN, which the bone helpers rely on for degenerate
// limbs.
vec unit(const vec& a)
{
    float l = length(a);
    return l > 0 ? a * (1 / l) : vec{0, 0, 0};
}
// A NaN comes out as lo, because fmax and fmin return their other operand; std::clamp would pass
// it on.
float clampf(float x, float lo, float hi) { return std::fmin(std::fmax(x, lo), hi); }

vec to_vec(const dReal* v) { return {float(v[0]), float(v[1]), float(v[2])}; }
vec to_vec(const float* v) { return {v[0], v[1], v[2]}; }
void store(float out[3], const vec& v)
{
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
}

vec body_point(dBodyID body, const vec& p)
{
    dVector3 w;
    dBodyGetRelPointPos(body, p[0], p[1], p[2], w);
    return to_vec(w);
}

// A point and a direction of a frame given as position and rotation.
vec frame_point(const rider_frame& f, const vec& p)
{
    const auto& r = f.rotation;
    return {f.position[0] + r[0] * p[0] + r[1] * p[1] + r[2] * p[2],
            f.position[1] + r[3] * p[0] + r[4] * p[1] + r[5] * p[2],
            f.position[2] + r[6] * p[0] + r[7] * p[1] + r[8] * p[2]};
}
vec frame_vector(const rider_frame& f, const vec& v)
{
    const auto& r = f.rotation;
    return {r[0] * v[0] + r[1] * v[1] + r[2] * v[2], r[3] * v[0] + r[4] * v[1] + r[5] * v[2],
            r[6] * v[0] + r[7] * v[1] + r[8] * v[2]};
}
vec frame_axis(const rider_frame& f, int k)
{
    return {f.rotation[size_t(k)], f.rotation[size_t(3 + k)], f.rotation[size_t(6 + k)]};
}

// Writes the three axes one after another, so each row of the stored matrix is an axis. The head
// pose stores its axes as columns instead.
void set_bone(float joints[9][3], float rotations[9][9], int bone, const vec& joint, const vec& x,
              const vec& y, const vec& z)
{
    store(joints[bone], joint);
    store(rotations[bone], x);
    store(rotations[bone] + 3, y);
    store(rotations[bone] + 6, z);
}

// Lays x along the bone a and turns y as near to r as it can be while square to x. If a and r are
// parallel, y and z come out zero.
void upper_arm_bone(float joints[9][3], float rotations[9][9], int bone, const vec& joint,
                    const vec& a, const vec& r)
{
    vec x = unit(a), z = unit(cross(x, r));
    set_bone(joints, rotations, bone, joint, x, cross(z, x), z);
}

// Like upper_arm_bone, but here z is the axis turned toward r.
void forearm_bone(float joints[9][3], float rotations[9][9], int bone, const vec& joint,
                  const vec& a, const vec& r)
{
    vec x = unit(a), y = unit(cross(r, x));
    set_bone(joints, rotations, bone, joint, x, y, cross(x, y));
}

// Here y runs along the bone and x is the axis turned toward r.
void leg_bone(float joints[9][3], float rotations[9][9], int bone, const vec& joint, const vec& a,
              const vec& r)
{
    vec y = unit(a), z = unit(cross(r, y));
    set_bone(joints, rotations, bone, joint, cross(y, z), y, z);
}

vec solve(const vec& root, float a, const vec& end, float b, const vec& pole)
{
    float j[3];
    float s[3] = {root[0], root[1], root[2]}, e[3] = {end[0], end[1], end[2]},
          p[3] = {pole[0], pole[1], pole[2]};
    solve_two_bone(j, s, a, e, b, p);
    return to_vec(j);
}

vec toward(const vec& from, const vec& to, float t)
{
    return from + (to - from) * t;
}

}  // namespace

// Measures the up axis against the horizontal sideways direction. Heading along -z, s is just the
// up axis's x: for -0.5 the result is acos(-0.5) - pi/2, or 30 degrees to the left.
float body_lean_angle(dBodyID body)
{
    const dReal* r = dBodyGetRotation(body);
    double ux = r[1], uz = r[9];         // up axis: column 1
    double fx = -r[2], fz = -r[10];      // forward axis: minus column 2
    double h = std::sqrt(fx * fx + fz * fz);
    // Written negated so that a NaN also gives 0.
    if (!(h >= 1e-6))
        return 0;
    // Rounding can carry s just past 1, where acos would return NaN.
    double s = std::clamp(uz * (fx / h) - ux * (fz / h), -1.0, 1.0);
    return float(std::acos(s) - pi / 2);
}

// The vertical difference counts toward the size but gets no force. A difference of 0.75 ft/s
// gives (0.75 - 0.25) * 0.8, so 0.4 of k; dividing by l makes d a unit vector.
void body_pull_toward(dBodyID body, float k, const float target[3])
{
    const dReal* v = dBodyGetLinearVel(body);
    double d[3] = {v[0] - target[0], v[1] - target[1], v[2] - target[2]};
    double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (!(l2 >= 0.0625))
        return;
    double l = std::sqrt(l2);
    double strength = std::clamp((l - 0.25) * 0.8, 0.0, 1.0) * k / l;
    dBodyAddForce(body, -strength * d[0], 0, -strength * d[2]);
}

// Works in stages, each moving the feet on from the last: the pegs, spread while a crash counts
// down, then the dab, then the loose crash feet. The later stages blend from the earlier result,
// so their order matters.
void rider_contact_targets(const bike* b, float foot_left[3], float* weight_left,
                           float foot_right[3], float* weight_right)
{
    const bike_info& i = b->info;
    dBodyID frame = b->bodies[bike_body_frame];
    dBodyID rider = b->bodies[bike_body_rider];
    int c = b->crash_countdown;
    vec pl = to_vec(i.left_peg.data()), pr = to_vec(i.right_peg.data());
    if (c >= 1) {
        // As the countdown falls from 128 the offsets fade in turn: at 96 the sideways spread is
        // already halved to 0.25 while up and back are still full; at 64 the spread is gone.
        float t = float(std::min(c, 128)) / 128;
        float spread = 0.5f * clampf(2 * (t - 0.5f), 0, 1);
        float up = 1.75f * clampf(2 * t, 0, 1);
        float back = clampf(4 * t / 3, 0, 1);
        pl = pl + vec{-spread, up, back};
        pr = pr + vec{spread, up, back};
    }
    vec fl = body_point(frame, pl), fr = body_point(frame, pr);
    float wl = 0, wr = 0;

    if (b->dab_blend != 0 && c < 128) {
        vec hl = body_point(rider, to_vec(i.left_hip.data()));
        vec hr = body_point(rider, to_vec(i.right_hip.data()));
        vec h = hr - hl;
        float lean = body_lean_angle(frame);
        const dReal* r = dBodyGetRotation(frame);
        vec zf = {float(r[2]), float(r[6]), float(r[10])};
        // Forward speed as a share of 15 ft/s; the frame's z axis points rearwards, hence the
        // minus.
        float g = clampf(-dot(to_vec(dBodyGetLinearVel(frame)), zf) / 15, 0, 1);
        float e = clampf(std::fabs(lean) * 4 / float(pi), 0, 1);
        // How far ahead the foot is set: at full lean share 0.625 ft behind when standing and 2.5
        // ft ahead from 15 ft/s. Upright it is 0.
        float l = (1.25f * g - 0.25f) * e * 2.5f;
        vec ahead = {-zf[0] * l, 0, -zf[2] * l};
        float stay = 1 - b->dab_blend;
        // Near upright, within 0.1 rad, both feet go down; beyond that only the foot on the low
        // side does.
        if (lean > -0.1f) {
            // The foot lands half a hip width outside the hip when upright and level with the hip
            // from 45 degrees of lean.
            vec q = hl + h * (0.5f * e - 0.5f) + ahead;
            float ground = current_terrain ? terrain_height_at(*current_terrain, q[0], q[2]) : 0;
            wl = 1 - clampf((lean + 0.5f) * 2.5f, 0, 1) * stay;
            fl = toward(fl, {q[0], ground + 0.125f, q[2]}, wl);
        }
        if (lean < 0.1f) {
            vec q = hr + h * (0.5f - 0.5f * e) + ahead;
            float ground = current_terrain ? terrain_height_at(*current_terrain, q[0], q[2]) : 0;
            wr = 1 - clampf((lean - 0.5f) * -2.5f, 0, 1) * stay;
            fr = toward(fr, {q[0], ground + 0.125f, q[2]}, wr);
        }
    }
    if (c > 0) {
        // Share of the loose foot in the result: all of it at a countdown of 128, half at 96, and
        // 1/128 from 64 down. The reported weights are 1 throughout.
        float g = clampf(float(2 * c - 128), 1, 128) / 128;
        fl = toward(fl, b->loose_feet[0].position, g);
        fr = toward(fr, b->loose_feet[1].position, g);
        wl = wr = 1;
    }
    store(foot_left, fl);
    store(foot_right, fr);
    if (weight_left)
        *weight_left = wl;
    if (weight_right)
        *weight_right = wr;
}

// By the law of cosines, p is how far along the line from root to end the joint lies and q how far
// off it, toward the pole. With a = b = 1 and the ends 1.2 apart, p = 0.6 and q = 0.8.
void solve_two_bone(float joint[3], const float root[3], float a, const float end[3], float b,
                    const float pole[3])
{
    vec s = to_vec(root), e = to_vec(end), h = to_vec(pole);
    float d = length(e - s);
    // With both ends in one place the line has no direction, so the joint goes straight toward the
    // pole, or stays at the root if the pole is there too.
    if (!(d > 0)) {
        vec toward_pole = h - s;
        store(joint, length(toward_pole) > 0 ? s + unit(toward_pole) * a : s);
        return;
    }
    vec n = (e - s) * (1 / d);
    // The cap keeps a bend: for a = b = 1 and ends 3 apart, l is 1.9 and the joint still stands
    // about 0.31 off the line.
    float l = std::fmin(d, 0.95f * (a + b));
    float p = (l * l + a * a - b * b) / (2 * l);
    float q2 = a * a - p * p;
    vec side = (h - s) - n * dot(h - s, n);
    float side_length = length(side);
    // Lengths that form no triangle, or a pole on the line itself, put the joint on the line.
    float q = q2 > 0 && side_length > 0 ? std::sqrt(q2) : 0;
    vec w = side_length > 0 ? side * (1 / side_length) : vec{0, 0, 0};
    store(joint, s + n * p + w * q);
}

rider_frame rider_body_frame(const bike* b)
{
    dBodyID rider = b->bodies[bike_body_rider];
    rider_frame f;
    f.position = to_vec(dBodyGetPosition(rider));
    const dReal* r = dBodyGetRotation(rider);
    // ODE pads each matrix row to four values; the copy drops the fourth.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            f.rotation[size_t(row * 3 + col)] = float(r[row * 4 + col]);
    return f;
}

// Solves each elbow between shoulder and grip, then builds the bones from the joints. The left
// bones' axis runs toward the shoulder and the right bones' away from it, with the grip reference
// reversed too, so the two sides' calls are not interchangeable.
void rider_arm_pose(const bike* b, const rider_frame& body, float joints[9][3],
                    float rotations[9][9])
{
    const bike_info& i = b->info;
    dBodyID fork = b->bodies[bike_body_fork_upper];
    vec ls = to_vec(i.left_shoulder.data()), rs = to_vec(i.right_shoulder.data());
    vec u = frame_vector(body, {0, ls[1] - i.left_hip[1], ls[2] - i.left_hip[2]});
    vec sl = frame_point(body, ls), sr = frame_point(body, rs);
    vec gl = body_point(fork, to_vec(i.left_grip.data()));
    vec gr = body_point(fork, to_vec(i.right_grip.data()));
    vec g = gr - gl;
    float dy = sr[1] - sl[1];

    // The poles lie outside, below and behind the shoulders. The lower shoulder's pole drops
    // further: with the right shoulder 0.4 higher, the left pole sits 1.6 below its shoulder
    // instead of 1.
    vec left_pole =
        frame_point(body, {ls[0] - 0.5f, ls[1] - (std::fmax(dy, 0.0f) * 1.5f + 1.0f), ls[2] + 2.0f}) - g;
    vec el = solve(sl, i.upper_arm_length, gl, i.forearm_length, left_pole);
    upper_arm_bone(joints, rotations, 2, sl, sl - el, u);
    forearm_bone(joints, rotations, 0, el, el - gl, gl - gr);

    vec right_pole = frame_point(body, {rs[0] + 0.5f,
                                        rs[1] - (b->throttle * 0.125f +
                                                 std::fmax(-dy, 0.0f) * 1.5f + 0.9f),
                                        rs[2] + 2.0f}) +
                     g;
    vec er = solve(sr, i.upper_arm_length, gr, i.forearm_length, right_pole);
    upper_arm_bone(joints, rotations, 3, sr, er - sr, u);
    forearm_bone(joints, rotations, 1, er, gr - er, g);
}

void rider_leg_pose(const bike* b, const rider_frame& body, float joints[9][3],
                    float rotations[9][9])
{
    const bike_info& i = b->info;
    vec lh = to_vec(i.left_hip.data()), rh = to_vec(i.right_hip.data());
    vec hl = frame_point(body, lh), hr = frame_point(body, rh);
    vec h = hr - hl;
    // Poles ahead of the hips and slightly outside make the knees bend forward and outward.
    vec left_pole = frame_point(body, {lh[0] - 0.5f, lh[1], lh[2] - 2.0f});
    vec right_pole = frame_point(body, {rh[0] + 0.5f, rh[1], rh[2] - 2.0f});
    float fl[3], fr[3], wl, wr;
    rider_contact_targets(b, fl, &wl, fr, &wr);
    vec feet[2] = {to_vec(fl), to_vec(fr)};
    vec hips[2] = {hl, hr};
    vec poles[2] = {left_pole, right_pole};
    float weights[2] = {wl, wr};
    for (int side = 0; side < 2; ++side) {
        vec knee = solve(hips[side], i.thigh_length, feet[side], i.shin_length, poles[side]);
        leg_bone(joints, rotations, 6 + side, hips[side], hips[side] - knee, h);
        vec n = cross(hips[side] - knee, feet[side] - knee);
        // The shin turns about the hip line while the foot is on its peg and about the knee's own
        // bending plane as the weight nears 1. A nearly straight leg has no reliable plane, so it
        // keeps the hip line.
        vec r = dot(n, n) < 0.001f ? h : h + (n - h) * weights[side];
        leg_bone(joints, rotations, 4 + side, knee, knee - feet[side], r);
    }
}

void rider_head_pose(const bike* b, const rider_frame& body, float neck[3], float head_frame[9])
{
    store(neck, frame_point(body, to_vec(b->info.head_point.data())));
    vec v = to_vec(dBodyGetLinearVel(b->bodies[bike_body_rider]));
    vec yr = frame_axis(body, 1), zr = frame_axis(body, 2);
    // Drops rearward motion, so a bike rolling backward does not turn the head round.
    if (dot(v, zr) >= 0)
        v = v - zr * dot(v, zr);
    vec d = zr - v;
    // Below a length of 32 the direction is drawn toward the body's own rear axis, so the head
    // does not follow the noise of a small velocity; a length of 8 leaves a quarter of the
    // difference.
    if (dot(d, d) < 1024) {
        float s = length(d) / 32;
        d[0] = zr[0] + s * (d[0] - zr[0]);
        d[2] = zr[2] + s * (d[2] - zr[2]);
    }
    float l = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    // look is the head's rear axis, so raising it tips the face down. The rise per unit of l falls
    // from about 0.6 near standstill to 0.25 at 60.
    float up = std::fmax((60 - l) * l * 0.0058333334f, 0.0f) + 0.25f * l;
    vec look = unit({d[0], up, d[2]});

    vec r1 = (yr * 1.5f - zr) * 0.5547002f;
    vec r2 = (yr * 1.5f + zr) * 0.5547002f;
    vec w = {0, 1, 0};
    // Holds the head's up direction within 0.5 of r1, so it stays near the body however far the
    // rider tips.
    if (length(w - r1) > 0.5f)
        w = r1 + (w - r1) * (0.5f / length(w - r1));
    // Triples the part along r1 so that the limit around r2 acts more strongly that way; the step
    // after it cuts that part to a third again, which gives back look when the limit did not act.
    vec m = look + r1 * (2 * dot(look, r1));
    if (length(m - r2) > 0.75f)
        m = r2 + (m - r2) * (0.75f / length(m - r2));
    vec mp = m - r1 * ((2.0f / 3.0f) * dot(m, r1));
    vec x = unit(cross(w, mp));
    vec y = unit(cross(mp, cross(w, mp)));
    vec z = unit(mp);
    for (int row = 0; row < 3; ++row) {
        head_frame[row * 3 + 0] = x[size_t(row)];
        head_frame[row * 3 + 1] = y[size_t(row)];
        head_frame[row * 3 + 2] = z[size_t(row)];
    }
}
