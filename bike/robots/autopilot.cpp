/*
 * The robot rider controller. A robot keeps a short path of recorded
 * points ahead of it; a little before the path runs out it picks the next
 * stretch's line by the planner's chain values, its personality's plan and
 * how well the line joins the path's end, and appends it with a smooth
 * join. Driving turns the path into a lean target and the lean error into
 * counter-steering; speed follows the path's recorded speeds.
 */
#include "bike/robots/autopilot.h"

#include "bike/pending/bike.h"
#include "bike/physics/bike.h"
#include "bike/physics/bike_timing.h"
#include "bike/physics/bike_steering.h"
#include "bike/rider/rider_pose.h"
#include "bike/robots/line_learning.h"
#include "bike/robots/line_planner.h"
#include "bike/robots/line_store.h"
#include "foundation/core/console.h"
#include "foundation/core/debug.h"
#include "foundation/core/rng.h"
#include "track/objects/timing.h"
#include "track/terrain/materials.h"
#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Row 0 stands for no robot: autopilot_step leaves such a bike alone and the search by name starts
// at row 1.
const autopilot_personality autopilot_personalities[5] = {
    {"empty", 0, 0, 0, 0, 0},        {"zoff", 0, 0, 1.0f, 0.2f, 0.4f},
    {"quonta", 2, 1, 10.0f, 0.2f, 0.4f}, {"pell", 1, 0, 10.0f, 0.0f, 0.1f},
    {"tester", 3, 3, 1.0f, 0.2f, 0.4f},
};

namespace {

// Seconds per race clock tick; tick counts elsewhere are written as seconds * 128.
constexpr float dt = 1.0f / 128;
constexpr float gravity = 32;
constexpr float pi = 3.14159265358979f;
constexpr int look_ahead_stretches = 8;
// Switched on at every robot step. The start sequence runs after that and takes auto shift off
// again while it holds the gear.
constexpr uint8_t assist_bits = bike_option_wheelie_cut | bike_option_stoppie_guard |
                                bike_option_front_antilock | bike_option_rear_antilock |
                                bike_option_auto_shift;

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float random01() { return float(double(rng_next() & 0x7fffffff) * std::ldexp(1.0, -31)); }
// Pushes a value away from zero to at least m, keeping its sign, for use as a divisor; zero
// becomes +m.
float at_least(float x, float m) { return std::fabs(x) < m ? (x < 0 ? -m : m) : x; }

// Indices outside the path give its first or last point, so callers may look past the end. The
// path must not be empty.
const line_point& path_at(const bike* b, int i)
{
    return b->robot_path[std::clamp(i, 0, b->robot_path.count - 1)];
}

float frame_speed(const bike* b)
{
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_frame]);
    return float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

void frame_forward(const bike* b, float f[3])
{
    const dReal* r = dBodyGetRotation(b->bodies[bike_body_frame]);
    f[0] = -float(r[2]);
    f[1] = -float(r[6]);
    f[2] = -float(r[10]);
}

int second_gear(const bike* b) { return b->info.gear_ratios[1] > 0 ? 1 : 0; }

// Holds the bike on the line with both brakes on and the clutch at 0, so that the throttle
// argument only revs the engine.
void hold(bike* b, float throttle)
{
    b->dab = 1;
    b->option_bits &= uint8_t(~bike_option_auto_shift);
    b->clutch = 0;
    b->front_brake = b->rear_brake = 1;
    b->steer = 0;
    b->gear = second_gear(b);
    b->throttle = throttle;
}

void brake_to_stop(bike* b)
{
    b->throttle = 0;
    b->clutch = 0;
    b->front_brake = b->rear_brake = 1;
    b->steer = 0;
    b->dab = 1;
}

// Moves on by at most one point a call, once the next point is within 60 ft over the ground, or 30
// ft when the bike has just become stuck. Each point gained also takes one off the stuck
// countdown, so three points lead back from recover to drive.
void advance(bike* b, const race_clock_view& race)
{
    if (b->robot_path_index >= b->robot_path.count)
        return;
    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    const line_point& p = b->robot_path[b->robot_path_index];
    float dx = p.x - float(f[0]), dz = p.z - float(f[2]);
    float d2 = dx * dx + dz * dz;
    float reach = b->robot_stuck_countdown == 3 ? 30.0f : 60.0f;
    if (d2 >= reach * reach)
        return;
    // Beyond 4 ft a point is refused when the path there runs against the way the bike faces. For
    // the first point q is p itself, so this test does not apply.
    if (d2 > 16) {
        const line_point& q = path_at(b, b->robot_path_index - 1);
        float sx = p.x - q.x, sz = p.z - q.z;
        float fw[3];
        frame_forward(b, fw);
        if (sx * sx + sz * sz > 1 && sx * fw[0] + sz * fw[2] < 0)
            return;
    }
    b->robot_path_index++;
    b->robot_last_advance_tick = race.race_clock;
    // A used-up path is emptied and the index reset, so autopilot_step either picks a new line or
    // brakes.
    if (b->robot_path_index >= b->robot_path.count) {
        b->robot_path_index = 0;
        array_clear(b->robot_path);
    }
    if (b->robot_stuck_countdown > 0)
        b->robot_stuck_countdown--;
}

std::vector<float> chain_weights(int stretch, int type)
{
    // Eight stretches have seven joins between them.
    std::vector<plan_links> links(look_ahead_stretches - 1);
    plan_matrix d;
    lines_plan(links, d, stretch, look_ahead_stretches, type);
    std::vector<float> weight(lines_per_segment, 1);
    int lowest = plan_no_chain;
    std::array<int, lines_per_segment> m;
    for (int x = 0; x < lines_per_segment; ++x) {
        m[size_t(x)] = *std::min_element(d[size_t(x)].begin(), d[size_t(x)].end());
        lowest = std::min(lowest, m[size_t(x)]);
    }
    for (int x = 0; x < lines_per_segment; ++x)
        if (m[size_t(x)] > 0)
            weight[size_t(x)] = float(lowest) / float(m[size_t(x)]);
    return weight;
}

// Scores how well a line carries on from the path. With three points or more the score is 0 to 1,
// taken from the circle through the last three; with fewer it is nearness to the bike, up to 10,
// which outweighs the chain weights.
float path_match(const bike* b, const line_slot& s)
{
    const growable_array<line_point>& path = b->robot_path;
    if (path.count < 3) {
        if (s.points.empty())
            return 0;
        const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
        const line_point& a = s.points[0];
        float d = std::sqrt(std::pow(a.x - float(f[0]), 2.0f) + std::pow(a.y - float(f[1]), 2.0f) +
                            std::pow(a.z - float(f[2]), 2.0f));
        // 10 at 4 ft or nearer, 1.25 at 52 ft and 0 from 100 ft.
        return 10 * std::pow(clamp01((100 - d) / 96), 3.0f);
    }
    if (s.points.size() < 2)
        return 0;
    const line_point& last = path[path.count - 1];
    line_point e = autopilot_circle_centre(path[path.count - 3], path[path.count - 2], last);
    float r = std::hypot(last.x - e.x, last.z - e.z);
    float d0 = std::hypot(s.points[0].x - e.x, s.points[0].z - e.z);
    float d1 = std::hypot(s.points[1].x - e.x, s.points[1].z - e.z);
    // A line may start up to 10 ft/s slower than the path ends without loss; at 15 slower it
    // scores 0.
    float sp = clamp01((15 + std::fabs(s.points[0].speed) - std::fabs(last.speed)) / 5);
    // The line's first point should lie on the path's circle: full within 1.5 ft, nothing from 5
    // ft. The next line asks that the second point keep the same distance from the centre, so that
    // the line leaves along the arc.
    float ring = clamp01((5 - std::fabs(r - d0)) / 3.5f);
    float dir = clamp01((3 - std::fabs(d1 - d0)) / 2);
    return sp * std::pow(ring * dir, 3.0f);
}

// Replaces the points strictly between s and j by a cubic Hermite curve, so position and direction
// agree at both ends.
void join_path(bike* b, int s, int j)
{
    growable_array<line_point>& path = b->robot_path;
    // A negative speed marks an airborne point; a join that starts or ends in a jump is left as it
    // was recorded.
    if (j >= path.count || path[s].speed < 0 || path[j].speed < 0)
        return;
    int n = j - s;
    if (n <= 1)
        return;
    const line_point& pj = path[j];
    const line_point& pj1 = path_at(b, j + 1);
    float p0[3], t0[3], p1[3] = {pj.x, pj.y, pj.z};
    // The curve's parameter runs from 0 to 1 over n points, so the step between neighbours is
    // multiplied by n to serve as a tangent.
    float t1[3] = {(pj1.x - pj.x) * float(n), (pj1.y - pj.y) * float(n), (pj1.z - pj.z) * float(n)};
    // With no point before s the curve starts at the bike itself and along its heading; for j = 5
    // the tangent is 37.5 ft long.
    if (s == 0) {
        const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
        float fw[3];
        frame_forward(b, fw);
        for (int k = 0; k < 3; ++k) {
            p0[k] = float(f[k]);
            t0[k] = fw[k] * float(j) * 7.5f;
        }
    } else {
        const line_point& a = path[s];
        const line_point& q = path[s - 1];
        p0[0] = a.x, p0[1] = a.y, p0[2] = a.z;
        t0[0] = (a.x - q.x) * float(n), t0[1] = (a.y - q.y) * float(n), t0[2] = (a.z - q.z) * float(n);
    }
    float s_speed = path[s].speed, j_speed = pj.speed, s_lean = path[s].lean, j_lean = pj.lean;
    for (int k = s + 1; k < j; ++k) {
        float t = float(k - s) / float(n);
        float out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = p0[c] + t0[c] * t + (3 * (p1[c] - p0[c]) - 2 * t0[c] - t1[c]) * t * t +
                     (2 * (p0[c] - p1[c]) + t0[c] + t1[c]) * t * t * t;
        line_point& p = path[k];
        p.x = out[0], p.y = out[1], p.z = out[2];
        // Speed may only be lowered here, so a join never asks for more than the stored point did.
        p.speed = std::min(p.speed, s_speed + (j_speed - s_speed) * t);
        p.lean = s_lean + (j_lean - s_lean) * t;
    }
}

// Needs a line with at least one point. Keeps 30 points behind the index and drops older ones: at
// index 42 twelve go and the index becomes 30, still naming the same point.
void append_line(bike* b, const line_slot& line)
{
    growable_array<line_point>& path = b->robot_path;
    if (b->robot_path_index > 30) {
        int drop = std::min(b->robot_path_index - 30, path.count);
        memmove(path.data, path.data + drop, sizeof(line_point) * size_t(path.count - drop));
        path.count -= drop;
        b->robot_path_index = 30;
    }
    // Five copies of the first point give join_path something to reshape into a way from the bike
    // to the line.
    if (path.count == 0)
        for (int k = 0; k < 5; ++k)
            array_append(path, line.points[0]);
    int j = path.count;
    // Reshapes the last five old points at most, and none before the index, which the bike has
    // already passed.
    int s = std::max(j - 5, b->robot_path_index);
    for (const line_point& p : line.points)
        array_append(path, p);
    join_path(b, std::clamp(s, 0, path.count - 1), j);
}

// Seconds this rider leads the second at the second's last passed gate;
// 0 when not leading or a stamp is missing.
float lead_seconds(const bike* b, const race_clock_view& race)
{
    if (race.leader_slot != b->slot || race.second_slot < 0 || race.second_slot >= max_riders)
        return 0;
    const bike* second = bikes[size_t(race.second_slot)];
    if (!second || second->gates_passed <= 0)
        return 0;
    // The second rider's latest gate is the one to compare, since the leader may be several gates
    // further on. Stamps of 1280 and 1024 ticks make a lead of 2 s.
    int p = second->gates_passed - 1;
    int theirs = bike_get_gate_time(second, p), mine = bike_get_gate_time(b, p);
    if (theirs < 0 || mine < 0 || theirs <= mine)
        return 0;
    return float(theirs - mine) * dt;
}

// Scores each line with two or more points and appends the best to the path. The score is the
// chain weight, reduced for a line picked lately, plus the match with the path's end, so robots
// following each other tend to spread over different lines.
void pick_line(bike* b, const race_clock_view& race)
{
    int s = lines_segment_of_stretch(b->robot_stretch);
    if (s < 0 || b->finished)
        return;
    auto segment = lines_segment(s);
    int usable = 0;
    for (const line_slot& l : segment)
        usable += l.points.size() >= 2;
    if (!usable)
        return;
    int type = autopilot_plan_type(b, lead_seconds(b, race));
    std::vector<float> weight = chain_weights(b->robot_stretch, type);
    // Only plan types 0 to 2 have a row of planned line ids; other types, or a table too small,
    // give 0, meaning no planned line.
    int planned = type <= 2 && size_t(type * line_store.segments + s) < line_plan_table.size()
                      ? line_plan_table[size_t(type * line_store.segments + s)]
                      : 0;
    int chosen = -1;
    float best = 0, best_weight = 0, best_match = 0;
    for (int l = 0; l < lines_per_segment; ++l) {
        const line_slot& line = segment[size_t(l)];
        if (line.points.size() < 2)
            continue;
        float w = autopilot_boosted_weight(weight[size_t(l)], planned != 0 && line.id == planned,
                                           race.race_clock);
        // Squeezes the first segment's weights into 0.8 to 1, so that at the start nearness and
        // recent picks decide more than the plan.
        if (s == 0)
            w = 0.2f * w + 0.8f;
        float match = path_match(b, line);
        // A pick is forgotten over 3 s: a line taken 1.5 s ago counts with half its weight.
        float score = w * clamp01(float(race.race_clock - line.last_pick) * dt / 3) + match;
        // The first usable line is accepted whatever its score, so chosen is valid after the loop.
        if (chosen < 0 || score > best) {
            chosen = l;
            best = score;
            best_weight = w;
            best_match = match;
        }
    }
    line_slot& line = segment[size_t(chosen)];
    debug_printf("auto pilot: picking %d score = %f match = %f last_picked = %f\n", chosen,
                 double(best_weight), double(best_match), double(float(race.race_clock - line.last_pick) * dt));
    const line_point& end = line.points.back();
    // Lines that end within 3 ft of the chosen one count as picked too, because they lead to the
    // same place.
    for (line_slot& other : segment) {
        if (other.points.empty())
            continue;
        const line_point& e = other.points.back();
        float dx = e.x - end.x, dy = e.y - end.y, dz = e.z - end.z;
        if (dx * dx + dy * dy + dz * dz < 9)
            other.last_pick = race.race_clock;
    }
    line.last_pick = race.race_clock;
    // Keeps the line ids of the last four stretches, indexed by the stretch's low two bits; it
    // must be written before robot_stretch moves on.
    b->line_ring[size_t(b->robot_stretch & 3)] = line.id;
    int first_stretch = b->robot_stretch == 0;
    b->robot_stretch++;
    append_line(b, line);
    // On the first stretch, skips to the first point more than 10 ft from the path's start, so the
    // robot does not aim at points beneath it.
    if (first_stretch) {
        const line_point& p0 = b->robot_path[0];
        int i = 1;
        while (i < b->robot_path.count) {
            const line_point& p = b->robot_path[i];
            float dx = p.x - p0.x, dy = p.y - p0.y, dz = p.z - p0.z;
            if (dx * dx + dy * dy + dz * dz > 100)
                break;
            ++i;
        }
        b->robot_path_index = std::min(i, b->robot_path.count - 1);
        // 3840 ticks are 30 s. Until the clock is 3 s past that, or a point is reached, drive
        // cannot take waiting at the gate for being stuck.
        b->robot_last_advance_tick = 3840;
    }
}

// 1 while the start sequence has the controls.
int start_sequence(bike* b, const race_clock_view& race)
{
    // One timer holds the whole state. Zero means not begun. In the first 5 s a positive value is
    // the time to start revving and a negative one, negated, the time to stop. Between 5 s and the
    // race start it is the end of a quiet wait. From the race start on it is the moment this robot
    // launches, and the launch then lasts 2 s.
    float t = float(race.race_clock) * dt, g = float(race.race_start_tick) * dt, five = 5;
    if (t >= g + 5)
        return 0;
    float& v = b->robot_start_timer;
    if (v == 0)
        v = 2 * random01();
    if (t < five) {
        if (v < 0) {
            hold(b, 1);
            if (t > -v)
                v = std::min(t + 2 + 0.5f * random01(), five);
        } else {
            hold(b, 0);
            // Revs for a quarter to three quarters of a second: with t = 1.2 and a draw of 0.5 the
            // timer becomes -1.7.
            if (t > v)
                v = -(t + 0.25f + 0.5f * random01());
        }
        return 1;
    }
    // Catches whatever the revving phase left, negative values included, and sets a wait ending
    // 0.125 to 0.5 s after the 5 s mark.
    if (v <= five)
        v = five + 0.125f + 0.375f * random01();
    if (v < g) {
        hold(b, 0);
        if (t >= v) {
            const autopilot_personality& p = autopilot_personalities[b->personality];
            // The delay is drawn from the personality's range, so robots do not all leave in the
            // same tick.
            v = g + p.delay_min + (p.delay_max - p.delay_min) * random01();
        }
        return 1;
    }
    if (t < v) {
        hold(b, 1);
        return 1;
    }
    if (t < v + 2) {
        autopilot_launch(b, t - v);
        return 1;
    }
    return 0;
}

// Takes a fractional index: 12.25 is a quarter of the way from point 12 to point 13. Past the end
// it stays at the last point.
void path_point_at(const bike* b, float q, float out[3])
{
    int i = int(std::floor(q));
    float f = q - float(i);
    const line_point& a = path_at(b, i);
    const line_point& c = path_at(b, i + 1);
    out[0] = a.x + f * (c.x - a.x);
    out[1] = a.y + f * (c.y - a.y);
    out[2] = a.z + f * (c.z - a.z);
}

// Side slope of the ground at (x, z) across the frame, and the grip angle
// of its material.
void ground_grip(const bike* b, float x, float z, float* slope, float* grip)
{
    *slope = 0;
    *grip = 3 * pi / 8;
    // Without a usable terrain the defaults stand: level ground and a grip angle of 67.5 degrees.
    const terrain* t = current_terrain;
    if (!t || t->tilemap.empty() || t->spacing <= 0)
        return;
    std::array<float, 3> n;
    terrain_normal_at(*t, x, z, n);
    // In the frame's own axes the normal's x against y is the tilt of the ground as the bike sees
    // it, its own lean included.
    dVector3 local;
    dBodyVectorFromWorld(b->bodies[bike_body_frame], n[0], n[1], n[2], local);
    *slope = std::atan2(float(local[0]), float(local[1]));
    int tiles = 1 << t->max_level;
    float top = float(tiles - 1);
    // A tile spans two grid spacings: with a spacing of 4, x = 26 gives 3.25 and so column 3.
    int col = int(std::clamp(x / t->spacing * 0.5f, 0.0f, top));
    int row = int(std::clamp(z / t->spacing * 0.5f, 0.0f, top));
    size_t at = size_t(row) * size_t(tiles) + size_t(col);
    // The arctangent turns friction into the steepest lean it can hold: a friction of 1 holds 45
    // degrees.
    if (at < t->tilemap.size())
        *grip = std::min(std::atan(terrain_friction_at(*t, t->tilemap[at], 0)), 3 * pi / 8);
}

// Limits the lean target to what the ground ahead can hold, and the speed
// with it.
void grip_limit(bike* b, int i, float lean, float radius, float gp, float* th, float* vt, int clock)
{
    float before = *th;
    // lean - slope is the lean at which the bike stands square to the ground, so the target is
    // kept within the grip angle on either side of that.
    auto limit = [&](float x, float z) {
        float slope, grip;
        ground_grip(b, x, z, &slope, &grip);
        *th = std::clamp(*th, lean - slope - grip, lean - slope + grip);
    };
    // Goes from far to near because the last clamp wins: nearer ground overrules farther, and the
    // place the front wheel reaches in a quarter of a second overrules both.
    for (int k = i + 4; k >= i; --k) {
        const line_point& q = path_at(b, k);
        limit(q.x, q.z);
    }
    const dReal* w = dBodyGetPosition(b->bodies[bike_body_front_wheel]);
    const dReal* wv = dBodyGetLinearVel(b->bodies[bike_body_front_wheel]);
    limit(float(w[0] + 0.25 * wv[0]), float(w[2] + 0.25 * wv[2]));
    // A limited lean turns a given radius only at a lower speed, v = sqrt(tan(lean) * gp * radius
    // * gravity): 45 degrees, gp 1 and 100 ft allow about 56.6 ft/s. The stamp makes drive hold
    // back the throttle for the next ticks.
    if (*th != before) {
        *vt = std::min(*vt, std::sqrt(std::tan(std::fabs(*th)) * gp * std::fabs(radius) * gravity));
        b->robot_last_grip_limit_tick = clock;
    }
}

struct motion_axes {
    float ax, az, bx, bz;  // sideways and backward, horizontal
};

// Divides by the full speed, so on a climb or in a fall the axes are shorter than 1. A bike at
// rest gets the world's x and z instead of a division by zero.
motion_axes axes_of(const bike* b)
{
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_frame]);
    float u = frame_speed(b);
    if (u <= 0)
        return {1, 0, 0, 1};
    return {-float(v[2]) / u, float(v[0]) / u, -float(v[0]) / u, -float(v[2]) / u};
}

struct box {
    std::array<float, 8> xz;  // four corners
};

// Covers 2 ft to each side, 4 ft behind and 4 ft plus one second of travel ahead: 34 ft at 30
// ft/s. The second axis points backward, so ahead is negative.
box traffic_box(const bike* b)
{
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    motion_axes m = axes_of(b);
    float e1 = -2, e3 = 2, e2 = -(4 + frame_speed(b)), e4 = 4;
    box out;
    for (int k = 0; k < 4; ++k) {
        // Steps round the outline, so corners k and k + 1 share an edge; boxes_cross depends on
        // that order.
        float sa = k < 2 ? e1 : e3, sb = (k == 0 || k == 3) ? e2 : e4;
        out.xz[size_t(2 * k)] = float(p[0]) + m.ax * sa + m.bx * sb;
        out.xz[size_t(2 * k + 1)] = float(p[2]) + m.az * sa + m.bz * sb;
    }
    return out;
}

// A box depends only on the frame's place along x and z and its velocity:
// each rider's is kept with them, as every robot looks at every rider.
struct box_held {
    std::array<double, 5> from{};
    box value{};
    int made = 0;
};
std::array<box_held, max_riders> boxes_held;

// The slot must hold a bike. The box is made again only when one of the five values it is built
// from has changed. The table has no lock, so it is for one thread at a time.
const box& traffic_box_of_rider(int slot)
{
    const bike* o = bikes[slot];
    const dReal* p = dBodyGetPosition(o->bodies[bike_body_frame]);
    const dReal* v = dBodyGetLinearVel(o->bodies[bike_body_frame]);
    const std::array<double, 5> from = {p[0], p[2], v[0], v[1], v[2]};
    box_held& h = boxes_held[size_t(slot)];
    if (!h.made || h.from != from)
        h = {from, traffic_box(o), 1};
    return h.value;
}

// Segments cross when the ends of each lie on different sides of the other's line; a point exactly
// on the line counts with the non-negative side.
int segments_cross(const float* a, const float* b, const float* c, const float* d)
{
    auto side = [](const float* p, const float* q, const float* r) {
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
    };
    return (side(a, b, c) < 0) != (side(a, b, d) < 0) && (side(c, d, a) < 0) != (side(c, d, b) < 0);
}

// Tests each edge of one box against each edge of the other; a box lying wholly inside the other
// crosses none and gives 0.
int boxes_cross(const box& p, const box& q)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (segments_cross(&p.xz[size_t(2 * i)], &p.xz[size_t(2 * ((i + 1) % 4))], &q.xz[size_t(2 * j)],
                               &q.xz[size_t(2 * ((j + 1) % 4))]))
                return 1;
    return 0;
}

// The rider ahead whose box meets this robot's, or null.
const bike* rider_ahead(const bike* b)
{
    box mine = traffic_box(b);
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    motion_axes m = axes_of(b);
    const bike* found = nullptr;
    float nearest = 0;
    for (int slot = 0; slot < max_riders; ++slot) {
        const bike* o = bikes[slot];
        if (!o || o == b || !boxes_cross(mine, traffic_box_of_rider(slot)))
            continue;
        const dReal* q = dBodyGetPosition(o->bodies[bike_body_frame]);
        float dx = float(q[0] - p[0]), dz = float(q[2] - p[2]);
        motion_axes n = axes_of(o);
        // How far the other is ahead along this bike's travel, against how far this bike is ahead
        // along the other's. Because the first must be greater, two riders never both give way to
        // each other.
        float ahead_of_me = -(dx * m.bx + dz * m.bz), me_ahead = (dx * n.bx + dz * n.bz);
        float d2 = dx * dx + dz * dz;
        if (ahead_of_me > me_ahead && (!found || d2 < nearest)) {
            found = o;
            nearest = d2;
        }
    }
    return found;
}

// Lowers the wanted speed for the rider ahead: inside the gap to a share of that rider's speed,
// and outside it gradually when braking now would end inside the gap.
float traffic_speed(bike* b, float r0, float u, float vt, const bike* o, const race_clock_view& race)
{
    float t = std::min(100.0f, float(race.race_clock - race.race_start_tick) * dt);
    // Caution rises from 0 to 1 between 3 and 5 s after the start and from 20 s on falls to 0.2 at
    // 100 s, which moves the gap from 12 to 20 ft and back to 13.6.
    float ag = clamp01((t - 3) / 2) * clamp01((120 - t) / 100);
    float gap = 8 * ag + 12;
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    const dReal* q = dBodyGetPosition(o->bodies[bike_body_frame]);
    const dReal* ov = dBodyGetLinearVel(o->bodies[bike_body_frame]);
    motion_axes m = axes_of(b);
    float d = float(std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                              (q[2] - p[2]) * (q[2] - p[2])));
    // The centre of this bike's present turn. Only the part of the other's velocity that runs
    // round this centre counts as its speed, and only when it goes this bike's way.
    float cx = float(p[0]) + m.ax * r0, cz = float(p[2]) + m.az * r0;
    float yx = float(q[0]) - cx, yz = float(q[2]) - cz;
    float yy = yx * yx + yz * yz;
    float along = yy > 0 ? (float(ov[0]) * yx + float(ov[2]) * yz) / yy : 0;
    float sx = float(ov[0]) - along * yx, sz = float(ov[2]) - along * yz;
    float so = sx * m.bx + sz * m.bz < 0 ? std::hypot(sx, sz) : 0;
    if (d < gap)
        return std::min(vt, (1 - 0.25f * ag) * so);
    if (so < vt) {
        // Time to come down to the other's speed at 5 ft/s per second. With u = 40, so = 30, d =
        // 28.5 and a gap of 20, tb is 2, x is 70 - 88.5 = -18.5 and the speed moves halfway to so.
        float tb = (so - u) * -0.2f;
        float x = (-2.5f * tb * tb + u * tb) - (tb * so + d);
        if (x > -gap) {
            float f = clamp01((x + gap) / 3);
            vt += (so - vt) * f;
            robot_clear_line_ring(b);
        }
    }
    return vt;
}

// Radius of the turn to the target, positive to the right, given the present radius r0. The
// target's distance from the present circle is counted three times, so deviations are corrected
// firmly; for a target on the circle the answer is r0: l = 10, f = 20 and r0 = 25 give 500 / 20 =
// 25.
float pursuit_radius(float r0, float l, float f)
{
    // A target level with or behind the bike gets a 10 ft turn toward its side.
    if (f <= 0)
        return l >= 0 ? 10 : -10;
    float cl = l - r0, cf = f;
    float len = std::hypot(cl, cf);
    float rad = std::fabs(r0);
    float nl = r0, nf = 0;
    if (len > 0) {
        nl = r0 + cl / len * rad;
        nf = cf / len * rad;
    }
    float l2 = l + 2 * (l - nl), f2 = f + 2 * (f - nf);
    return (l2 * l2 + f2 * f2) / (2 * at_least(l2, 0.000001f));
}

// Works in order from path to controls: wanted speed, load and present turn, traffic, the next
// jump, an aim point, the lean that reaches it, limits on that lean, and last steering and
// throttle. Later steps adjust th, vt, max_rate and traction from earlier ones, so the order
// matters.
void drive(bike* b, const race_clock_view& race)
{
    // After 3 s without a new point recover takes over from the next step; this step leaves the
    // controls as they were.
    if (race.race_clock - b->robot_last_advance_tick > 3 * 128) {
        b->robot_stuck_countdown = 3;
        return;
    }
    b->dab = 0;
    float p = autopilot_path_progress(b);
    int i = int(p);
    float u = frame_speed(b);
    float vt = std::fabs(path_at(b, i).speed) +
               (std::fabs(path_at(b, i + 1).speed) - std::fabs(path_at(b, i).speed)) * (p - float(i));
    dBodyID frame = b->bodies[bike_body_frame];
    float lean = body_lean_angle(frame);
    dVector3 w_local;
    const dReal* w = dBodyGetAngularVel(frame);
    dBodyVectorFromWorld(frame, w[0], w[1], w[2], w_local);
    float roll_rate = float(w_local[2]);
    const dReal* v = dBodyGetLinearVel(frame);
    float bx = 0, bz = 1, ax = 1, az = 0;
    if (u > 0) {
        bx = -float(v[0]) / u, bz = -float(v[2]) / u;
        ax = -float(v[2]) / u, az = float(v[0]) / u;
    }
    float load = (b->front_wheel.contact.depth > 0 ? float(b->front_wheel.contact.feedback.f1[1]) : 0) +
                 (b->rear_wheel.contact.depth > 0 ? float(b->rear_wheel.contact.feedback.f1[1]) : 0);
    // Load beyond the bike's weight lets it turn tighter at the same lean. A load of three weights
    // gives 2; anything up to two weights gives 1.
    float gp = std::max(load / (gravity * std::max(b->total_mass, 1.0f)) - 1, 1.0f);
    float max_rate = pi / gp;
    // The radius the present lean would hold: at 40 ft/s and 45 degrees to the left, with gp 1, it
    // is -50. The floor on the tangent keeps an upright bike's radius finite.
    float r0 = -std::max(u * u, 1e-6f) / (gravity * gp * at_least(std::tan(lean), 1e-6f));
    if (const bike* other = rider_ahead(b))
        vt = traffic_speed(b, r0, u, vt, other, race);
    const dReal* pos = dBodyGetPosition(frame);
    // Stays huge when no jump starts in the next 20 points, which switches off the jump steps
    // below.
    float air_time = 1000000;
    int jump = -1;
    for (int j = i; j < std::min(i + 20, b->robot_path.count); ++j)
        if (path_at(b, j).speed < 0 && path_at(b, j + 1).speed < 0) {
            const line_point& pi_ = path_at(b, i);
            float d = std::sqrt(std::pow(pi_.x - float(pos[0]), 2.0f) + std::pow(pi_.y - float(pos[1]), 2.0f) +
                                std::pow(pi_.z - float(pos[2]), 2.0f));
            // Counts a quarter of a second per path point, plus the time to reach the present
            // point.
            air_time = float(j - i) * 0.25f + d / std::max(u, 1e-6f);
            jump = j;
            break;
        }
    float target[3];
    float gain = 4;
    if (b->gates_passed < 1) {
        path_point_at(b, p + 4, target);
    } else {
        int ahead = 0;
        // Counts how many of the next six points lie within about 7 degrees of straight ahead. Up
        // to three change nothing; all six scale gain and roll rate by 14/17, which calms the
        // steering on straights.
        for (int k = i + 1; k < std::min(i + 7, b->robot_path.count); ++k) {
            const line_point& q = path_at(b, k);
            float qx = q.x - float(pos[0]), qz = q.z - float(pos[2]);
            float fwd = -(qx * bx + qz * bz), side = qx * ax + qz * az;
            if (fwd > 0 && std::fabs(side) <= 0.125f * std::hypot(qx, qz))
                ++ahead;
        }
        float f = clamp01(float(20 - ahead) / 17);
        gain = 4 * f;
        max_rate *= f;
        if (air_time >= 2) {
            path_point_at(b, p + (ahead > 4 && std::fabs(lean) < pi / 8 ? 3.0f : 2.0f), target);
        } else {
            // In the last 2 s before a jump the aim moves to the bike's own place plus the
            // recorded step from the take-off to three points later, fully so from 1.5 s. The bike
            // then leaves parallel to the recorded flight instead of still turning back to the
            // line.
            float c = clamp01(2 * (2 - air_time));
            const line_point& a = path_at(b, i + 3);
            const line_point& j3 = path_at(b, jump + 3);
            const line_point& j0 = path_at(b, jump);
            float take_off[3] = {j3.x + float(pos[0]) - j0.x, j3.y + float(pos[1]) - j0.y,
                                 j3.z + float(pos[2]) - j0.z};
            target[0] = a.x + (take_off[0] - a.x) * c;
            target[1] = a.y + (take_off[1] - a.y) * c;
            target[2] = a.z + (take_off[2] - a.z) * c;
        }
    }
    float ox = target[0] - float(pos[0]), oz = target[2] - float(pos[2]);
    float radius = pursuit_radius(r0, ox * ax + oz * az, -(ox * bx + oz * bz));
    // The lean that balances this turn: a radius of 50 at 40 ft/s with gp 1 asks for 45 degrees to
    // the right, which is negative.
    float th = std::atan2(-u * u / radius, gravity * gp);
    grip_limit(b, i, lean, radius, gp, &th, &vt, race.race_clock);
    float slide = 0, traction = 1;
    if (b->front_wheel.contact.depth >= 0) {
        const bike_vec3& cv = b->front_wheel.contact.point_velocity;
        slide = std::sqrt(cv[0] * cv[0] + cv[1] * cv[1] + cv[2] * cv[2]);
        traction = autopilot_traction(slide);
    }
    // Below 7.5 ft/s the bike is simply kept upright; leaning and slide control fade in up to 10
    // ft/s, half of each at 8.75.
    if (u < 7.5f) {
        th = 0;
        traction = 1;
    } else if (u < 10) {
        float f = clamp01((u - 7.5f) * 0.4f);
        th *= f;
        traction = 1 - (1 - traction) * f;
    }
    // From 3 s to 1 s before a jump the bike is made ready: full traction, a speed no lower than
    // the present one or the recorded one plus 2, and a lean limit closing from 90 to 11.25
    // degrees.
    if (air_time < 3) {
        float f = clamp01((3 - air_time) / 2);
        traction += (1 - traction) * f;
        vt += (std::max(u, std::fabs(path_at(b, i).speed) + 2) - vt) * f;
        float limit = pi / 2 - 1.3744469f * f;
        th = std::clamp(th, -limit, limit);
        max_rate += (pi / 8 - max_rate) * clamp01((3 - air_time) / 3);
    }
    float q = (th - lean) * gain;
    // Coming back toward upright may go twice as fast as leaning in.
    if ((lean >= 0 && q < 0) || (lean < 0 && q >= 0))
        max_rate *= 2;
    q = std::clamp(q, -max_rate, max_rate);
    // Subtracting this capped error leaves a dead band: within 0.125 rad/s of the wanted roll rate
    // the counter-steer is 0, and an error of 0.5 gives 4 * (-0.5 + 0.125) = -1.5 before the
    // clamp.
    float e = std::clamp(q - roll_rate, -0.125f, 0.125f);
    float servo = bike_steer_servo(b, bike_steer_angle(b));
    float steer = servo;
    // Counter-steering needs a front tyre that grips: it fades into the plain servo as the slide
    // nears 4 ft/s, and off the ground the servo steers alone.
    if (b->front_wheel.contact.depth > 0)
        steer = servo + (4 * (roll_rate - q + e) - servo) * clamp01((4 - slide) / 4);
    b->steer = std::clamp(steer, -1.0f, 1.0f);
    autopilot_speed_control(b, u, vt);
    float t = traction * b->throttle;
    float previous = b->robot_previous_throttle;
    // Normally the throttle opens at once but closes by at most 1/32 a tick, a quarter of a second
    // in all. For 16 ticks after a grip limit it is the reverse: it closes at once and opens
    // slowly.
    float throttle = race.race_clock - b->robot_last_grip_limit_tick >= 16
                         ? std::clamp(t, previous - 1.0f / 32, 1.0f)
                         : std::clamp(t, 0.0f, previous + 1.0f / 32);
    b->robot_previous_throttle = throttle;
    b->throttle = b->crash_countdown > 0 ? 0 : clamp01(throttle);
}

// 1 when a jump (two airborne points) starts within `points` of the
// path progress.
int jump_within(const bike* b, int points)
{
    // The first jump found decides; later ones are not looked at.
    int h = int(autopilot_path_progress(b));
    for (int j = h; j < std::min(h + 20, b->robot_path.count); ++j)
        if (path_at(b, j).speed < 0 && path_at(b, j + 1).speed < 0)
            return j <= h + points;
    return 0;
}

// Steers back toward the path; after 19 s without progress the bike is
// lifted and pulled toward it.
void recover(bike* b, const race_clock_view& race)
{
    float k = 0.5f;
    // After 40 s the aim moves to whichever path point the clock falls on, so a bike that cannot
    // reach one point tries another. The path is not empty here, as autopilot_step has checked.
    if (race.race_clock - b->robot_last_advance_tick > 40 * 128) {
        b->robot_stuck_countdown = 3;
        b->robot_path_index = race.race_clock % b->robot_path.count;
        b->robot_last_advance_tick = race.race_clock;
    }
    const line_point& p = path_at(b, b->robot_path_index);
    dBodyID frame = b->bodies[bike_body_frame];
    if (race.race_clock - b->robot_last_advance_tick > 19 * 128) {
        dBodyID front = b->bodies[bike_body_front_wheel];
        const dReal* w = dBodyGetPosition(front);
        float dx = p.x - float(w[0]), dz = p.z - float(w[2]);
        float len = std::max(std::hypot(dx, dz), 1e-6f);
        // Aims for 5 ft/s toward the point, level. The upward force on the frame is half the
        // bike's weight, so it drags less.
        float pull[3] = {5 * dx / len, 0, 5 * dz / len};
        body_pull_toward(front, 2000, pull);
        dBodyAddForce(frame, 0, 16 * b->total_mass, 0);
        float angle = float(dJointGetHingeAngle(b->joints[bike_joint_steering]));
        float rate = float(dJointGetHingeAngleRate(b->joints[bike_joint_steering]));
        // Brings the bars back to centre, with the turning rate as damping.
        b->steer = std::clamp(-(angle + rate) / 4, -1.0f, 1.0f);
        b->dab = b->crash_countdown > 0 ? 0 : 1;
        b->clutch = b->throttle = b->front_brake = b->rear_brake = 0;
        return;
    }
    float u = frame_speed(b);
    b->dab = 0;
    float lean = body_lean_angle(frame);
    dVector3 local;
    const dReal* fp = dBodyGetPosition(frame);
    dBodyVectorFromWorld(frame, p.x - fp[0], p.y - fp[1], p.z - fp[2], local);
    float x = float(local[0]), z = float(local[2]);
    // k limits the lean: 1/6 rad up to 10 ft/s, 1/3 at 15 and 1/2 from 20, without a step between.
    if (u < 10) {
        b->dab = b->crash_countdown > 0 ? 0 : 1;
        k = 1.0f / 6;
    } else if (u < 20) {
        k = (std::max(u - 10, 0.0f) * 0.1f * 2 / 3 + 1.0f / 3) * 0.5f;
    }
    // For a point within 45 degrees of straight ahead the lean grows with its angle; otherwise the
    // bike leans fully to the point's side. Right is negative.
    float lt = std::fabs(x) <= -z ? std::clamp(0.5f * x / at_least(z, 1e-6f), -k, k) : (x >= 0 ? -k : k);
    // Restarts the countdown while the point is more than about 14 degrees off or a jump is close,
    // so drive does not resume badly lined up.
    if (-z < 4 * std::fabs(x) || jump_within(b, 8))
        b->robot_stuck_countdown = 3;
    dVector3 w_local;
    const dReal* w = dBodyGetAngularVel(frame);
    dBodyVectorFromWorld(frame, w[0], w[1], w[2], w_local);
    float e = std::clamp(4 * (lt - lean), -4.0f, 4.0f);
    b->steer = std::clamp(2 * (float(w_local[2]) - e), -1.0f, 1.0f);
    // Asks for 15 ft/s, but for a stop while the bike leans past its limit.
    autopilot_speed_control(b, u, std::fabs(lean) > k ? 0 : 15);
}

// Without a valid next gate the answer is the bike's own position, so out is always filled.
void next_gate_point(const bike* b, float out[3])
{
    int entry = timing_entry_at(b->gates_passed);
    int gate = entry < 0 ? -1 : timing_entry_gate(entry);
    if (gate < 0 || gate >= int(timing.gates.size())) {
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
        for (int k = 0; k < 3; ++k)
            out[k] = float(p[k]);
        return;
    }
    for (int k = 0; k < 3; ++k)
        out[k] = timing.gates[size_t(gate)].point[k];
}

// The line with the lowest time1 in the stretch's segment, or null.
const line_slot* fastest_line(int stretch)
{
    int s = lines_segment_of_stretch(stretch);
    if (s < 0)
        return nullptr;
    const line_slot* best = nullptr;
    // On equal times the earlier slot stays; lines without points are passed over.
    for (const line_slot& l : lines_segment(s))
        if (!l.points.empty() && (!best || l.time1 < best->time1))
            best = &l;
    return best;
}

void copy_point(const line_point& p, float out[3])
{
    out[0] = p.x, out[1] = p.y, out[2] = p.z;
}

// A point a little ahead on the fastest stored line near a human rider;
// 0 when there is none.
int human_target_point(const bike* b, float out[3], int depth)
{
    int k = race_timed_gate_count(b->gates_passed) + depth;
    const line_slot* line = fastest_line(k);
    if (!line || line->points.size() < 2)
        return 0;
    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    int n = int(line->points.size()), nearest = 0;
    float best = 0;
    for (int j = 0; j < n; ++j) {
        const line_point& p = line->points[size_t(j)];
        float dx = p.x - float(f[0]), dy = p.y - float(f[1]), dz = p.z - float(f[2]);
        float d2 = dx * dx + dy * dy + dz * dz;
        if (j == 0 || d2 < best) {
            best = d2;
            nearest = j;
        }
    }
    // At the end of this line the search repeats once on the next stretch; at the end there too it
    // gives up.
    if (nearest == n - 1) {
        if (depth + 1 >= 2)
            return 0;
        return human_target_point(b, out, depth + 1);
    }
    if (nearest + 4 < n) {
        copy_point(line->points[size_t(nearest + 4)], out);
        return 1;
    }
    const line_slot* next = fastest_line(k + 1);
    if (!next) {
        copy_point(line->points[size_t(nearest)], out);
        return 1;
    }
    // Continues the four-point lead on the next stretch's line: nearest 8 of 10 points gives 8 + 4
    // - 10 = 2, held to that line's last point.
    int j = std::min(nearest + 4 - n, int(next->points.size()) - 1);
    copy_point(next->points[size_t(j)], out);
    return 1;
}

}  // namespace

// An unknown or null name is reported on the console and leaves the bike with row 1, so it always
// ends up as a robot.
void autopilot_set_personality(bike* b, const char* name)
{
    for (int row = 1; row < 5; ++row)
        if (name && std::strcmp(name, autopilot_personalities[row].name) == 0) {
            b->personality = row;
            return;
        }
    console_printf("auto pilot personality '%s' not found\n", name ? name : "");
    b->personality = 1;
}

// A lead exactly at the threshold still uses the normal plan. The clamp keeps a bad personality
// inside the table.
int autopilot_plan_type(const bike* b, float lead_seconds)
{
    const autopilot_personality& p = autopilot_personalities[std::clamp(b->personality, 0, 4)];
    return lead_seconds <= p.lead_threshold ? p.plan : p.plan_when_leading;
}

// Raises the planned line's weight toward 1 between 40 and 60 s of race clock: at 50 s a weight of
// 0.5 becomes 0.75.
float autopilot_boosted_weight(float weight, int planned, int race_clock)
{
    if (!planned)
        return weight;
    return weight + (1 - weight) * clamp01((float(race_clock) * dt - 40) * 0.05f);
}

float autopilot_traction(float slide_speed) { return clamp01((16 - slide_speed) / 16); }

// On the ground, sets throttle, brakes and clutch from the gap between speed u and target vt; with
// the rear wheel in the air it uses the controls to level the bike instead.
void autopilot_speed_control(bike* b, float u, float vt)
{
    int crashed = b->crash_countdown > 0;
    if (b->rear_wheel.contact.depth > 0) {
        if (u < vt - 1) {
            b->throttle = crashed ? 0 : 1;
            b->front_brake = b->rear_brake = 0;
        } else if (u < vt) {
            b->throttle = vt - u;
            b->front_brake = b->rear_brake = 0;
        } else {
            // Brakes in proportion to the excess, fully from 1 ft/s over the target.
            b->throttle = 0;
            b->front_brake = b->rear_brake = clamp01(u - vt);
        }
        float rpm = b->engine_speed * 60 / (2 * pi);
        // In the lowest gear the clutch slips with the revs, fully in at shift_down_rpm and fully
        // out 1000 rpm below, so a slow bike does not drag its engine down.
        b->clutch = b->gear > 0 ? 1 : clamp01((rpm - (b->info.shift_down_rpm - 1000)) / 1000);
        return;
    }
    b->front_brake = b->rear_brake = 0;
    b->clutch = 1;
    dVector3 w;
    const dReal* aw = dBodyGetAngularVel(b->bodies[bike_body_frame]);
    dBodyVectorFromWorld(b->bodies[bike_body_frame], aw[0], aw[1], aw[2], w);
    float pitch = float(w[0]);
    float rear = float(dBodyGetPosition(b->bodies[bike_body_rear_wheel])[1]);
    float front = float(dBodyGetPosition(b->bodies[bike_body_front_wheel])[1]);
    // pitch is a turning rate, positive with the nose rising. A nose that is high or rising gets a
    // closed throttle, and the rear brake if it is more than 1 ft up, since stopping the wheel
    // tips the nose down. A low nose still falling, or one falling fast, gets throttle, which
    // lifts it.
    if ((rear <= front || pitch >= 0) && pitch >= -pi / 4) {
        b->throttle = 0;
        if (front > rear + 1 && pitch >= -pi / 8) {
            b->clutch = 0;
            b->rear_brake = 1;
        } else {
            b->clutch = 0.125f;
        }
    } else {
        b->throttle = crashed ? 0 : 1;
        b->clutch = 0.125f;
    }
}

// s is the time since this robot's launch. The clutch comes in over a quarter of a second while
// the feet come up to match, and auto shift returns once it is three quarters in.
void autopilot_launch(bike* b, float s)
{
    float c = clamp01(4 * s);
    if (c >= 0.75f) {
        b->option_bits |= bike_option_auto_shift;
    } else {
        b->option_bits &= uint8_t(~bike_option_auto_shift);
        b->gear = second_gear(b);
    }
    int crashed = b->crash_countdown > 0;
    b->throttle = crashed ? 0 : 1;
    b->dab = crashed ? 0 : 1 - c;
    b->clutch = c;
    b->front_brake = b->rear_brake = 0;
    b->steer = 0;
}

// Measures the path points along the bike's forward axis and searches back from the index for the
// nearest one behind it. Gives 0 when there is no path or no point has been passed.
float autopilot_path_progress(const bike* b)
{
    const growable_array<line_point>& path = b->robot_path;
    int index = std::min(b->robot_path_index, path.count);
    if (index <= 0 || path.count == 0)
        return 0;
    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    float fw[3];
    frame_forward(b, fw);
    auto along = [&](int j) {
        const line_point& p = path_at(b, j);
        return (p.x - float(f[0])) * fw[0] + (p.y - float(f[1])) * fw[1] + (p.z - float(f[2])) * fw[2];
    };
    for (int j = index - 1; j >= 0; --j) {
        float dj = along(j);
        if (dj >= 0)
            continue;
        float dn = along(j + 1);
        return dn > 0 ? float(j + 1) + clamp01(-dj / (dn - dj)) : float(j + 1);
    }
    // No earlier point lies behind the bike, so its place is estimated between the first two; the
    // test avoids dividing by zero when both are level.
    float d0 = along(0), d1 = along(1);
    return d1 != d0 ? clamp01(-d0 / (d1 - d0)) : 0;
}

// A robot's target is its next path point. A rider with personality 0 gets a point on the fastest
// stored line nearby. Whatever finds neither falls back to the next gate.
void autopilot_target_point(const bike* b, float out[3], int depth)
{
    if (b->personality && b->robot_path_index < b->robot_path.count) {
        const line_point& p = path_at(b, b->robot_path_index);
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        return;
    }
    if (!b->personality && depth < 2 && human_target_point(b, out, depth))
        return;
    next_gate_point(b, out);
}

// Advancing comes before picking, so a path used up in this step is refilled at once. The start
// sequence comes before driving, because it owns the controls until its launch ends.
void autopilot_step(bike* b, const race_clock_view& race)
{
    if (b->personality <= 0 || b->personality > 4)
        return;
    b->option_bits |= assist_bits;
    advance(b, race);
    // Picks while ten points or fewer remain, so the new line can be joined on before the bike
    // reaches the end.
    if (b->robot_path_index >= b->robot_path.count - 10 && line_store.segments > 0)
        pick_line(b, race);
    // Nothing could be picked, so the bike stops; past this point drive and recover can count on a
    // path with points.
    if (b->robot_path_index >= b->robot_path.count) {
        brake_to_stop(b);
        return;
    }
    if (start_sequence(b, race))
        return;
    if (b->robot_stuck_countdown == 0)
        drive(b, race);
    else
        recover(b, race);
}
