/*
 * The cameras.
 *
 * The chase camera of the player's own rider looks along the bike while it
 * stands and swings toward the direction of travel between 10 and 30 ft/s.
 * A heading that has no horizontal length (a bike on its tail, nose up)
 * keeps the last frame's, so the eye never becomes NaN.
 */
#include "game/render/cameras.h"

#include "bike/pending/bike.h"
#include "bike/physics/bike_setup.h"
#include "game/options.h"
#include "game/race/race_state.h"
#include "game/render/scene.h"
#include "game/settings/settings.h"
#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>

chase_orbit_record chase_orbit;
free_camera_record free_camera;

namespace {

constexpr double degrees = 0.017453292519943295;
// Eye points in body coordinates for height settings 0 and 1; the setting blends between them.
constexpr std::array<double, 3> eye_low{0, 0.5, -0.4};
constexpr std::array<double, 3> eye_high{0, 1.058383, -1.1933695};

// Last valid chase heading, kept between frames. It starts as a unit vector along +z, so the
// fallback has a length even on the first frame.
std::array<float, 2> chase_previous{0, 1};

std::array<double, 3> unit(std::array<double, 3> v)
{
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector comes back unchanged instead of being divided by zero; the negated test also
    // catches NaN.
    if (!(l > 0))
        return v;
    return {v[0] / l, v[1] / l, v[2] / l};
}

}  // namespace

std::array<float, 3> camera_first_person_point(double h)
{
    std::array<float, 3> p;
    // Height 0.5 gives about (0, 0.779, -0.797). The height is not clamped, so values outside 0 to
    // 1 extend the same line.
    for (size_t k = 0; k < 3; ++k)
        p[k] = float(eye_low[k] + h * (eye_high[k] - eye_low[k]));
    return p;
}

std::array<float, 9> camera_first_person_rotation(dBodyID body, double angle_degrees)
{
    // ODE stores rotations as three rows of four, hence the stride of 4 here against 3 in the
    // result. The right column is kept while up and backward turn about it; a positive angle tips
    // the view toward the body's underside.
    const dReal* r = dBodyGetRotation(body);
    double a = angle_degrees * degrees, c = std::cos(a), s = std::sin(a);
    std::array<float, 9> out;
    for (int i = 0; i < 3; ++i) {
        out[size_t(i * 3 + 0)] = float(r[i * 4 + 0]);
        out[size_t(i * 3 + 1)] = float(r[i * 4 + 1] * c - r[i * 4 + 2] * s);
        out[size_t(i * 3 + 2)] = float(r[i * 4 + 1] * s + r[i * 4 + 2] * c);
    }
    return out;
}

std::array<float, 9> camera_look_at_rotation(const float a[3], const float b[3])
{
    // z points from the target back to the eye, x is world up crossed with z, and y is z crossed
    // with x. An eye at (0, 0, 10) looking at the origin gives the identity.
    std::array<double, 3> z{double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
    std::array<double, 3> x = unit({z[2], 0, -z[0]});
    std::array<double, 3> y = unit({-z[0] * z[1], z[0] * z[0] + z[2] * z[2], -z[2] * z[1]});
    z = unit(z);
    std::array<float, 9> r;
    for (size_t i = 0; i < 3; ++i) {
        r[i * 3 + 0] = float(x[i]);
        r[i * 3 + 1] = float(y[i]);
        r[i * 3 + 2] = float(z[i]);
    }
    return r;
}

std::array<float, 2> camera_chase_heading(const float f[2], const float v[2], int rigid,
                                          const std::array<float, 2>& previous)
{
    double hx = f[0], hz = f[1];
    double s2 = double(v[0]) * v[0] + double(v[1]) * v[1];
    if (!rigid) {
        // 900 is 30 ft/s squared, so fast riding needs no square root for the blend.
        if (s2 >= 900) {
            hx = v[0];
            hz = v[1];
        } else {
            double s = std::sqrt(s2);
            // At 20 ft/s the weight is 0.5: a nose of (0, 1) with velocity (20, 0) gives (0.5,
            // 0.5), normalised below to about (0.707, 0.707). A weight above 0 implies s > 10, so
            // the division by s cannot meet zero.
            double w = std::clamp((s - 10) * 0.05, 0.0, 1.0);
            if (w > 0) {
                hx = f[0] * (1 - w) + v[0] / s * w;
                hz = f[1] * (1 - w) + v[1] / s * w;
            }
        }
    }
    double l = std::sqrt(hx * hx + hz * hz);
    // Nose and travel can also cancel out: rolling straight backward at 20 ft/s blends them to
    // zero, and the previous heading is used.
    if (!(l > 0) || !std::isfinite(l))
        return previous;
    return {float(hx / l), float(hz / l)};
}

void render_view_from_body(dBodyID body, int slot)
{
    std::array<float, 3> p = camera_first_person_point(settings.first_person_height.value);
    // ODE turns the body-relative eye point into world coordinates, so the eye follows the bike's
    // lean and pitch.
    dVector3 e;
    dBodyGetRelPointPos(body, p[0], p[1], p[2], e);
    const float eye[3] = {float(e[0]), float(e[1]), float(e[2])};
    std::array<float, 9> r = camera_first_person_rotation(body, settings.first_person_angle.value);
    const dReal* v = dBodyGetLinearVel(body);
    camera_velocity = {float(v[0]), float(v[1]), float(v[2])};
    render_world(eye, r.data(), slot);
}

void render_view_look_at(const float eye[3], const float target[3])
{
    std::array<float, 9> r = camera_look_at_rotation(eye, target);
    camera_velocity = {0, 0, 0};
    render_world(eye, r.data(), -1);
}

void camera_chase_draw()
{
    const bike* b = bikes[race.viewed_slot];
    if (!b)
        return;
    dBodyID frame = bike_get_frame_body(b);
    const std::array<float, 3>& c = options.chase_center;
    dVector3 pp;
    dBodyGetRelPointPos(frame, c[0], c[1], c[2], pp);
    const float p[3] = {float(pp[0]), float(pp[1]), float(pp[2])};
    const dReal* vel = dBodyGetLinearVel(frame);
    float distance, height, dx, dz;
    if (race.slot_kind[race.viewed_slot] == slot_local_player) {
        distance = 10;
        height = 5;
        const dReal* r = dBodyGetRotation(frame);
        // The bike faces along its body's -z axis, so the nose is the negated third column;
        // elements 2 and 10 are its x and z parts.
        const float nose[2] = {float(-r[2]), float(-r[10])};
        const float v[2] = {float(vel[0]), float(vel[2])};
        chase_previous = camera_chase_heading(nose, v, settings.rigid_camera.current, chase_previous);
        // The heading points forward, so the eye is placed on its opposite side.
        dx = -chase_previous[0];
        dz = -chase_previous[1];
    } else {
        distance = chase_orbit.distance;
        height = chase_orbit.height;
        // Here the angle gives the direction from the rider to the eye: 0 places the eye on the +z
        // side.
        dx = std::sin(chase_orbit.angle);
        dz = std::cos(chase_orbit.angle);
    }
    float eye[3] = {p[0] + dx * distance, p[1] + height, p[2] + dz * distance};
    // The eye's height is raised once its horizontal place is known, keeping it at least 5 above
    // the smoothed ground behind a hill or on a slope.
    if (current_terrain)
        eye[1] = std::max(eye[1], terrain_height_smoothed(*current_terrain, eye[0], eye[2], 10) + 5);
    render_view_look_at(eye, p);
    // This must follow the draw, since render_view_look_at sets the velocity to zero.
    camera_velocity = {float(vel[0]), float(vel[1]), float(vel[2])};
}

void camera_free_draw()
{
    const free_camera_record& c = free_camera;
    const float eye[3] = {c.x, c.y, c.z};
    // The target lies one unit from the eye. Yaw 0 and pitch 0 look along +z, and a positive pitch
    // looks up.
    const float target[3] = {c.x + std::sin(c.yaw) * std::cos(c.pitch), c.y + std::sin(c.pitch),
                             c.z + std::cos(c.yaw) * std::cos(c.pitch)};
    render_view_look_at(eye, target);
}
