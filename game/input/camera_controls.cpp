// Camera motion, once per step at 1/128 s. The free camera turns with a
// limited angular acceleration and glides to a stop when let go.
#include "game/input/camera_controls.h"

#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float dt = 1.0f / 128;
// Per step this lets a turn rate change by pi/128, about 0.025 rad/s.
constexpr float turn_acceleration = pi;     // rad/s^2
constexpr float speed_change = 80;          // ft/s^2 from throttle and brake
constexpr float speed_drag = 60;            // ft/s^2 toward rest
constexpr float max_speed = 100;
constexpr float min_chase_distance = 0.25f;
constexpr float ground_clearance = 2;

// Jumps to the opposite end and drops the overshoot, so 3.15 becomes -pi. That suits the small
// change of a single step; wrap_difference handles larger angles.
float wrap_angle(float a)
{
    return a > pi ? -pi : a < -pi ? pi : a;
}

// Into -pi..pi by whole turns.
float wrap_difference(float a)
{
    // Picks the shorter way round: 3.5 becomes about -2.78.
    return std::remainder(a, 2 * pi);
}

// Stops at the target without passing it: from 0.2 toward 0 with a limit of 0.47 gives 0.
float toward(float value, float target, float max_change)
{
    return value + std::clamp(target - value, -max_change, max_change);
}

bool opposite_signs(float a, float b)
{
    // Zero has no sign here, so a zero rate or error never counts as opposed.
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

struct turn_inputs {
    float yaw, pitch;
};

// Returns wanted turn rates, not angles: how fast the body moves across the view, plus a
// correction for how far the view is off it.
turn_inputs track_body(dBodyID body, int is_paused)
{
    const free_camera_record& f = free_camera;
    const dReal* p = dBodyGetPosition(body);
    const dReal* v = dBodyGetLinearVel(body);
    float d0[3], d1[3];
    const float cam[3] = {f.x, f.y, f.z};
    for (int i = 0; i < 3; i++) {
        d0[i] = float(p[i]) - cam[i];
        // Where the body will be one step on at its present velocity; the change in direction over
        // dt gives its angular rate.
        d1[i] = float(p[i] + v[i] * dt) - cam[i];
    }
    float a0 = std::atan2(d0[0], d0[2]), a1 = std::atan2(d1[0], d1[2]);
    // A paused body may still have a velocity but does not move, so its rate is taken as 0.
    // Otherwise it is limited to one turn a second.
    float r = is_paused ? 0 : std::clamp(wrap_difference(a1 - a0) / dt, -2 * pi, 2 * pi);
    float err = wrap_difference(a0 - f.yaw);
    // When the body is already moving toward the view's centre, following its motion would work
    // against the correction, so only the correction stays.
    if (opposite_signs(r, err))
        r = 0;
    float e0 = std::atan2(d0[1], std::hypot(d0[0], d0[2]));
    float e1 = std::atan2(d1[1], std::hypot(d1[0], d1[2]));
    float pr = is_paused ? 0 : std::clamp((e1 - e0) / dt, -2 * pi, 2 * pi);
    float perr = e0 - f.pitch;
    if (opposite_signs(pr, perr))
        pr = 0;
    // A yaw error of 0.4 with a body rate of 0.1 asks for 0.5 rad/s. The yaw correction is capped
    // at a quarter turn a second, while the pitch error is scaled by pi/4.
    return {r + std::clamp(err, -pi / 2, pi / 2), perr * pi / 4 + pr};
}

} // namespace


void chase_orbit_step(const control_values& c)
{
    chase_orbit_record& o = chase_orbit;
    // Full steer turns the orbit by pi/4 a second, over 128 steps.
    o.angle = wrap_angle(o.angle + c[control_steer] * pi / 512);
    if (c[control_throttle] > 0.5f)
        o.distance = std::max(o.distance - 1.0f / 64, min_chase_distance);
    if (c[control_front_brake] > 0.5f)
        o.distance += 1.0f / 64;
    o.height += dt * c[control_shift];
}

void free_camera_step(const control_values& c, dBodyID tracked, int is_paused,
                      const terrain* ground)
{
    free_camera_record& f = free_camera;
    // Full steer asks for 67.5 degrees a second and full shift for 45.
    turn_inputs in{c[control_steer] * 3 * pi / 8, c[control_shift] * pi / 4};
    // Tracking replaces the steering input altogether, but its rates still pass through the
    // acceleration limit below.
    if (c[control_sit_dab] > 0.125f && tracked)
        in = track_body(tracked, is_paused);
    // Reaching the full steer rate of 3 pi / 8 from rest takes 48 steps.
    f.yaw_rate = toward(f.yaw_rate, in.yaw, turn_acceleration * dt);
    f.pitch_rate = toward(f.pitch_rate, in.pitch, turn_acceleration * dt);
    f.yaw = wrap_angle(f.yaw + dt * f.yaw_rate);
    f.pitch = std::clamp(f.pitch + dt * f.pitch_rate, -free_camera_pitch_limit,
                         free_camera_pitch_limit);

    if (c[control_throttle] > 0.5f)
        f.speed = std::min(f.speed + speed_change * dt, max_speed);
    if (c[control_front_brake] > 0.5f)
        f.speed = std::max(f.speed - speed_change * dt, -max_speed);
    // Drag also acts under throttle, leaving a net gain of 20 ft/s^2. At the limit each step ends
    // at 100 - 60/128, about 99.5.
    f.speed = toward(f.speed, 0, speed_drag * dt);
    // A resting camera returns here, so the ground check below does not move it.
    if (std::fabs(f.speed) <= 0.0001f)
        return;
    float step = f.speed * dt;
    // Yaw 0 faces +z and positive yaw turns toward +x. The cosine of the pitch shortens the level
    // part so that the whole step keeps its length.
    f.x += step * std::sin(f.yaw) * std::cos(f.pitch);
    f.y += step * std::sin(f.pitch);
    f.z += step * std::cos(f.yaw) * std::cos(f.pitch);
    if (ground)
        f.y = std::max(f.y, terrain_height_smoothed(*ground, f.x, f.z, 10) + ground_clearance);
}
