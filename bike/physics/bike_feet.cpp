/*
 * A thrown rider's legs are replaced by two free foot points. They fall
 * under gravity, rest a quarter foot above the ground, and are held by two
 * rules against the rider body: a rope from each hip as long as the leg,
 * and a plane one foot below the hips that they may not rise through. Where
 * a rule moves a foot, the foot's velocity along the rule's direction
 * becomes the rider body's at that point, so the feet follow the body.
 */
#include "bike/physics/bike_feet.h"

#include "bike/physics/physics_world.h"
#include "bike/rider/rider_pose.h"
#include "track/terrain/terrain.h"

#include <cmath>

namespace {

constexpr float foot_height = 0.25f;  // above the ground
constexpr float foot_damping = 0.9375f;

float dot(const bike_vec3& a, const bike_vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

bike_vec3 to_vec(const dReal* v)
{
    return {float(v[0]), float(v[1]), float(v[2])};
}

// Replaces v's component along n by u's.
void match_along(bike_vec3& v, const bike_vec3& n, const bike_vec3& u)
{
    float k = dot(n, u) - dot(n, v);
    for (int i = 0; i < 3; ++i)
        v[size_t(i)] += n[size_t(i)] * k;
}

bike_vec3 rider_point_velocity(const bike* b, const bike_vec3& p)
{
    dVector3 u;
    dBodyGetPointVel(b->bodies[bike_body_rider], p[0], p[1], p[2], u);
    return to_vec(u);
}

bike_vec3 rider_point(const bike* b, const bike_vec3& local)
{
    dVector3 w;
    dBodyGetRelPointPos(b->bodies[bike_body_rider], local[0], local[1], local[2], w);
    return to_vec(w);
}

}  // namespace

void bike_place_loose_feet(bike* b)
{
    float left[3], right[3];
    rider_contact_targets(b, left, nullptr, right, nullptr);
    const float* feet[2] = {left, right};
    for (int k = 0; k < 2; ++k) {
        bike_loose_point& foot = b->loose_feet[size_t(k)];
        foot.position = {feet[k][0], feet[k][1], feet[k][2]};
        foot.velocity = rider_point_velocity(b, foot.position);
    }
}

void bike_loose_point_rope(const bike* b, const bike_vec3& a, float r, bike_loose_point& p)
{
    bike_vec3 d = {p.position[0] - a[0], p.position[1] - a[1], p.position[2] - a[2]};
    float l = std::sqrt(dot(d, d));
    if (l < r)
        return;
    bike_vec3 n = {d[0] / l, d[1] / l, d[2] / l};
    for (int i = 0; i < 3; ++i)
        p.position[size_t(i)] = a[size_t(i)] + n[size_t(i)] * r;
    match_along(p.velocity, n, rider_point_velocity(b, a));
}

void bike_loose_point_plane(const bike* b, const bike_vec3& q, const bike_vec3& n,
                            bike_loose_point& p)
{
    bike_vec3 d = {p.position[0] - q[0], p.position[1] - q[1], p.position[2] - q[2]};
    float e = dot(n, d);
    if (e >= 0)
        return;
    for (int i = 0; i < 3; ++i)
        p.position[size_t(i)] -= e * n[size_t(i)];
    match_along(p.velocity, n, rider_point_velocity(b, p.position));
}

void bike_step_loose_points(bike* b)
{
    float h = float(physics_step_length);
    b->dab_blend = std::fmax(b->dab_blend - 4 * h, 0.0f);
    if (b->crash_countdown <= 0)
        return;
    for (bike_loose_point& f : b->loose_feet)
        for (int i = 0; i < 3; ++i)
            f.position[size_t(i)] += f.velocity[size_t(i)] * h;

    const bike_info& info = b->info;
    bike_vec3 hips[2] = {rider_point(b, info.left_hip), rider_point(b, info.right_hip)};
    float leg = info.thigh_length + info.shin_length;
    dVector3 down_w;
    dBodyVectorToWorld(b->bodies[bike_body_rider], 0, -1, 0, down_w);
    bike_vec3 down = to_vec(down_w);
    bike_vec3 q = {hips[0][0] + down[0], hips[0][1] + down[1], hips[0][2] + down[2]};

    for (int k = 0; k < 2; ++k) {
        bike_loose_point& f = b->loose_feet[size_t(k)];
        f.velocity[1] -= float(physics_gravity) * h;
        if (current_terrain) {
            float ground =
                terrain_height_at(*current_terrain, f.position[0], f.position[2]) + foot_height;
            if (f.position[1] < ground) {
                f.position[1] = ground;
                f.velocity = {0, 0, 0};
            }
        }
        for (float& v : f.velocity)
            v *= foot_damping;
        bike_loose_point_rope(b, hips[k], leg, f);
        bike_loose_point_plane(b, q, down, f);
    }
}
