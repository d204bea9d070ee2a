/*
 * Steering. The bars are never set to an angle: each step the steering
 * control becomes a torque about the steering axis, applied between the
 * front wheel and the frame. With the front wheel rolling, a balance part
 * steers into the lean and damps the roll; in the air the bars are pulled
 * straight. Arcade mode replaces this with a motor that leans the bike and
 * a servo on the bars. Signs follow the physics library's hinge angles and
 * body_lean_angle.
 */
#include "bike/physics/bike_steering.h"

#include "bike/physics/physics_world.h"
#include "bike/rider/rider_pose.h"

#include <algorithm>
#include <cmath>

namespace {

// Works out the torque or motor that steers the bike in one physics step. Normal steering mixes
// the rider's direct torque with a balance torque, and arcade steering drives the lean with a
// motor and the bars with a servo; both end in bike_apply_steer_torque, which acts on the wheel
// and the frame in opposite senses. Angles and rates are read afresh from the bodies and joints,
// while landing_factor carries over from step to step. A separate damping step slows front wheel
// rotation that is not spin about its axle.
constexpr double pi = 3.14159265358979323846;
constexpr float reference_speed_squared = 225;  // 15 ft/s
constexpr float two_pi_f = float(2 * pi);

float clampf(float x, float lo, float hi) { return std::fmin(std::fmax(x, lo), hi); }

// Steering axis in frame coordinates, unit length.
void steering_axis(const bike* b, double out[3])
{
    // The two fork positions must differ, since the result is divided by the distance between
    // them.
    const bike_info& i = b->info;
    double a[3] = {double(i.fork_upper_position[0]) - i.fork_lower_position[0],
                   double(i.fork_upper_position[1]) - i.fork_lower_position[1],
                   double(i.fork_upper_position[2]) - i.fork_lower_position[2]};
    double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] / l;
}

double frame_roll_rate(const bike* b)
{
    dBodyID frame = b->bodies[bike_body_frame];
    const dReal* w = dBodyGetAngularVel(frame);
    dVector3 local;
    dBodyVectorFromWorld(frame, w[0], w[1], w[2], local);
    return local[2];
}

// The steering joint's angle about its own axis only: the library's hinge
// angle also counts any drift about other axes, which would make a bike
// that stands straight steer.
double steering_hinge_angle(const bike* b)
{
    dBodyID upper = b->bodies[bike_body_fork_upper], frame = b->bodies[bike_body_frame];
    const dReal* q1 = dBodyGetQuaternion(upper);
    const dReal* q2 = dBodyGetQuaternion(frame);
    dQuaternion q;
    // Gives the frame's rotation as seen from the upper fork, which is the inverse of the steering
    // turn; the minus sign below turns it back.
    dQMultiply1(q, q1, q2);
    double u[3];
    steering_axis(b, u);
    double along = q[1] * u[0] + q[2] * u[1] + q[3] * u[2];
    double angle = -2 * std::atan2(along, q[0]);
    // Twice an atan2 spans -2 pi to 2 pi. The same pose with a negated quaternion can come out as
    // 0.2 - 2 pi, which this brings back to 0.2.
    if (angle > pi)
        angle -= 2 * pi;
    else if (angle < -pi)
        angle += 2 * pi;
    return angle;
}

float frame_speed(const bike* b)
{
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_frame]);
    return float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

// The lean the rider may take at squared speed q, with exponent n.
float lean_allowance(const bike* b, float q, int n)
{
    // The early returns also cover a max_dab_speed of 0, so the divisions below never meet a zero.
    float limit2 = b->max_dab_speed * b->max_dab_speed;
    if (q <= 0)
        return 0;
    if (q >= limit2)
        return two_pi_f;
    // A larger exponent reaches the roll limit at lower speed. With a max_dab_speed of 30 and a
    // speed of 10, an exponent of 4 allows about 0.38 of the limit and 32 about 0.98.
    if (q <= reference_speed_squared)
        return b->roll_limit_angle * (1 - std::pow(1 - q / limit2, float(n)));
    // From 15 ft/s the allowance grows with the squared speed toward a full turn, which in effect
    // is no limit.
    return b->roll_limit_angle + clampf((q - reference_speed_squared) /
                                            (limit2 - reference_speed_squared),
                                        0, 1) *
                                     (two_pi_f - b->roll_limit_angle);
}

}  // namespace

void bike_apply_steer_torque(bike* b, float t)
{
    double u[3];
    steering_axis(b, u);
    dVector3 w;
    dBodyVectorToWorld(b->bodies[bike_body_frame], u[0], u[1], u[2], w);
    dBodyAddTorque(b->bodies[bike_body_front_wheel], t * w[0], t * w[1], t * w[2]);
    // The equal and opposite torque on the frame means steering adds no net turning to the bike as
    // a whole.
    dBodyAddTorque(b->bodies[bike_body_frame], -t * w[0], -t * w[1], -t * w[2]);
}

float bike_steer_angle(const bike* b)
{
    double u[3];
    steering_axis(b, u);
    const dReal* vw = dBodyGetLinearVel(b->bodies[bike_body_front_wheel]);
    dVector3 v;
    dBodyVectorFromWorld(b->bodies[bike_body_fork_upper], vw[0], vw[1], vw[2], v);
    // The part of the velocity across the steering axis in the fork's y-z plane; it is negative
    // when moving forward, along -z. At 1 ft/s or less the direction means little, so the angle is
    // 0.
    double g = v[1] * -u[2] + v[2] * u[1];
    if (g * g + v[0] * v[0] <= 1)
        return 0;
    return float(-std::atan2(v[0], -g));
}

float bike_steer_servo(const bike* b, float target)
{
    dJointID j = b->joints[bike_joint_steering];
    float a = float(steering_hinge_angle(b));
    float r = float(dJointGetHingeAngleRate(j));
    float e = clampf(target - a, -0.25f, 0.25f);
    constexpr float band = 1.0f / 32;
    float s = std::fabs(e) <= band ? 0 : e > 0 ? 8 * (e - band) : 8 * (e + band);
    float d = s - r;
    constexpr float band2 = 1.0f / 2400;
    float out = std::fabs(d) <= band2 ? 0 : d > 0 ? 0.5f * (d - band2) : 0.5f * (d + band2);
    return clampf(out, -2.0f / 3, 2.0f / 3);
}

void bike_step_steering(bike* b)
{
    float h = float(physics_step_length);
    float direct = b->steering_strength * b->steer * b->direct_steering;
    float balance;
    double axle_rate = dJointGetHingeAngleRate(b->joints[bike_joint_front_axle]);
    // A wheel that touches but turns slowly or backwards counts as airborne here.
    if (b->front_wheel.contact.depth > 0 && axle_rate > pi / 4) {
        float wz = float(frame_roll_rate(b));
        float roll = wz * b->roll_damping * b->landing_factor;
        // The extra damping after a landing fades to 1 over landing_damping_falloff seconds. A
        // factor of 3 with a falloff of 0.5 loses 4 per second; a falloff of 0 ends it after one
        // step and avoids the division.
        if (b->landing_factor > 1) {
            if (b->landing_damping_falloff == 0)
                b->landing_factor = 1;
            else
                b->landing_factor = std::fmax(
                    b->landing_factor -
                        (b->landing_damping_factor - 1) / b->landing_damping_falloff * h,
                    1.0f);
        }
        float speed = frame_speed(b);
        // Damping goes from slow_damping_factor at rest to its full value at slow_damping_speed.
        if (b->slow_damping_speed > speed)
            roll *= b->slow_damping_factor +
                    clampf(speed / b->slow_damping_speed, 0, 1) * (1 - b->slow_damping_factor);
        float lean = body_lean_angle(b->bodies[bike_body_frame]);
        // Equal signs mean the lean is growing, so roll_limit_factor acts only on a bike falling
        // further past the limit, not on one coming back up.
        if ((wz >= 0) == (lean >= 0) && std::fabs(lean) > b->roll_limit_angle)
            roll *= (std::fabs(lean) - b->roll_limit_angle) * b->roll_limit_factor + 1;
        balance = lean * b->leveling + roll;
        if (b->direct_steering < 1) {
            float allowance = lean_allowance(b, speed * speed, 4);
            // The wanted roll rate, from the gap between the lean the rider asks for and the
            // present one. It may be 2.5 times as fast toward upright as away from it.
            float want = (-b->steer * allowance - lean) * 2.5f;
            bool toward_upright = (want < 0 && lean >= 0) || (want >= 0 && lean < 0);
            float cap = toward_upright ? 9.817477f : 3.926991f;
            want = clampf(want, -cap, cap);
            // Forms a dead band of 1/8 around the wanted rate. For a wanted rate of 1 and a roll
            // of 0.8 the servo is (0.8 - 0.875) * 4 = -0.3, steering against the lean to let it
            // grow.
            float s = clampf(want - wz, -0.125f, 0.125f);
            float servo = clampf((wz - (want - s)) * 4, -1, 1);
            direct = servo * b->steering_strength +
                     (direct - servo * b->steering_strength) * b->direct_steering;
        }
    } else {
        // Set anew at each step off the ground, so the next landing starts with full damping.
        b->landing_factor = b->landing_damping_factor;
        balance = float(steering_hinge_angle(b)) * -50;
    }
    bike_apply_steer_torque(
        b, clampf((balance + direct) * 1.5f, -b->max_steering_force, b->max_steering_force));
}

float bike_arcade_lean_rate(float lean, float wanted, float roll_damping)
{
    // Roll damping from 40 to 80 lowers the top rate from 1.5 to 1 rad/s. Within 1/16 rad of the
    // wanted lean the rate shrinks in proportion, so the bike settles without overshooting hard.
    float m = clampf((roll_damping - 40) * 0.025f, 0, 1);
    float rate = (1.5f - 0.5f * m) * std::fmin(std::fabs(lean - wanted), 0.0625f) * 16;
    return lean < wanted ? rate : -rate;
}

void bike_step_arcade_steering(bike* b)
{
    dBodyID frame = b->bodies[bike_body_frame];
    // Full steer asks for a lean of 45 degrees, with the opposite sign to steer.
    float rate = bike_arcade_lean_rate(body_lean_angle(frame), -b->steer * float(pi / 4),
                                       b->roll_damping);
    // The motor joins contact_group and lasts until that group is emptied, so a new one is made
    // each step. Its axis is given in world coordinates and must follow the frame.
    dJointID motor = dJointCreateAMotor(physics_world, contact_group);
    dJointAttach(motor, frame, nullptr);
    dJointSetAMotorNumAxes(motor, 1);
    dVector3 z;
    dBodyVectorToWorld(frame, 0, 0, 1, z);
    dJointSetAMotorAxis(motor, 0, 0, z[0], z[1], z[2]);
    dJointSetAMotorParam(motor, dParamVel, rate);
    dJointSetAMotorParam(motor, dParamFMax, 1000);

    float target = bike_steer_angle(b) - 0.5f * b->steer;
    bike_apply_steer_torque(b, bike_steer_servo(b, target) * b->steering_strength);

    dVector3 v;
    // Drag on a point 20 ft along the frame's z axis, behind the bike; at that distance it resists
    // swinging round as well as moving.
    dBodyGetRelPointVel(frame, 0, 0, 20, v);
    dBodyAddForceAtRelPos(frame, -0.25 * v[0], -0.25 * v[1], -0.25 * v[2], 0, 0, 20);
}

void bike_step_steering_damping(bike* b)
{
    dBodyID wheel = b->bodies[bike_body_front_wheel];
    const dReal* w = dBodyGetAngularVel(wheel);
    dVector3 a;
    dBodyVectorToWorld(wheel, 1, 0, 0, a);
    double along = a[0] * w[0] + a[1] * w[1] + a[2] * w[2];
    double k = b->steering_damping;
    // Removes only the rotation that is not about the axle, so the wheel's rolling is not braked.
    double t[3] = {k * (a[0] * along - w[0]), k * (a[1] * along - w[1]), k * (a[2] * along - w[2])};
    dBodyAddTorque(wheel, t[0], t[1], t[2]);
    dBodyAddTorque(b->bodies[bike_body_frame], -t[0], -t[1], -t[2]);
}

// Lets the stabiliser share this curve; it passes an exponent of 32, where the steering uses 4.
float bike_lean_allowance(const bike* b, float speed_squared, int exponent)
{
    return lean_allowance(b, speed_squared, exponent);
}
