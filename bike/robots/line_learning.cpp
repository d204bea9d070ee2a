/*
 * Line learning at timed gates. Every stretch's recording waits in the
 * buffer of its parity until the stretch after it ends, when its time
 * over two segments is known; then it may replace the segment's weakest
 * line. Robots instead add their two-segment times to the line they rode
 * or book a failure when they left it.
 */
#include "bike/robots/line_learning.h"

#include "bike/physics/bike.h"
#include "bike/physics/bike_timing.h"
#include "bike/robots/autopilot.h"
#include "bike/robots/line_store.h"
#include "foundation/core/debug.h"
#include "track/objects/timing.h"

#include <algorithm>
#include <cmath>

namespace {

// Only the log text uses seconds; every comparison and stored time stays in whole ticks.
constexpr float ticks_per_second = 128;

struct timed_positions {
    int p0, p1, p2;
};

// The last three timed positions up to g (g itself timed); -1 where the
// sequence has none.
timed_positions last_timed_positions(int g)
{
    timed_positions t = {-1, -1, g};
    // The search runs backwards, so the nearest earlier timed gate fills p1 and the next one p0.
    // With a single earlier gate, p0 stays -1.
    int* wanted[2] = {&t.p1, &t.p0};
    int found = 0;
    for (int p = g - 1; p >= 0 && found < 2; --p) {
        int entry = timing_entry_at(p);
        if (entry >= 0 && timing_entry_timed(entry))
            *wanted[found++] = p;
    }
    return t;
}

int all_stamped(const bike* b, int from, int to)
{
    // A start of -1 means the check begins at position 0. One gate without a stamp makes the whole
    // range unusable.
    for (int p = std::max(from, 0); p <= to; ++p)
        if (bike_get_gate_time(b, p) == -1)
            return 0;
    return 1;
}

// Position -1 stands for the start of the race clock: at the second timed gate, t0 is 0 and time1
// is simply the stamp of the first.
int stamp_or_zero(const bike* b, int p) { return p < 0 ? 0 : bike_get_gate_time(b, p); }

line_slot* find_line(int segment, int id)
{
    // Empty slots carry id 0 and so do cleared ring entries; without this test a cleared entry
    // would match an empty slot.
    if (segment < 0 || id == 0)
        return nullptr;
    for (line_slot& s : lines_segment(segment))
        if (s.id == id)
            return &s;
    return nullptr;
}

// Must run before same_line, whose tolerance tests are all false for NaN and would pass such
// points as equal.
int recording_usable(const growable_array<line_point>& rec)
{
    if (rec.count < 2)
        return 0;
    for (const line_point& p : rec)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            !std::isfinite(p.speed) || !std::isfinite(p.lean))
            return 0;
    return 1;
}

int same_line(const line_slot& s, const growable_array<line_point>& rec)
{
    if (int(s.points.size()) != rec.count)
        return 0;
    for (int k = 0; k < rec.count; ++k) {
        const line_point& a = s.points[size_t(k)];
        const line_point& b = rec[k];
        float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        // Both tolerances are 1/16: 0.0625 ft/s in speed, and 0.0625 ft in position, squared to
        // 0.00390625. Lean is not compared.
        if (std::fabs(a.speed - b.speed) > 0.0625f || dx * dx + dy * dy + dz * dz > 0.00390625f)
            return 0;
    }
    return 1;
}

float average_seconds(int sum, int tests) { return tests ? float(sum) / float(tests) / ticks_per_second : 0; }

void store_line(int s, line_slot& slot, const growable_array<line_point>& rec, int time1, int time2)
{
    debug_printf("auto pilot: evicting %d (times: %.2f %.2f tested (%d %d): %.2f %.2f repl: %f %f)\n", s,
                 double(float(slot.time1) / ticks_per_second), double(float(slot.time2) / ticks_per_second),
                 slot.tests, slot.failures, double(average_seconds(slot.sum1, slot.tests)),
                 double(average_seconds(slot.sum2, slot.tests)), double(float(time1) / ticks_per_second),
                 double(float(time2) / ticks_per_second));
    slot.points.assign(rec.begin(), rec.end());
    slot.time1 = time1;
    slot.time2 = time2;
    slot.tests = 0;
    slot.best1 = slot.best2 = lines_no_time;
    slot.sum1 = slot.sum2 = 0;
    slot.failures = 0;
    // The fresh id cuts the slot off from robots still holding the old one: find_line no longer
    // matches, so their results are not booked on the new line.
    slot.id = ++line_id_counter;
}

// Steps from candidate to stored line; returns quietly where it gives up.
void learn_stretch(bike* b, int g, int n)
{
    timed_positions t = last_timed_positions(g);
    if (!all_stamped(b, t.p0, t.p2))
        return;
    int t0 = stamp_or_zero(b, t.p0), t1 = stamp_or_zero(b, t.p1), t2 = stamp_or_zero(b, t.p2);
    // Stretch n has just ended, which completes the two-segment time of stretch n - 1. That
    // recording sits in the buffer of its own parity.
    const growable_array<line_point>& rec = b->recorded_paths[size_t((n - 1) & 1)];
    int s = lines_segment_of_stretch(n - 1);
    if (s < 0)
        return;
    if (!recording_usable(rec) || (b->crash_bits & (1 << ((n - 1) & 1)))) {
        debug_printf("auto pilot: %d canceled\n", s);
        return;
    }
    auto segment = lines_segment(s);
    for (const line_slot& slot : segment)
        if (same_line(slot, rec)) {
            debug_printf("auto pilot: %d rejected (duplicate)\n", s);
            return;
        }
    // An empty slot is taken first; a victim is picked only when the segment is full.
    int target = -1;
    for (int l = 0; l < lines_per_segment && target < 0; ++l)
        if (segment[size_t(l)].points.empty())
            target = l;
    if (target < 0)
        target = lines_pick_victim(segment);
    int time1 = t1 - t0, time2 = t2 - t0;
    // The candidate is priced like any untested line, its time plus a quarter: 2560 ticks count as
    // 3200 and must not exceed the target's cost. An empty slot costs 1250000, from its no-time
    // value.
    if (target < 0 || (5 * time2) / 4 > line_expected_cost(segment[size_t(target)])) {
        debug_printf("auto pilot: %d rejected (too slow)\n", s);
        return;
    }
    store_line(s, segment[size_t(target)], rec, time1, time2);
}

float squared_distance_to_line(const dReal* p, const line_point& a, const line_point& b)
{
    float ox = float(p[0]) - a.x, oy = float(p[1]) - a.y, oz = float(p[2]) - a.z;
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float uu = ux * ux + uy * uy + uz * uz;
    // Not clamped, so the distance is to the endless line through a and b. If the points coincide,
    // it is the distance to a.
    float along = uu > 0 ? (ox * ux + oy * uy + oz * uz) / uu : 0;
    ox -= along * ux;
    oy -= along * uy;
    oz -= along * uz;
    return ox * ox + oy * oy + oz * oz;
}

// 1 while the robot is on its path, near enough and as fast as it says.
int robot_on_path(const bike* b)
{
    const growable_array<line_point>& path = b->robot_path;
    if (path.count <= 0)
        return 0;
    int h = int(autopilot_path_progress(b));
    const line_point& a = path[std::clamp(h - 1, 0, path.count - 1)];
    const line_point& c = path[std::clamp(h, 0, path.count - 1)];
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_frame]);
    float speed = float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    // Squared feet: more than 4 ft off the line counts as having left the path.
    if (squared_distance_to_line(p, a, c) > 16)
        return 0;
    // Only excess speed fails, beyond 16/15 of both points' speeds: with 60 ft/s stored, 64 still
    // passes. Stored speeds are negative in the air, hence fabs.
    return std::fabs(a.speed) >= 0.9375f * speed || std::fabs(c.speed) >= 0.9375f * speed;
}

void book_stretch(bike* b, int g, int n)
{
    if (!robot_on_path(b)) {
        // The failure must be booked before the ring is cleared, since it looks the line up there.
        robot_fail_stretch_line(b, n);
        robot_clear_line_ring(b);
        return;
    }
    timed_positions t = last_timed_positions(g);
    // A gate missed in the earlier stretch is a failure of the line ridden there. Other gaps, such
    // as one after p1, end the booking below without a failure.
    for (int p = t.p0 + 1; p <= t.p1; ++p)
        if (p >= 0 && bike_get_gate_time(b, p) == -1) {
            robot_fail_stretch_line(b, race_timed_gate_count(p));
            robot_clear_line_ring(b);
            return;
        }
    if (!all_stamped(b, t.p0, t.p2))
        return;
    int t0 = stamp_or_zero(b, t.p0), t1 = stamp_or_zero(b, t.p1), t2 = stamp_or_zero(b, t.p2);
    // The ring holds four stretches, so stretch 5 uses entry 1. A line replaced since the pick is
    // not found, and nothing is booked.
    line_slot* s = find_line(lines_segment_of_stretch(n - 1), b->line_ring[size_t((n - 1) & 3)]);
    if (!s)
        return;
    s->tests++;
    s->best1 = std::min(s->best1, t1 - t0);
    s->best2 = std::min(s->best2, t2 - t0);
    s->sum1 += t1 - t0;
    s->sum2 += t2 - t0;
}

}  // namespace

int lines_segment_of_stretch(int k)
{
    int first = line_store.first_lap_segments;
    int normal = line_store.segments - first;
    if (k < 0 || line_store.segments <= 0)
        return -1;
    if (k < first)
        return k;
    // Later laps share the normal segments: with first 5 and normal 4, stretch 11 gives 5 + 6 % 4
    // = 7.
    return normal > 0 ? first + (k - first) % normal : -1;
}

void robot_fail_stretch_line(bike* b, int k)
{
    int& entry = b->line_ring[size_t(k & 3)];
    if (line_slot* s = find_line(lines_segment_of_stretch(k), entry))
        s->failures++;
    // Zeroed even when no line was found, so the same ride cannot be booked as a second failure.
    entry = 0;
}

void robot_clear_line_ring(bike* b) { b->line_ring = {}; }

void lines_learn_from_rider(bike* b, int g)
{
    int n = race_timed_gate_count(g);
    if (n > 0 && line_store.segments > 0)
        learn_stretch(b, g, n);
    // Runs after learning, because the next stretch has the parity of the one just learned from.
    // The other buffer keeps the stretch that ended here until the next timed gate.
    int k = race_timed_gate_count(g + 1);
    array_clear(b->recorded_paths[size_t(k & 1)]);
    b->crash_bits &= ~(1 << (k & 1));
}

void lines_book_robot(bike* b, int g)
{
    int n = race_timed_gate_count(g);
    if (n > 0 && line_store.segments > 0)
        book_stretch(b, g, n);
    // Robot recordings never become lines, so neither buffer has to wait for a later gate.
    array_clear(b->recorded_paths[0]);
    array_clear(b->recorded_paths[1]);
}
