// What a wheel throws: roost where the tyre slides, splash on wet ground.
#include "bike/collision/terrain_contact.h"
#include "bike/physics/bike.h"
#include "bike/physics/roost.h"
#include "foundation/core/rng.h"
#include "track/terrain/deform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Seconds of travel over which a batch's start points are staggered: particle i of k starts i/k of
// this along its velocity, so a batch leaves as a stream and not as one clump.
constexpr float roost_h = 1.0f / 128;

struct wheel_ground {
    geom_vec point, point_velocity, normal;
    float depth;
};

geom_vec vec(const bike_vec3& v) { return {v[0], v[1], v[2]}; }
geom_vec vec(const dReal* v) { return {float(v[0]), float(v[1]), float(v[2])}; }

// Divides by the largest masked value, so both 0 and 1 can come out.
float roost_random24() { return float(rng_next() & 0xffffffu) / 16777215.0f; }
float roost_random31() { return float(double(rng_next() & 0x7fffffffu) / 2147483648.0); }

geom_vec roost_point_velocity(dBodyID body, geom_vec p)
{
    dVector3 v;
    dBodyGetPointVel(body, p.x, p.y, p.z, v);
    return vec(v);
}

// Takes the contact already stored on the wheel when the caller says it is current; otherwise
// collides the wheel anew and asks the body for the point's velocity. A miss returns depth 0,
// which bike_wheel_dirt rejects.
wheel_ground roost_contact(const wheel& w, int contacts_known)
{
    if (contacts_known)
        return {vec(w.contact.point), vec(w.contact.point_velocity), vec(w.contact.normal), w.contact.depth};
    geom_contact c{};
    if (!current_terrain || !collide_wheel_terrain(*current_terrain, w, &c))
        return {{}, {}, {}, 0};
    return {c.point, roost_point_velocity(w.body, c.point), c.normal, c.depth};
}

// Needs current_terrain set. The map is a square of 2^max_level tiles a side, stored row by row
// along z: with max_level 3 and tile_size 10, x = 37 and z = 12 give index 1 * 8 + 3 = 11.
const std::array<roost_type, terrain_roost_slots>* roost_slots_at(geom_vec p)
{
    const terrain& t = *current_terrain;
    int side = 1 << t.max_level;
    if (t.tilemap.size() < size_t(side) * size_t(side) || !(t.tile_size > 0))
        return nullptr;
    // Places off the map take the edge tile. The clamp and the finite test come before the cast,
    // because converting an out-of-range float to int is undefined.
    auto cell = [&](float x) {
        float c = std::trunc(x / t.tile_size);
        return std::isfinite(c) ? int(std::clamp(c, 0.0f, float(side - 1))) : 0;
    };
    return &t.roost[t.tilemap[size_t(cell(p.z)) * size_t(side) + size_t(cell(p.x))]];
}

// Rounds at random so that the average keeps the fraction: a count of 2.3 gives 2 particles, and 3
// in about 30 % of calls, but no more than n.
int roost_particle_count(const roost_type& t, int n)
{
    float count = std::clamp(t.count, 0.0f, float(n));
    // std::clamp lets a NaN through, so it is caught here before the cast.
    if (!std::isfinite(count))
        count = 0;
    int k = int(count);
    if (roost_random31() < count - float(k))
        ++k;
    return std::min(k, n);
}

geom_vec roost_scatter(const roost_type& t, geom_vec v)
{
    float r1 = roost_random24(), r2 = roost_random24(), r3 = roost_random24();
    return v + geom_vec{r1 - 0.5f, r2 - 0.5f, r3 - 0.5f} * t.randomize;
}

void roost_throw(geom_vec p, geom_vec v, float size, const roost_type& t, int race_clock, terrain_dig_run* digs)
{
    const float pos[3] = {p.x, p.y, p.z};
    const float vel[3] = {v.x, v.y, v.z};
    roost_emit(pos, vel, size, &t, race_clock, digs);
}

// Throws particles alternately to the two sides, each direction 45 degrees between the ground
// normal and the sideways axis. At 10 ft/s along the ground both directions have length 10, about
// 7.07 up and 7.07 sideways.
void roost_splash(const wheel_ground& g, geom_vec vw, int k, float size, const roost_type& t, int race_clock,
                  terrain_dig_run* digs)
{
    geom_vec along = vw - g.normal * geom_dot(g.normal, vw);
    float f = geom_length(along);
    if (!(f >= 1e-3f))
        return;  // not moving along the ground: no direction to splash in
    geom_vec side = geom_cross(g.normal, along * (1 / f));
    geom_vec d1 = (g.normal + side) * (0.7071067811865476f * f);
    geom_vec d2 = (g.normal - side) * (0.7071067811865476f * f);
    for (int i = 0; i < k; ++i) {
        // Mixing in the clock's parity lets batches of a single particle change sides as the clock
        // advances.
        geom_vec d = ((i ^ race_clock) & 1) == 0 ? d1 : d2;
        geom_vec p = g.point + d * (roost_h * float(i) / float(k));
        geom_vec v = roost_scatter(t, d);
        v = v * (t.vscale * roost_random31());
        roost_throw(p, v, size, t, race_clock, digs);
    }
}

// Rodrigues' rotation formula; the axis must have unit length or the result is scaled.
geom_vec roost_rotate(geom_vec v, geom_vec axis, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    return v * c + geom_cross(axis, v) * s + axis * (geom_dot(axis, v) * (1 - c));
}

// Picks the arc of tyre that throws. A contact point not moving against the wheel's travel, as in
// a locked skid, gets a sliver; a spinning wheel gets an angle blended by squared spin. With
// slow_speed 10, fast_speed 30 and spin 20 the blend is (400 - 100) / (900 - 100) = 0.375.
float roost_spread(const roost_type& t, geom_vec vw, geom_vec vc, geom_vec spin, float max_spread)
{
    if (geom_dot(vw, vc) >= 0)
        return std::numbers::pi_v<float> / 64;
    float w2 = geom_dot(spin, spin);
    float slow2 = t.slow_speed * t.slow_speed, fast2 = t.fast_speed * t.fast_speed;
    // Equal speeds would divide by zero, so they act as a plain threshold.
    float s = fast2 != slow2 ? (w2 - slow2) / (fast2 - slow2) : (w2 >= slow2 ? 1.0f : 0.0f);
    s = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 0.0f;
    return std::min(max_spread, t.slow_angle + s * (t.fast_angle - t.slow_angle));
}

void roost_spin_off(const wheel& w, const wheel_ground& g, int k, float size, const roost_type& t,
                    float max_spread, int race_clock, terrain_dig_run* digs)
{
    if (geom_dot(g.point_velocity, g.point_velocity) < t.slip_threshold * t.slip_threshold)
        return;
    geom_vec pw = vec(dBodyGetPosition(w.body));
    geom_vec vw = vec(dBodyGetLinearVel(w.body));
    const dReal* r = dBodyGetRotation(w.body);
    // Column 0 of ODE's rotation matrix, whose rows are four values long: the wheel's own x axis
    // in the world.
    geom_vec axle{float(r[0]), float(r[4]), float(r[8])};
    float a = roost_spread(t, vw, g.point_velocity, vec(dBodyGetAngularVel(w.body)), max_spread);
    for (int i = 0; i < k; ++i) {
        float angle = a * roost_random24();
        // Carries the contact point round the axle by a random part of the arc; the velocity is
        // then read at that place, so dirt leaves with the tyre's own motion there.
        geom_vec start = pw + roost_rotate(g.point - pw, axle, angle);
        geom_vec v = roost_point_velocity(w.body, start);
        start = start + v * (roost_h * float(i) / float(k));
        v = roost_scatter(t, v) * t.vscale;
        roost_throw(start, v, size, t, race_clock, digs);
    }
}

}  // namespace

// Turns a rate in hundredths into a whole number: 250 gives 2, and 3 in about half of the calls.
int roost_batch_size()
{
    int n = roost_frequency / 100;
    if (int(rng_next() % 100) < roost_frequency % 100)
        ++n;
    return n;
}

void bike_emit_dirt(bike* b, int contacts_known, int race_clock)
{
    // Drawn before the terrain test, so the generator advances here with or without a terrain.
    int n = roost_batch_size();
    if (n <= 0)
        return;
    if (!current_terrain)
        return;
    terrain_dig_run digs(current_terrain);
    bike_wheel_dirt(b->front_wheel, contacts_known, n, std::numbers::pi_v<float> / 8, race_clock, &digs);
    bike_wheel_dirt(b->rear_wheel, contacts_known, n, 2 * std::numbers::pi_v<float>, race_clock, &digs);
}

void bike_wheel_dirt(wheel& w, int contacts_known, int n, float max_spread, int race_clock,
                     terrain_dig_run* digs)
{
    if (!current_terrain)
        return;
    wheel_ground g = roost_contact(w, contacts_known);
    if (!(g.depth > 0))
        return;
    const auto* slots = roost_slots_at(g.point);
    if (!slots || (*slots)[0].kind == 0)
        return;
    geom_vec vw = vec(dBodyGetLinearVel(w.body));
    // The slots are filled from the front; the first with kind 0 ends the list.
    for (const roost_type& t : *slots) {
        if (t.kind == 0)
            break;
        int k = roost_particle_count(t, n);
        // Depth counts only up to 0.1, so a deep landing does not throw outsized particles.
        float size = t.dig * std::min(g.depth, 0.1f);
        if (t.kind == 2)
            roost_splash(g, vw, k, size, t, race_clock, digs);
        else if (t.kind == 1)
            roost_spin_off(w, g, k, size, t, max_spread, race_clock, digs);
    }
}
