// Racing lines for the sample track's robots, one file per skill level
// ("lines_novice", "lines_amateur", "lines_expert"): one line round the lap
// along the centre line, its speed from a point-mass plan, sampled every
// 0.25 s and cut at the checkpoints, and one line per start gate from its
// grid spot onto the racing line before the first checkpoint.
//
// The plan, per skill: at most 55 ft/s and 0.7 g sideways in turns, scaled
// by the skill (0.85 Novice, 0.92 Amateur, 1 Expert); 15 ft/s through the
// whoops and up the step-up and 30 ft/s over the fallen start gates at
// every skill; speeding up at 0.5 g and braking at 0.4 g, what the bike
// does under a robot, so a line never asks for a faster change than the
// bike makes. At each jump the take-off speed whose flight from the lip
// lands on the down slope past the table or the second hump, with a
// run-up to it; from the landing the bike brakes from that speed. Points in
// the air carry a negative speed and the height of the arc. The speed
// holds level through each checkpoint, where a robot's ride is booked.
#include "course.h"
#include "datagen.h"
#include "terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double g = 32;
constexpr double top_speed = 55, rough_speed = 15;
constexpr double rough_after = 16;  // ft past rough ground before speeding up
constexpr double gate_speed = 30, gate_reach = 8;  // over the fallen start gates
constexpr double gate_hold = 0.6;                   // s of even speed either side of a checkpoint
constexpr double side_grip = 0.7 * g, speed_up = 0.5 * g, braking = 0.4 * g;
constexpr double sample_seconds = 0.25, ticks_per_second = 128;
constexpr double rider_height = 1.7;  // frame above the surface at sag
constexpr double grid_back = 0.625;   // grid spot behind its start gate

struct plan_point {
    double speed;    // ft/s along the course
    double air_y;    // height of the flight arc, or NAN on the ground
};

double wrap(double s, double length)
{
    return std::fmod(std::fmod(s, length) + length, length);
}

double ground_at(const course& c, const terrain_data& t, double s, double lateral = 0)
{
    const course_sample& p = course_at(c, s);
    return terrain_height(t, p.x + p.tz * lateral, p.z - p.tx * lateral);
}

// Where a flight from the lip at speed v comes down, as s past the lip.
double landing_after(const course& c, const terrain_data& t, double lip, double angle, double v)
{
    double y0 = ground_at(c, t, lip), h = v * std::cos(angle);
    for (double d = 0.5; d < 200; d += 0.25) {
        double y = y0 + std::tan(angle) * d - g / 2 * (d / h) * (d / h);
        if (y <= ground_at(c, t, lip + d))
            return d;
    }
    return 200;
}

// The lip and landing target (u along the feature) of each kind of jump.
int jump_shape(feature_kind k, double& lip, double& target)
{
    switch (k) {
    case feature_kind::tabletop: lip = 20, target = 60; return 1;
    case feature_kind::double_jump: lip = 18, target = 52; return 1;
    case feature_kind::kicker: lip = 15, target = 27; return 1;
    default: return 0;
    }
}

struct speed_plan {
    std::vector<plan_point> at;  // one per course sample
    double step;                 // ft between samples
};

// Speeding up forward and braking backward, twice round the closed lap;
// the flight and its landing keep the take-off speed.
void settle_speeds(speed_plan& p, const std::vector<bool>& fixed)
{
    int n = int(p.at.size());
    auto sq = [](double x) { return x * x; };
    std::vector<bool> flown(size_t(n), false);
    for (int i = 0; i < n; i++)
        flown[size_t(i)] = !std::isnan(p.at[size_t(i)].air_y) || !std::isnan(p.at[size_t((i + n - 1) % n)].air_y);
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            size_t a = size_t(i), b = size_t((i + 1) % n);
            if (!fixed[b])
                p.at[b].speed = std::min(p.at[b].speed, std::sqrt(sq(p.at[a].speed) + 2 * speed_up * p.step));
        }
    for (int pass = 0; pass < 2; pass++)
        for (int i = n - 1; i >= 0; i--) {
            size_t a = size_t(i), b = size_t((i + 1) % n);
            if (!flown[a])
                p.at[a].speed = std::min(p.at[a].speed, std::sqrt(sq(p.at[b].speed) + 2 * braking * p.step));
        }
    // A landing comes down at the take-off speed: from there the bike can
    // only brake.
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            size_t a = size_t(i), b = size_t((i + 1) % n);
            if (std::isnan(p.at[b].air_y))
                p.at[b].speed = std::max(p.at[b].speed, std::sqrt(std::max(sq(p.at[a].speed) - 2 * braking * p.step, 0.0)));
        }
}

// The speed of each sample at a skill: the caps, the flights, a run-up to
// each lip at the bike's own acceleration so the take-off speed is reached
// whatever the skill, then the bike's limits and the checkpoints.
speed_plan plan_speeds(const course& c, const terrain_data& t, double factor)
{
    int n = int(c.samples.size());
    speed_plan p;
    p.step = c.length / n;
    p.at.assign(size_t(n), {top_speed * factor, NAN});
    std::vector<double> full(size_t(n), top_speed);  // the caps at full skill
    std::vector<bool> fixed(size_t(n), false);
    for (int i = 0; i < n; i++) {
        double k = std::fabs(c.samples[size_t(i)].curvature);
        if (k > 1e-9)
            full[size_t(i)] = std::min(top_speed, std::sqrt(side_grip / k));
    }
    auto index = [&](double s) { return size_t(int(wrap(s, c.length) / p.step) % n); };
    for (double s = c.start_s - gate_reach; s <= c.start_s + gate_reach; s += p.step)
        full[index(s)] = std::min(full[index(s)], gate_speed);
    for (int i = 0; i < n; i++)
        p.at[size_t(i)].speed = full[size_t(i)] * factor;
    // Rough ground is as fast as the bike rides it, whatever the skill.
    for (const course_feature& f : c.features)
        if (f.kind == feature_kind::whoops || f.kind == feature_kind::step_up)
            for (double s = f.s; s <= f.s + f.length + rough_after; s += p.step) {
                full[index(s)] = std::min(full[index(s)], rough_speed);
                p.at[index(s)].speed = std::min(p.at[index(s)].speed, rough_speed);
            }
    for (const course_feature& f : c.features) {
        double lip_u, target_u;
        if (!jump_shape(f.kind, lip_u, target_u))
            continue;
        double lip = f.s + lip_u;
        double angle = std::atan((ground_at(c, t, lip) - ground_at(c, t, lip - 4)) / 4);
        double lo = 10, hi = 90;
        for (int k = 0; k < 40; k++) {
            double mid = (lo + hi) / 2;
            (landing_after(c, t, lip, angle, mid) < target_u - lip_u ? lo : hi) = mid;
        }
        double v = hi, d = landing_after(c, t, lip, angle, v), h = v * std::cos(angle);
        if (d <= p.step)
            continue;  // no flight to plan
        double y0 = ground_at(c, t, lip);
        for (double u = 0; u <= d; u += p.step) {
            plan_point& q = p.at[index(lip + u)];
            q.speed = v;
            q.air_y = u > 0 && u < d ? y0 + std::tan(angle) * u - g / 2 * (u / h) * (u / h) : NAN;
            fixed[index(lip + u)] = true;
        }
        for (double u = p.step; u * 2 * speed_up < v * v; u += p.step) {
            size_t i = index(lip - u);
            if (!fixed[i])
                p.at[i].speed = std::max(p.at[i].speed, std::min(full[i], std::sqrt(v * v - 2 * speed_up * u)));
        }
    }
    settle_speeds(p, fixed);
    // Through each checkpoint the speed holds for the points either side,
    // so a rider crossing it rides what its line says there.
    for (double gate : course_gate_s(c)) {
        double reach = gate_hold * p.at[index(gate)].speed, lowest = top_speed;
        for (double s = gate - reach; s <= gate + reach; s += p.step)
            lowest = std::min(lowest, p.at[index(s)].speed);
        for (double s = gate - reach; s <= gate + reach; s += p.step)
            if (!fixed[index(s)])
                p.at[index(s)].speed = std::min(p.at[index(s)].speed, lowest);
    }
    settle_speeds(p, fixed);
    return p;
}

struct line_pt {
    double x, y, z, speed, lean;
};

// Samples the course from s0 to s1 every 0.25 s: lateral(s) gives the
// offset to the left, start_speed > 0 caps the speed of a standing start.
// `seconds` gets the time from s0 to s1.
std::vector<line_pt> ride(const course& c, const terrain_data& t, const speed_plan& p, double s0, double s1, double (*lateral)(double, double), double lateral_arg,
                          bool standing, double& seconds)
{
    std::vector<line_pt> out;
    double time = 0, next = 0;
    for (double s = s0; s < s1; s += p.step / 4) {
        const plan_point& q = p.at[size_t(int(wrap(s, c.length) / p.step) % int(p.at.size()))];
        double v = q.speed;
        if (standing)
            v = std::min(v, std::sqrt(2 * speed_up * (s - s0)));
        if (time >= next) {
            const course_sample& k = course_at(c, s);
            double lat = lateral(s, lateral_arg);
            double x = k.x + k.tz * lat, z = k.z - k.tx * lat;
            bool air = !std::isnan(q.air_y);
            double y = (air ? q.air_y : terrain_height(t, x, z)) + rider_height;
            // The offset's bend adds to the course's.
            double bend = lateral(s + 1, lateral_arg) - 2 * lat + lateral(s - 1, lateral_arg);
            double lean = std::atan(v * v * (k.curvature + bend) / g);
            out.push_back({x, y, z, air ? -v : v, lean});
            next += sample_seconds;
        }
        time += (p.step / 4) / std::max(v, 1.0);
    }
    seconds = time;
    return out;
}

double centre(double, double)
{
    return 0;
}

// From the grid spot's offset onto the centre line: a gentle bend that
// ends before the first checkpoint.
double from_grid(double s, double lat0)
{
    const course& c = course_get();
    double u = std::clamp((s - c.start_s - 10) / 180, 0.0, 1.0);
    return lat0 * (1 - u * u * (3 - 2 * u));
}

struct seg_line {
    std::vector<line_pt> pts;
    int time1, time2;
};

std::string lines_text(double factor)
{
    const course& c = course_get();
    const terrain_data& t = terrain_get();
    speed_plan p = plan_speeds(c, t, factor);
    std::vector<double> gates = course_gate_s(c);  // gate m - 1 is the lap line
    int m = int(gates.size());
    double lap = course_lap_line(c);
    // Stretch k >= 1 runs gate k - 1 to gate k; the stretch from the lap
    // line to gate 0 opens the normal lap.
    auto unwrap = [&](double s) { return lap + wrap(s - lap, c.length); };
    std::vector<seg_line> stretch(static_cast<size_t>(m));  // [0]: lap line to gate 0, [k]: gate k-1 to gate k
    for (int k = 0; k < m; k++) {
        double a = k == 0 ? lap : unwrap(gates[size_t(k - 1)]);
        double b = unwrap(gates[size_t(k)]);
        if (k == m - 1)
            b = lap + c.length;
        double seconds = 0;
        stretch[size_t(k)].pts = ride(c, t, p, a, b, centre, 0, false, seconds);
        stretch[size_t(k)].time1 = int(std::lround(seconds * ticks_per_second));
    }
    for (int k = 0; k < m; k++)
        stretch[size_t(k)].time2 = stretch[size_t(k)].time1 + stretch[size_t((k + 1) % m)].time1;

    std::string s = "ct03 " + std::to_string(2 * m) + "\n";
    char buf[160];
    auto put = [&](const seg_line& l) {
        std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d %d %d\n", int(l.pts.size()), l.time1, l.time2, 5,
                      l.time1, l.time2, 5 * l.time1, 5 * l.time2, 0);
        s += buf;
        for (const line_pt& q : l.pts) {
            std::snprintf(buf, sizeof buf, "[%f %f %f] %f %f\n", q.x, q.y, q.z, q.speed, q.lean);
            s += buf;
        }
    };
    // Segment 0: one line per start gate, from its grid spot.
    s += std::to_string(start_gate_count) + "\n";
    for (int i = 0; i < start_gate_count; i++) {
        double lat = (i - (start_gate_count - 1) / 2.0) * 3.6;
        double seconds = 0;
        seg_line l;
        l.pts = ride(c, t, p, c.start_s - grid_back, unwrap(gates[0]), from_grid, lat, true, seconds);
        l.time1 = int(std::lround(seconds * ticks_per_second));
        l.time2 = l.time1 + stretch[1 % m].time1;
        put(l);
    }
    for (int seg = 1; seg < 2 * m; seg++) {
        s += "1\n";
        put(stretch[size_t(seg % m)]);
    }
    return s;
}

}  // namespace

std::vector<dg_file> racing_lines(const std::string& folder)
{
    struct level {
        const char* name;
        double factor;
    };
    std::vector<dg_file> out;
    for (const level& l : {level{"lines_novice", 0.85}, level{"lines_amateur", 0.92}, level{"lines_expert", 1}}) {
        std::string text = lines_text(l.factor);
        out.push_back({folder + "/" + l.name, std::vector<uint8_t>(text.begin(), text.end())});
    }
    return out;
}
