/*
 * The drivetrain. The engine is one rotating mass integrated every step
 * from its torque table and the clutch's load. The clutch is a stiff
 * torsional spring between the engine side (clutch_angle) and the rear
 * axle's hinge angle, its wind-up limited to engagement x pi/4 so that it
 * slips; an automatic clutch opens it below auto_clutch_rpm. Brakes are the
 * axle hinges' motors with target speed 0. Torque tables are indexed at
 * the nearest 500 RPM, clamped to the table, so no engine speed (huge or
 * NaN) reaches an undefined conversion.
 */
#include "bike/physics/bike_engine.h"

#include "bike/physics/bike_setup.h"
#include "bike/physics/physics_world.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr float rpm_per_rad_s = 9.549296585513721f;
constexpr float clutch_wind_up = 0.7853981852531433f;  // pi/4 as a float
constexpr int auto_shift_period = 32;

float clampf(float x, float lo, float hi) { return std::fmin(std::fmax(x, lo), hi); }

// One turn is enough, as the two angles subtracted stay about within -pi..pi. A difference of 3 -
// (-3) = 6 becomes -0.283, the short way round.
double wrap(double x)
{
    if (x > pi)
        return x - 2 * pi;
    if (x < -pi)
        return x + 2 * pi;
    return x;
}

float slide_speed_squared(const wheel& w)
{
    const bike_vec3& v = w.contact.point_velocity;
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

int touches(const wheel& w)
{
    return w.contact.depth > 0;
}

struct clutch_state {
    float engagement;
    double torque;  // spring plus damper, before engagement
};

// The torque is on the wheel side: a spring on the wind-up plus a damper on slip, the engine speed
// less the wheel's rate times g.
clutch_state clutch_at(const bike* b, double delta, double wheel_rate, float g, float rpm)
{
    float c = b->clutch;
    // The automatic clutch closes over a 2000 RPM band: 500 RPM into it gives 0.25, unless
    // b->clutch is lower. The negated test lets a NaN speed in too, and it yields 0.
    if (!(rpm > b->auto_clutch_rpm + 2000))
        c = std::fmin(clampf((rpm - b->auto_clutch_rpm) / 2000, 0, 1), b->clutch);
    double t = 7500 * delta + 0.75 * (b->engine_speed - wheel_rate * g);
    // When the wheel drives the engine, the automatic opening is dropped and b->clutch alone
    // decides, so engine braking remains at low speed.
    if (t < 0)
        c = b->clutch;
    return {c, t};
}

void auto_shift(bike* b, int race_clock, double wheel_rate, float g)
{
    // The pivot angle test holds the gear while the swingarm is extended, as with the wheel off
    // the ground.
    if (!(b->option_bits & bike_option_auto_shift) ||
        !(dJointGetHingeAngle(b->joints[bike_joint_swingarm_pivot]) < -0.01) ||
        race_clock % auto_shift_period != 0)
        return;
    // 4 is 2 ft/s squared; a spinning or locked wheel does not tell the road speed, so no shift is
    // based on it.
    if (touches(b->rear_wheel) && slide_speed_squared(b->rear_wheel) > 4)
        return;
    double w = wheel_rate * g * double(rpm_per_rad_s);
    int gear = b->gear;
    if (w < b->info.shift_down_rpm)
        gear--;
    else if (w > b->info.shift_up_rpm)
        gear++;
    if (gear != b->gear)
        b->gear = bike_gear_existing(b, gear);  // an upshift into a missing gear stays
}

void set_brakes(bike* b)
{
    float front = b->front_brake_torque * b->front_brake;
    if (touches(b->front_wheel)) {
        // Antilock drops the whole torque while the contact slides faster than 2 ft/s; the limits
        // are set anew each step, so the brake returns once the slide slows.
        if ((b->option_bits & bike_option_front_antilock) && slide_speed_squared(b->front_wheel) > 4)
            front = 0;
        if ((b->option_bits & bike_option_stoppie_guard) && !touches(b->rear_wheel))
            front = 0;
    }
    float rear = b->rear_brake_torque * b->rear_brake;
    if ((b->option_bits & bike_option_rear_antilock) && touches(b->rear_wheel) &&
        slide_speed_squared(b->rear_wheel) > 4)
        rear = 0;
    // dParamFMax bounds the torque the motor may use to reach speed 0, so 0 there leaves the wheel
    // free.
    dJointSetHingeParam(b->joints[bike_joint_front_axle], dParamVel, 0);
    dJointSetHingeParam(b->joints[bike_joint_front_axle], dParamFMax, front);
    dJointSetHingeParam(b->joints[bike_joint_rear_axle], dParamVel, 0);
    dJointSetHingeParam(b->joints[bike_joint_rear_axle], dParamFMax, rear);
}

}  // namespace

float bike_get_rpm(const bike* b)
{
    return b->engine_speed * rpm_per_rad_s;
}

float bike_total_ratio(const bike* b)
{
    int gear = b->gear < 0 ? 0 : b->gear >= bike_gear_count ? bike_gear_count - 1 : b->gear;
    return b->info.gear_ratios[size_t(gear)] * b->info.primary_ratio * b->final_drive;
}

float bike_engine_torque(const bike* b)
{
    // Takes the nearest table point without interpolating: 8740 RPM gives 17.98, so entry 17 (8500
    // RPM).
    float index = clampf(std::trunc(bike_get_rpm(b) * 0.002f + 0.5f), 0, bike_torque_points - 1);
    int i = int(index);
    float idle = b->info.idle_torque[size_t(i)];
    // For the crf250(2009) at 8500 RPM and half throttle: -7 + 27.39 x 0.5 = 6.695.
    float t = idle + (b->info.full_torque[size_t(i)] - idle) * b->throttle;
    if ((b->option_bits & bike_option_wheelie_cut) && !touches(b->front_wheel) &&
        touches(b->rear_wheel) && t > 0) {
        dBodyID frame = b->bodies[bike_body_frame];
        const dReal* w = dBodyGetAngularVel(frame);
        dVector3 local;
        dBodyVectorFromWorld(frame, w[0], w[1], w[2], local);
        // Positive rotation about the frame's x lifts the front, so drive is cut unless the front
        // already falls faster than 1/32 rad/s.
        if (local[0] > -1.0 / 32)
            t = 0;
    }
    return t;
}

void bike_step_engine(bike* b, int race_clock)
{
    double h = physics_step_length;
    dJointID axle = b->joints[bike_joint_rear_axle];
    double theta = dJointGetHingeAngle(axle);
    double wheel_rate = dJointGetHingeAngleRate(axle);
    auto_shift(b, race_clock, wheel_rate, bike_total_ratio(b));
    // Read again because auto_shift may have changed the gear.
    float g = bike_total_ratio(b);
    float rpm = bike_get_rpm(b);

    double delta = wrap(b->clutch_angle - theta);
    clutch_state c = clutch_at(b, delta, wheel_rate, g, rpm);
    // The stored angle is pulled back to the allowed wind-up, while the torque below still comes
    // from the wind-up before the cut.
    double limit = c.engagement * clutch_wind_up;
    if (delta > limit)
        b->clutch_angle = float(theta + limit);
    else if (delta < -limit)
        b->clutch_angle = float(theta - limit);
    double t = c.torque * c.engagement;
    dBodyAddRelTorque(b->bodies[bike_body_rear_wheel], -t, 0, 0);
    dBodyAddRelTorque(b->bodies[bike_body_frame], t, 0, 0);

    float engine = bike_engine_torque(b);
    // The engine's load is worked out afresh from the limited angle; the engagement can differ
    // from the first pass if the torque changes sign.
    double delta2 = wrap(b->clutch_angle - theta);
    clutch_state c2 = clutch_at(b, delta2, wheel_rate, g, rpm);
    double limit2 = c2.engagement * clutch_wind_up;
    double base = delta2 > limit2 ? theta + limit2 : delta2 < -limit2 ? theta - limit2 : b->clutch_angle;
    b->engine_speed = float(b->engine_speed +
                            h * (engine - c2.torque * c2.engagement / g) / b->engine_inertia);
    // clutch_angle is on the wheel side of the ratio, hence the engine speed is divided by g, as
    // the clutch torque was above.
    double angle = base + h * b->engine_speed / g;
    // An infinity would never leave the loop, since taking 2 pi from it changes nothing.
    if (std::isfinite(angle))
        while (angle > pi || angle < -pi)
            angle += angle > pi ? -2 * pi : 2 * pi;
    else
        angle = 0;
    b->clutch_angle = float(angle);
    set_brakes(b);
}

void bike_compensate_feedback(bike* b, int race_clock)
{
    if (race_clock < 2 || b->crash_countdown > 0)
        return;
    const dReal* p0 = dBodyGetPosition(b->bodies[bike_body_frame]);
    double force[3] = {0, 0, 0}, torque[3] = {0, 0, 0};
    for (int k = 0; k < bike_joint_count; ++k) {
        dJointID j = b->joints[k];
        dBodyID b1 = dJointGetBody(j, 0), b2 = dJointGetBody(j, 1);
        if (!b1 || !b2)
            return;
        const dJointFeedback& f = b->joint_feedback[k];
        const dReal* p1 = dBodyGetPosition(b1);
        const dReal* p2 = dBodyGetPosition(b2);
        double r1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        double r2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        for (int a = 0; a < 3; ++a) {
            int u = (a + 1) % 3, v = (a + 2) % 3;
            // Equal and opposite forces cancel in the sum; r x F moves each torque from its body's
            // centre to the frame's.
            force[a] += f.f1[a] + f.f2[a];
            torque[a] += f.t1[a] + f.t2[a] + (r1[u] * f.f1[v] - r1[v] * f.f1[u]) +
                         (r2[u] * f.f2[v] - r2[v] * f.f2[u]);
        }
    }
    dBodyID frame = b->bodies[bike_body_frame];
    dBodyAddForce(frame, -force[0], -force[1], -force[2]);
    dBodyAddTorque(frame, -torque[0], -torque[1], -torque[2]);
}
