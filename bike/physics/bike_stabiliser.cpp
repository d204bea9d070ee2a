/*
 * The stabiliser acts only while the rider has a foot down (dab) and the
 * bike is slow, or, above 15 ft/s, when it lies far over on both wheels.
 * It raises dab_blend (the foot-down pose), pushes the top of the bike
 * against a growing lean, and with dab_when_stopped turns a stopped bike
 * toward the course. The turn-in-place help unloads the wheels by sharing
 * 32 x total_mass upward among the wheels that touch, so that with both
 * down the bike is not lifted off the ground.
 */
#include "bike/physics/bike_stabiliser.h"

#include "bike/collision/terrain_contact.h"
#include "bike/robots/autopilot.h"
#include "bike/physics/bike_steering.h"
#include "bike/physics/physics_world.h"
#include "bike/rider/rider_pose.h"
#include "track/objects/timing.h"

#include <cmath>

namespace {

constexpr float pi_f = 3.14159265358979f;
constexpr float reference_speed_squared = 225;

float clampf(float x, float lo, float hi) { return std::fmin(std::fmax(x, lo), hi); }

int touches(const wheel& w)
{
    return w.contact.depth > 0;
}

void raise_blend(bike* b)
{
    b->dab_blend = std::fmin(1.0f, b->dab_blend + 8 * float(physics_step_length));
}

void turn_motor(bike* b, double rate, double force)
{
    dJointID motor = dJointCreateAMotor(physics_world, contact_group);
    dJointAttach(motor, b->bodies[bike_body_frame], nullptr);
    dJointSetAMotorNumAxes(motor, 1);
    dJointSetAMotorAxis(motor, 0, 0, 0, 1, 0);
    dJointSetAMotorParam(motor, dParamVel, rate);
    dJointSetAMotorParam(motor, dParamFMax, force);
}

// The turn-in-place help; 1 when it ends the step.
int turn_in_place(bike* b)
{
    dBodyID frame = b->bodies[bike_body_frame];
    float target[3];
    autopilot_target_point(b, target, 0);
    const dReal* p = dBodyGetPosition(frame);
    double dx = target[0] - p[0], dz = target[2] - p[2];
    const dReal* r = dBodyGetRotation(frame);
    double zx = r[2], zz = r[10];
    double h2 = zx * zx + zz * zz;
    if (!(h2 > 1.0 / 1024))
        return 0;
    double h = std::sqrt(h2);
    zx /= h;
    zz /= h;
    double n = dx * zx + dz * zz;  // positive when the target lies behind
    double g = dx * zz - dz * zx;  // sideways
    double m = double(b->total_mass) * 320;
    if (n >= 0 || -n / 4 <= std::fabs(g)) {
        turn_motor(b, g < 0 ? pi_f / 2 : -pi_f / 2, m);
        int down = touches(b->front_wheel) + touches(b->rear_wheel);
        double lift = down ? 32.0 * b->total_mass / down : 0;
        for (const wheel* w : {&b->front_wheel, &b->rear_wheel})
            if (touches(*w))
                dBodyAddForce(w->body, 0, lift, 0);
        return 1;
    }
    turn_motor(b, g >= 0 ? -pi_f / 2 : pi_f / 2, std::fabs(g / (n / 4)) * m);
    return 0;
}

void roll_help(bike* b, float lean, float speed_squared)
{
    dBodyID frame = b->bodies[bike_body_frame];
    const dReal* w = dBodyGetAngularVel(frame);
    dVector3 local;
    dBodyVectorFromWorld(frame, w[0], w[1], w[2], local);
    float wz = float(local[2]);
    float a = std::fabs(lean);
    float want = lean >= 0 ? -pi_f / 8 : pi_f / 8;
    if (a < pi_f / 16)
        want *= a * 5.092958178940651f;
    float f = want > 0 && wz < want ? -400.0f : want < 0 && wz > want ? 400.0f : 0.0f;
    if (a < 0.09817477042468103f)
        f *= a * 10.185916357881302f;
    float allowance = bike_lean_allowance(b, speed_squared, 32);
    float s = want >= 0 ? -b->steer : b->steer;
    float j = clampf((s - 0.5f) * 2, 0, 1);
    float k = clampf((a - 1.25f * allowance) / 0.25f, 0, 1);
    f *= k + j * (1 - k);
    if (f == 0)
        return;
    dVector3 up;
    dBodyVectorToWorld(frame, 0, 1, 0, up);
    if (up[1] >= 0.707) {
        dBodyAddForceAtRelPos(frame, 0, std::fabs(f) / 8, 0, 0, 4, 0);
        dBodyAddRelForceAtRelPos(frame, f, 0, 0, 0, 4, 0);
    } else {
        dBodyAddForceAtRelPos(frame, 0, std::fabs(f), 0, 0, 4, 0);
    }
}

}  // namespace

void bike_step_stabiliser(bike* b)
{
    if (b->crash_countdown > 0) {
        raise_blend(b);
        return;
    }
    if (b->dab == 0)
        return;
    if (!touches(b->front_wheel)) {
        if (!current_terrain)
            return;
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_rider]);
        geom_contact c;
        if (!collide_sphere_terrain(*current_terrain,
                                    {float(p[0]), float(p[1]), float(p[2])},
                                    b->info.rider_position[1] + 1, &c))
            return;
    }
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_frame]);
    float v2 = float(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (v2 > b->max_dab_speed * b->max_dab_speed)
        return;
    float lean = body_lean_angle(b->bodies[bike_body_frame]);
    if (v2 > reference_speed_squared &&
        !(touches(b->front_wheel) && touches(b->rear_wheel) && std::fabs(lean) >= 0.5890486225480862f))
        return;
    raise_blend(b);
    if (b->option_bits & bike_option_arcade)
        return;
    float a = std::fabs(lean);
    if (v2 < 25 && a > pi_f / 8 && a < 1.0995574287564276f && timing.gate_count > 0 &&
        b->gates_passed > 0 && !b->finished && (b->option_bits & bike_option_dab_when_stopped) &&
        b->back_up <= 0.125f && turn_in_place(b))
        return;
    roll_help(b, lean, v2);
}
