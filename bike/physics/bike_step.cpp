/*
 * The bike step, once per race step after the world step: whether the
 * rider is thrown, the crash and the re-seating, the riding assists, the
 * soft contacts that hold the rider in place, the fork and shock forces,
 * then steering, drivetrain and stabiliser. What it adds to the world
 * (one-step contacts and motors in contact_group, forces) acts in the next
 * world step.
 *
 * A soft contact with gains kp and kd is a contact joint with
 * CFM = 1 / (kd + h kp) and ERP = h kp CFM: a spring and damper along its
 * normal for one step. Ropes (tethers) are soft contacts that pull only
 * when stretched.
 */
#include "bike/physics/bike_step.h"

#include "bike/collision/shape_collide.h"
#include "bike/physics/bike_engine.h"
#include "bike/physics/bike_feet.h"
#include "bike/physics/bike_stabiliser.h"
#include "bike/physics/bike_steering.h"
#include "bike/physics/physics_world.h"
#include "bike/physics/body_pose.h"
#include "bike/rider/rider_pose.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr float crash_speed_squared = 961;              // 31 ft/s rider against frame
constexpr float crash_acceleration_squared = 1893376;   // 1376 ft/s^2, 43 g
// One below the starting count, so the ropes back to the seat stay off until the thrown rider has
// had a first slow step.
constexpr int rope_start = bike_crash_steps - 1;
constexpr int walk_start = 319;

float clampf(float x, float lo, float hi) { return std::fmin(std::fmax(x, lo), hi); }

void seat_point(const bike* b, dVector3 out)
{
    const bike_info& i = b->info;
    dBodyGetRelPointPos(b->bodies[bike_body_frame],
                        double(i.rider_position[0]) - i.frame_position[0],
                        double(i.rider_position[1]) - i.frame_position[1],
                        double(i.rider_position[2]) - i.frame_position[2], out);
}

// Two tests can throw the rider: his speed against the point of the frame where he sits, and his
// acceleration over the last four steps. Nothing is tested while a crash is already running.
void ejection_test(bike* b, int race_clock)
{
    if (b->crash_countdown != 0)
        return;
    dBodyID rider = b->bodies[bike_body_rider];
    const dReal* p = dBodyGetPosition(rider);
    const dReal* v = dBodyGetLinearVel(rider);
    dVector3 frame_v;
    dBodyGetPointVel(b->bodies[bike_body_frame], p[0], p[1], p[2], frame_v);
    double rel[3] = {v[0] - frame_v[0], v[1] - frame_v[1], v[2] - frame_v[2]};
    if (rel[0] * rel[0] + rel[1] * rel[1] + rel[2] * rel[2] > crash_speed_squared) {
        bike_start_crash(b);
        return;
    }
    // The slot still holds the velocity from four steps ago, because bike_step overwrites it only
    // at its end.
    const bike_vec3& old = b->rider_velocity_ring[size_t(race_clock & 3)];
    // One over four steps is 32 per second, so a velocity change of 43 ft/s across four steps
    // makes 1376 ft/s^2. Adding gravity to the vertical part makes free fall read as zero.
    double k = 0.25 / physics_step_length;
    double a[3] = {(v[0] - old[0]) * k, (v[1] - old[1]) * k + physics_gravity,
                   (v[2] - old[2]) * k};
    if (a[0] * a[0] + a[1] * a[1] + a[2] * a[2] > crash_acceleration_squared)
        bike_start_crash(b);
}

// Hands the rider's shape and a bike part's shape, at their present poses, to the shape collision;
// no rope is made here.
void tether_rider_to_bike(bike* b, dBodyID part, const shape* part_shape)
{
    if (!part_shape || !b->rider_shape)
        return;
    body_pose a = body_pose_of(part), r = body_pose_of(b->bodies[bike_body_rider]);
    collide_shape_shape(*const_cast<shape*>(part_shape), part, a.position, a.rotation,
                        *b->rider_shape, b->bodies[bike_body_rider], r.position, r.rotation, 0);
}

// The countdown falls only in steps where the rider moves slower than 2 ft/s. While he is faster
// it holds, and arm ropes and shape collisions tie him to the bike instead.
void crash_phase(bike* b)
{
    const bike_info& i = b->info;
    dBodyID rider = b->bodies[bike_body_rider];
    dBodyID fork = b->bodies[bike_body_fork_upper];
    dBodyID frame = b->bodies[bike_body_frame];
    const dReal* v = dBodyGetLinearVel(rider);
    if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] >= 4) {
        // Seven eighths of the full arm, so the ropes pull before the arms would be straight.
        float reach = (i.upper_arm_length + i.forearm_length) * 0.875f;
        bike_tether(rider, i.left_shoulder.data(), fork, i.left_grip.data(), reach);
        bike_tether(rider, i.right_shoulder.data(), fork, i.right_grip.data(), reach);
        // Holds only before the first slow step. The rope's far end lies 10 ft along +z from the
        // grips and the rope is 8 ft long, so it pulls once the hips come nearer to the grips than
        // about 2 ft.
        if (b->crash_countdown == bike_crash_steps) {
            float hips[3] = {0, i.left_hip[1], i.left_hip[2]};
            float behind[3] = {0, i.left_grip[1], i.left_grip[2] + 10};
            bike_tether(rider, hips, fork, behind, 8);
        }
        if (b->rider_shape) {
            tether_rider_to_bike(b, frame, b->frame_shape);
            tether_rider_to_bike(b, fork, b->fork_upper_shape);
        }
    } else {
        b->crash_countdown--;
    }
    int c = b->crash_countdown;
    if (c <= rope_start) {
        float l = bike_crash_rope_length(c);
        float s[3] = {i.rider_position[0] - i.frame_position[0],
                      i.rider_position[1] - i.frame_position[1],
                      i.rider_position[2] - i.frame_position[2]};
        float zero[3] = {0, 0, 0};
        bike_tether(frame, s, rider, zero, l);
        // Two more ropes, 5 ft to each side and 10 ft up, use the same offsets on frame and rider.
        // With the middle rope they turn him to the frame's attitude as well as drawing him to the
        // seat.
        for (float side : {-5.0f, 5.0f}) {
            float fs[3] = {s[0] + side, s[1] + 10, s[2]};
            float rs[3] = {side, 10, 0};
            bike_tether(frame, fs, rider, rs, l);
        }
    }
    if (c <= walk_start) {
        // A negative lean picks the left foot, any other the right; only that loose foot is
        // steered back toward its peg.
        int left = body_lean_angle(frame) < 0;
        const bike_vec3& peg = left ? i.left_peg : i.right_peg;
        bike_loose_point& foot = b->loose_feet[left ? 0 : 1];
        dVector3 target;
        dBodyGetRelPointPos(frame, peg[0], double(peg[1]) + 3, double(peg[2]) + 1, target);
        float d[3] = {float(target[0]) - foot.position[0], float(target[1]) - foot.position[1],
                      float(target[2]) - foot.position[2]};
        float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (d2 > 0) {
            // Farther than 1/32 ft from the target the foot moves at 4 ft/s. Nearer, the speed is
            // 128 times the distance, which covers the rest in one step of 1/128 s without
            // overshooting.
            float scale = 32 * std::sqrt(d2) > 1 ? 1 / std::sqrt(d2) : 32;
            for (int k = 0; k < 3; ++k)
                foot.velocity[size_t(k)] = 4 * d[k] * scale;
        }
    }
    if (c == 0)
        bike_seat_rider(b);
}

// Turns the frame about the world's vertical axis at the given rate, with force as the largest
// torque. The motor sits in contact_group, so it has to be made anew each step.
void one_step_turn(dBodyID frame, double rate, double force)
{
    dJointID motor = dJointCreateAMotor(physics_world, contact_group);
    dJointAttach(motor, frame, nullptr);
    dJointSetAMotorNumAxes(motor, 1);
    dJointSetAMotorAxis(motor, 0, 0, 0, 1, 0);
    dJointSetAMotorParam(motor, dParamVel, rate);
    dJointSetAMotorParam(motor, dParamFMax, force);
}

int wheel_touches(const wheel& w)
{
    return w.contact.depth > 0;
}

// Overrides dab and brakes for this step only; bike_step puts the rider's own values back
// afterwards. Backing up below 5 ft/s takes precedence over the dab at low speed.
void riding_assists(bike* b, int race_clock)
{
    dBodyID frame = b->bodies[bike_body_frame];
    const dReal* v = dBodyGetLinearVel(frame);
    float v2 = float(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    int crashed = b->crash_countdown > 0;
    if (b->back_up > 0 && v2 < 25) {
        b->dab = crashed ? 0 : 1;
        dVector3 z;
        dBodyVectorToWorld(frame, 0, 0, 1, z);
        // Swings between 0 and 4 once every 128 ticks, so the bike is moved backward in pushes
        // rather than evenly. Ticks 0 and 127 both give the middle value 2.
        float pulse = float(2 * (1 + std::sin(2 * pi * (race_clock % 128) / 127)));
        float target[3] = {float(z[0]) * pulse, float(z[1]) * pulse, float(z[2]) * pulse};
        body_pull_toward(frame, 2000, target);
        one_step_turn(frame, -b->steer * pi / 4, 2000);
        return;
    }
    if (!(b->option_bits & bike_option_dab_when_stopped) ||
        v2 > b->max_dab_speed * b->max_dab_speed)
        return;
    float lean = body_lean_angle(frame);
    // Under power at 5 ft/s or more and within pi/16 rad of upright, the bike needs no foot down.
    if (b->throttle != 0 && b->clutch != 0 && v2 >= 25 && std::fabs(lean) <= 0.19634954084936207f)
        return;
    float speed = std::sqrt(v2);
    // At half of max_dab_speed this asks for a dab of 0.5, at standstill for 1. A stronger dab
    // from the rider is kept.
    float want = clampf(1 - speed / b->max_dab_speed, 0, 1);
    b->dab = crashed ? 0 : clampf(std::fmax(b->dab, want), 0, 1);
    if (v2 < 25 && (b->throttle == 0 || b->clutch == 0) && wheel_touches(b->front_wheel) &&
        wheel_touches(b->rear_wheel)) {
        b->front_brake = b->rear_brake = 1;
        float still[3] = {0, 0, 0};
        body_pull_toward(frame, 1000, still);
    }
}

// A contact's depth must not be negative, so a negative error flips the normal instead and the
// rider is pushed the other way along the axis.
void posture_contact(bike* b, const dReal* p, const dVector3 axis, float error, float kp, float kd)
{
    double n[3] = {axis[0], axis[1], axis[2]};
    if (error < 0)
        for (double& c : n)
            c = -c;
    bike_soft_contact(b->bodies[bike_body_rider], b->bodies[bike_body_frame], p, n,
                      std::fabs(error), kp, kd);
}

// Measures how far the seat point lies from the rider along the frame's y and z axes, then pulls
// him along each with its own soft contact.
void rider_posture(bike* b)
{
    dBodyID frame = b->bodies[bike_body_frame];
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_rider]);
    dVector3 seat, y, z;
    seat_point(b, seat);
    dBodyVectorToWorld(frame, 0, 1, 0, y);
    dBodyVectorToWorld(frame, 0, 0, 1, z);
    double delta[3] = {seat[0] - p[0], seat[1] - p[1], seat[2] - p[2]};
    float dy = float(delta[0] * y[0] + delta[1] * y[1] + delta[2] * y[2]);
    float dz = float(delta[0] * z[0] + delta[1] * z[1] + delta[2] * z[2]);

    // The fore-and-aft target follows the height error and the lean input. With no dab, dy = 0.5
    // and lean = 0.25 it is 0.25 - 0.25 = 0; a full dab doubles the share of dy.
    float d = clampf((0.5f + b->dab / 2) * dy - b->lean, -0.75f, 0.75f);
    float ez = dz - d;
    float kp, kd;
    // Beyond 0.75 ft either way a heavily damped hold replaces the adjustable spring. Inside, kd
    // is 0 because the joint's suspension supplies the damping set below.
    if (dz < -0.75f || dz > 0.75f) {
        kp = 2500;
        kd = 2500;
    } else {
        kp = 600 * b->rider_forward_spring + 100 * std::fabs(ez);
        kd = 0;
    }
    // With both gains zero the soft contact would divide by zero, so none is made; the vertical
    // contact is guarded likewise.
    if (kp > 0)
        posture_contact(b, p, z, ez, kp, kd);

    // Zero when the rider sits 1/8 ft above the seat point, or with a full dab 3/8 ft below it.
    float ey = dy + 0.125f - b->dab / 2;
    if (dy > 0.5f || dy < -0.75f) {
        kp = 2500;
        kd = 2500;
    } else {
        kp = 400 * b->rider_vertical_spring;
        kd = 100 * b->rider_vertical_damping;
    }
    if (kp + kd > 0)
        posture_contact(b, p, y, ey, kp, kd);

    dJointID j = b->joints[bike_joint_rider];
    // With no ERP the suspension corrects no position and acts as a pure damper of strength 1 /
    // CFM. The added 5 keeps the division finite at zero damping.
    dJointSetHinge2Param(j, dParamSuspensionERP, 0);
    dJointSetHinge2Param(j, dParamSuspensionCFM, 1 / (30 * b->rider_forward_damping + 5));
}

void fork_force(bike* b)
{
    dJointID j = b->joints[bike_joint_fork_slide];
    float f = bike_fork_force(b, float(dJointGetSliderPosition(j)),
                              float(dJointGetSliderPositionRate(j)));
    // The motor's target speed is far out of reach, so it pushes with its full limit. The sign of
    // f therefore goes into the speed and its size into the limit.
    dJointSetSliderParam(j, dParamVel, f >= 0 ? 1000 : -1000);
    dJointSetSliderParam(j, dParamFMax, std::fabs(f));
}

void shock_torque(bike* b)
{
    dJointID j = b->joints[bike_joint_swingarm_pivot];
    float f = bike_shock_torque(b, float(dJointGetHingeAngle(j)), float(dJointGetHingeAngleRate(j)));
    // The same motor arrangement as for the fork, here delivering a torque.
    dJointSetHingeParam(j, dParamVel, f >= 0 ? 1000 : -1000);
    dJointSetHingeParam(j, dParamFMax, std::fabs(f));
}

}  // namespace

float bike_fork_force(const bike* b, float p, float r)
{
    float travel = b->info.fork_travel;
    float spring = (b->fork_preload - p) * b->fork_spring;
    float damping = r * (r >= 0 ? b->fork_rebound : b->fork_compression);
    // Clamping x to the travel keeps gap - x at the oil level or more. With travel 1 and oil level
    // 0.25, the air term is 82.46 * (1.25 / 0.25 - 1), about 330, at full compression and 0 when
    // extended.
    float x = clampf(-p, 0, travel);
    float gap = travel + b->fork_oil_level;
    float air = 82.46169f * (gap / (gap - x) - 1);
    // At p = -travel / 64 half the force is left, and at p = 0 or above none.
    float fade = clampf(p / (-travel / 32), 0, 1);
    return (spring - damping + air) * fade;
}

float bike_shock_torque(const bike* b, float a, float ra)
{
    float lim = b->info.swingarm_limit;
    float q0 = b->info.shock_rate_start, q1 = b->info.shock_rate_end;
    float x = -a / lim;
    float k = (q1 - q0) / lim;
    float q = q0 + k * x;
    // s is the integral of the rate q over the swing fraction x, the shock's compression. The
    // spring takes q once as leverage; damping takes it twice, for shaft speed and for leverage.
    float s = q0 * x + 0.5f * k * x * x;
    float spring = (s + b->shock_preload) * b->shock_spring * q;
    float damping = ra * (ra >= 0 ? b->shock_rebound : b->shock_compression) * q * q;
    float fade = clampf(a * (-32 / lim), 0, 1);
    return (spring - damping) * fade;
}

float bike_crash_rope_length(int countdown)
{
    // At a countdown of 320 the ropes are 5 * 192 / 384 = 2.5 ft long. From 128 down they stay at
    // 0 and hold the rider at the seat.
    return 5 * clampf(float(countdown - 128) / 384, 0, 1);
}

void bike_soft_contact(dBodyID a, dBodyID b, const dReal* position, const double normal[3],
                       double depth, double kp, double kd)
{
    double h = physics_step_length;
    dContact c{};
    c.surface.mode = dContactSoftERP | dContactSoftCFM;
    c.surface.mu = 0;
    // kp and kd must not both be zero. The ropes' 5000 and 500 give h kp of about 39, CFM 1 / 539
    // and ERP about 0.07; with kd = 0 the ERP is 1, a pure spring.
    c.surface.soft_cfm = 1 / (kd + kp * h);
    c.surface.soft_erp = kp * h * c.surface.soft_cfm;
    for (int k = 0; k < 3; ++k) {
        c.geom.pos[k] = position[k];
        c.geom.normal[k] = normal[k];
    }
    c.geom.depth = depth;
    dJointID j = dJointCreateContact(physics_world, contact_group, &c);
    dJointAttach(j, a, b);
}

void bike_tether(dBodyID a, const float pa[3], dBodyID b, const float pb[3], float length)
{
    dVector3 wa, wb;
    dBodyGetRelPointPos(a, pa[0], pa[1], pa[2], wa);
    dBodyGetRelPointPos(b, pb[0], pb[1], pb[2], wb);
    double d[3] = {wb[0] - wa[0], wb[1] - wa[1], wb[2] - wa[2]};
    double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Past this test the distance is above zero, so d is a usable normal. It points from a to b
    // and thus draws a toward b.
    if (l <= length)
        return;
    bike_soft_contact(a, b, wa, d, l - length, 5000, 500);
}

void bike_start_crash(bike* b)
{
    // Attaching to no bodies switches the joint off but keeps it, so it can hold the rider again
    // later.
    dJointAttach(b->joints[bike_joint_rider], nullptr, nullptr);
    bike_place_loose_feet(b);
    b->crash_countdown = bike_crash_steps;
}

// The throw test comes first, so a crash gets its first crash_phase in the same step, and a rider
// re-seated there is steered normally at once.
void bike_step(bike* b, const race_clock_view& race)
{
    int clock = race.race_clock;
    ejection_test(b, clock);
    if (b->crash_countdown > 0)
        crash_phase(b);

    // Saved before the assists change them and restored once engine and stabiliser have run, so
    // the overrides don't pile up in the rider's input.
    float kept_dab = b->dab, kept_front = b->front_brake, kept_rear = b->rear_brake;
    riding_assists(b, clock);
    rider_posture(b);
    fork_force(b);
    shock_torque(b);
    if (b->option_bits & bike_option_arcade)
        bike_step_arcade_steering(b);
    else if (b->crash_countdown == 0)
        bike_step_steering(b);
    bike_step_engine(b, clock);
    bike_step_steering_damping(b);
    bike_compensate_feedback(b, clock);
    bike_step_stabiliser(b);
    b->dab = kept_dab;
    b->front_brake = kept_front;
    b->rear_brake = kept_rear;
    bike_step_loose_points(b);
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_rider]);
    // Has to follow ejection_test, which needs the old value of this slot.
    b->rider_velocity_ring[size_t(clock & 3)] = {float(v[0]), float(v[1]), float(v[2])};
}
