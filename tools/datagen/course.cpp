/*
 * Builds the course once from the waypoint table and answers questions about it in terms of
 * distance s along the lap and lateral offset. build() turns the table into evenly spaced samples
 * with tangent and curvature, then places the jumps relative to the waypoints. course_nearest
 * converts a map position into s and lateral, the inputs of course_relief, which adds the jump
 * profiles to a banking derived from curvature and course_half_width. The lap is closed, so sample
 * indices wrap at the start.
 */
#include "course.h"

#include <algorithm>
#include <cmath>

namespace {

struct wp {
    double x, z;
};

// Clockwise on the map seen from above with x right and z down: a start
// straight heading +x, four rows joined by U-turns, a return run.
const wp waypoints[] = {
    {240, 740}, {460, 744}, {680, 738},                         // start straight
    {735, 724}, {752, 670}, {735, 616},                         // turn 1 (left)
    {680, 600}, {560, 596}, {440, 604}, {340, 600},             // row B: tabletop, double
    {290, 586}, {272, 540}, {290, 496},                         // turn 2 (right)
    {340, 480}, {460, 484}, {590, 476}, {700, 480},             // row C: whoops, step-up
    {748, 466}, {764, 420}, {748, 374},                         // turn 3 (left)
    {700, 360}, {560, 356}, {420, 364}, {290, 360},             // row D: tabletop, double, kicker
    {214, 370}, {172, 412},                                     // corner
    {162, 500}, {164, 600}, {172, 672}, {198, 722},             // return run: tabletop
};
constexpr int waypoint_count = sizeof waypoints / sizeof waypoints[0];

// Point on the curve between p1 (t = 0) and p2 (t = 1), found by three rounds of interpolation
// over uneven knots. Knot gaps are square roots of the point distances, so consecutive waypoints
// must not coincide or lerp would divide by zero.
wp catmull(const wp& p0, const wp& p1, const wp& p2, const wp& p3, double t)
{
    auto dist = [](const wp& a, const wp& b) {
        return std::pow(std::hypot(b.x - a.x, b.z - a.z), 0.5);
    };
    double t0 = 0, t1 = t0 + dist(p0, p1), t2 = t1 + dist(p1, p2), t3 = t2 + dist(p2, p3);
    double u = t1 + (t2 - t1) * t;
    auto lerp = [](const wp& a, const wp& b, double ta, double tb, double v) {
        double f = (v - ta) / (tb - ta);
        return wp{a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f};
    };
    wp a1 = lerp(p0, p1, t0, t1, u), a2 = lerp(p1, p2, t1, t2, u), a3 = lerp(p2, p3, t2, t3, u);
    wp b1 = lerp(a1, a2, t0, t2, u), b2 = lerp(a2, a3, t1, t3, u);
    return lerp(b1, b2, t1, t2, u);
}

course build()
{
    std::vector<wp> dense;
    std::vector<size_t> wp_index;
    for (int i = 0; i < waypoint_count; i++) {
        const wp& p0 = waypoints[(i + waypoint_count - 1) % waypoint_count];
        const wp& p1 = waypoints[i];
        const wp& p2 = waypoints[(i + 1) % waypoint_count];
        const wp& p3 = waypoints[(i + 2) % waypoint_count];
        wp_index.push_back(dense.size());
        for (int k = 0; k < 200; k++)
            dense.push_back(catmull(p0, p1, p2, p3, k / 200.0));
    }
    // acc[i] is the distance from the start to dense[i]; the one extra entry holds the segment
    // that closes the loop, and so the full length.
    std::vector<double> acc(dense.size() + 1, 0.0);
    for (size_t i = 0; i < dense.size(); i++) {
        const wp& a = dense[i];
        const wp& b = dense[(i + 1) % dense.size()];
        acc[i + 1] = acc[i] + std::hypot(b.x - a.x, b.z - a.z);
    }
    course c;
    c.length = acc.back();
    for (size_t i : wp_index)
        c.waypoint_s.push_back(acc[i]);
    int n = (int)std::floor(c.length);
    size_t j = 0;
    for (int k = 0; k < n; k++) {
        // Spacing is length / n rather than exactly 1 ft, so the gap across the seam equals the
        // others: 2300.6 ft gives 2300 samples 1.00026 ft apart.
        double s = k * c.length / n;
        // s only grows and stays below the full length, so j moves forward without restarting and
        // j + 1 stays inside acc.
        while (acc[j + 1] < s)
            j++;
        const wp& a = dense[j];
        const wp& b = dense[(j + 1) % dense.size()];
        double f = (s - acc[j]) / (acc[j + 1] - acc[j]);
        c.samples.push_back({a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f, 0, 0, 0});
    }
    // Tangents need all positions in place, and the curvature pass needs all tangents, hence
    // separate loops. Each tangent is the direction from two samples behind to two ahead.
    for (int k = 0; k < n; k++) {
        const course_sample& a = c.samples[(k + n - 2) % n];
        const course_sample& b = c.samples[(k + 2) % n];
        double dx = b.x - a.x, dz = b.z - a.z, l = std::hypot(dx, dz);
        c.samples[k].tx = dx / l;
        c.samples[k].tz = dz / l;
    }
    // Curvature from the tangent's turn over +-6 ft, smoothed.
    std::vector<double> raw(n);
    for (int k = 0; k < n; k++) {
        const course_sample& a = c.samples[(k + n - 6) % n];
        const course_sample& b = c.samples[(k + 6) % n];
        double cross = a.tx * b.tz - a.tz * b.tx, dot = a.tx * b.tx + a.tz * b.tz;
        // Left of the riding direction is -z when heading +x: a turn toward
        // it has a negative cross product in these axes.
        raw[k] = -std::atan2(cross, dot) / 12.0;
    }
    // Averages 31 neighbouring values, so banking, which follows curvature, fades in and out
    // instead of jumping at a waypoint.
    for (int k = 0; k < n; k++) {
        double sum = 0;
        for (int d = -15; d <= 15; d++)
            sum += raw[(k + d + n) % n];
        c.samples[k].curvature = sum / 31;
    }
    const std::vector<double>& w = c.waypoint_s;
    c.start_s = 36;
    // Indices refer to the order of the waypoint table, so inserting a waypoint shifts them. w[6]
    // is (680, 600), the start of row B; its tabletop starts 40 ft later. The lengths must match
    // the last knots in profile().
    c.features = {
        {feature_kind::tabletop, w[6] + 40, 80},
        {feature_kind::double_jump, w[7] + 60, 70},
        {feature_kind::whoops, w[13] + 40, 160},
        {feature_kind::step_up, w[15] + 10, 100},
        {feature_kind::tabletop, w[20] + 30, 80},
        {feature_kind::double_jump, w[21] + 40, 70},
        {feature_kind::kicker, w[22] + 50, 40},
        {feature_kind::tabletop, w[26] + 20, 80},
    };
    return c;
}

double ramp(double u, double u0, double u1, double h0, double h1)
{
    double t = std::clamp((u - u0) / (u1 - u0), 0.0, 1.0);
    return h0 + (h1 - h0) * t;
}

// Height knots of each feature along its length, piecewise linear; the
// caller smooths the corners.
double profile(feature_kind kind, double u)
{
    switch (kind) {
    case feature_kind::tabletop:
        if (u < 20) return ramp(u, 0, 20, 0, 5);
        if (u < 52) return 5;
        return ramp(u, 52, 80, 5, 0);
    case feature_kind::double_jump:
        if (u < 18) return ramp(u, 0, 18, 0, 5.5);
        if (u < 26) return ramp(u, 18, 26, 5.5, 0.5);
        if (u < 36) return 0.5;
        if (u < 44) return ramp(u, 36, 44, 0.5, 5);
        return ramp(u, 44, 70, 5, 0);
    case feature_kind::step_up:
        if (u < 16) return ramp(u, 0, 16, 0, 4.5);
        if (u < 20) return ramp(u, 16, 20, 4.5, 3);
        if (u < 24) return 3;
        if (u < 30) return ramp(u, 24, 30, 3, 6);
        if (u < 66) return 6;
        return ramp(u, 66, 100, 6, 0);
    case feature_kind::kicker:
        if (u < 15) return ramp(u, 0, 15, 0, 3.5);
        return ramp(u, 15, 40, 3.5, 0);
    case feature_kind::whoops: {
        // Squared sine, so bumps are 16 ft apart and never dip below zero: 0 at u = 0, 2.2 at u =
        // 8, 0 again at 16. A length of 160 holds ten.
        double k = std::sin(3.14159265358979 * u / 16);
        return 2.2 * k * k;
    }
    }
    return 0;
}

} // namespace

const course& course_get()
{
    static const course c = build();
    return c;
}

const course_sample& course_at(const course& c, double s)
{
    int n = (int)c.samples.size();
    int k = (int)std::floor(s / c.length * n);
    // % keeps the sign of a negative k, so n is added before the second one: k = -1 gives the last
    // sample.
    return c.samples[((k % n) + n) % n];
}

course_hit course_nearest(const course& c, double x, double z)
{
    // Buckets of samples, 32 ft square, built once.
    constexpr double cell = 32;
    constexpr int cells = (int)(course_field / cell) + 1;
    static std::vector<std::vector<int>> buckets = [&] {
        std::vector<std::vector<int>> b(cells * cells);
        for (int i = 0; i < (int)c.samples.size(); i++) {
            int bx = std::clamp((int)(c.samples[i].x / cell), 0, cells - 1);
            int bz = std::clamp((int)(c.samples[i].z / cell), 0, cells - 1);
            b[bz * cells + bx].push_back(i);
        }
        return b;
    }();
    int bx = (int)std::floor(x / cell), bz = (int)std::floor(z / cell);
    double best = 1e30;
    int bi = -1;
    // Searches 5 by 5 buckets, which finds any sample within 64 ft. With none in these buckets the
    // result has near = false and a huge distance.
    for (int dz = -2; dz <= 2; dz++)
        for (int dx = -2; dx <= 2; dx++) {
            int cx = bx + dx, cz = bz + dz;
            if (cx < 0 || cz < 0 || cx >= cells || cz >= cells)
                continue;
            for (int i : buckets[cz * cells + cx]) {
                double d = (c.samples[i].x - x) * (c.samples[i].x - x) + (c.samples[i].z - z) * (c.samples[i].z - z);
                if (d < best) {
                    best = d;
                    bi = i;
                }
            }
        }
    if (bi < 0)
        return {0, 0, 1e9, false};
    const course_sample& p = c.samples[bi];
    double ox = x - p.x, oz = z - p.z;
    double along = ox * p.tx + oz * p.tz;
    // Heading +x (tx = 1, tz = 0), a point 5 ft up the map has oz = -5 and gets lateral 5.
    double lateral = ox * p.tz - oz * p.tx; // left of the riding direction
    double s = bi * c.length / c.samples.size() + along;
    // Just behind sample 0 the offset makes s negative; adding a lap first brings -0.4 to length -
    // 0.4.
    s = std::fmod(s + c.length, c.length);
    return {s, lateral, std::hypot(along, lateral), true};
}

double course_half_width(const course& c, double s)
{
    // The start straight is a wide field that narrows into turn 1.
    constexpr double wide = 40, narrow = 13;
    double end = c.waypoint_s[2] - 40;
    // The last 60 ft widen again to meet the start field: 30 ft before the seam the half width is
    // 13 + 27 / 2 = 26.5.
    if (s > c.length - 60)
        return narrow + (wide - narrow) * (s - (c.length - 60)) / 60;
    if (s < 150)
        return wide;
    if (s < end)
        return wide + (narrow - wide) * (s - 150) / (end - 150);
    return narrow;
}

double course_relief(const course& c, double s, double lateral)
{
    double h = 0;
    for (const course_feature& f : c.features) {
        double u = s - f.s;
        // The average below reaches 2 ft to each side and the profiles are zero at both ends, so
        // skipping beyond 3 ft leaves no step.
        if (u < -3 || u > f.length + 3)
            continue;
        double sum = 0;
        // Nine heights half a foot apart are averaged to round the corners; clamping holds the end
        // height outside the feature.
        for (int k = -4; k <= 4; k++)
            sum += profile(f.kind, std::clamp(u + k * 0.5, 0.0, f.length));
        h += sum / 9;
    }
    // Banked turns: the ground rises toward the outside of the turn.
    double k = course_at(c, s).curvature;
    // Curves wider than a 300 ft radius stay flat (60 / 300 - 0.2 = 0); at 50 ft or tighter the
    // banking is full.
    double bank = std::clamp(std::fabs(k) * 60 - 0.2, 0.0, 1.0);
    if (bank > 0) {
        double out = k > 0 ? -lateral : lateral; // toward the outside
        double hw = course_half_width(c, s);
        // t is 0 at the inner edge, 0.5 on the centre line and 1 at the outer edge, where full
        // banking adds 3.5 ft. It keeps rising a little past the edge, up to 1.3.
        double t = std::clamp((out + hw) / (2 * hw), 0.0, 1.3);
        h += bank * 3.5 * std::pow(t, 1.6);
    }
    return h;
}

double course_lap_line(const course& c)
{
    return c.start_s + 60;
}

std::vector<double> course_gate_s(const course& c)
{
    // Rounds to a whole number of gates so that they divide the lap evenly: 2400 ft gives 16 gates
    // 150 ft apart. The last has i == m, a full lap on, which wraps back to the lap line.
    int m = (int)std::lround(c.length / 150);
    std::vector<double> g;
    for (int i = 1; i <= m; i++)
        g.push_back(std::fmod(course_lap_line(c) + i * c.length / m, c.length));
    return g;
}
