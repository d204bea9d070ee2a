/*
 * The racing-line store: its records, its life with the track, the cost
 * rule that ranks lines and the choice of lines to give up.
 *
 * The store has one fixed size per track, (first-lap + normal-lap timed
 * gates) segments of 45 slots, allocated by track load through a hook so
 * that the track layer never calls up into the robots. A line's worth is
 * its expected cost: the mean tested time over two segments plus 5 s per
 * failure share, or for an untested line its recorded time with a quarter
 * added. Eviction spares lines whose start is far from every other start
 * (they explore) and, while fewer than half the slots hold good lines,
 * the good lines themselves.
 */
#include "bike/robots/line_store.h"

#include <array>
#include <cassert>

line_store_record line_store;
std::vector<int> line_plan_table;
int line_id_counter;
int lines_level = -1;

constexpr int lines_plan_ints = 3;
constexpr int lines_failure_ticks = 640;  // 5 s
constexpr int lines_good_quorum = 23;     // good lines before a good one may go
constexpr int lines_prune_keep = 43;      // leaves two slots for new lines

void lines_store_allocate(int first_lap_segments, int normal_lap_segments)
{
    int segments = first_lap_segments + normal_lap_segments;
    line_store = {};
    line_store.slots.resize(size_t(segments) * lines_per_segment);
    line_store.segments = segments;
    line_store.first_lap_segments = first_lap_segments;
    line_plan_table.assign(size_t(segments) * lines_plan_ints, 0);
    line_id_counter = 0;
}

void lines_store_free()
{
    line_store = {};
    line_plan_table = {};
    lines_level = -1;
}

std::span<line_slot, lines_per_segment> lines_segment(int segment)
{
    assert(segment >= 0 && segment < line_store.segments);
    return std::span<line_slot, lines_per_segment>(
        line_store.slots.data() + size_t(segment) * lines_per_segment, lines_per_segment);
}

int line_expected_cost(const line_slot& s)
{
    if (s.tests > 0)
        return s.sum2 / s.tests + lines_failure_ticks * s.failures / (s.tests + s.failures);
    return 5 * s.time2 / 4 + (s.failures >= 1 ? lines_failure_ticks : 0);
}

namespace {

int has_near_start(std::span<const line_slot, lines_per_segment> segment, int l)
{
    const line_point& a = segment[size_t(l)].points[0];
    for (int k = 0; k < lines_per_segment; k++) {
        if (k == l || segment[size_t(k)].points.empty())
            continue;
        const line_point& b = segment[size_t(k)].points[0];
        float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        if (dx * dx + dy * dy + dz * dz < 4)
            return 1;
    }
    return 0;
}

}  // namespace

int lines_pick_victim(std::span<const line_slot, lines_per_segment> segment)
{
    int good = 0;
    for (const line_slot& s : segment)
        good += !s.points.empty() && s.tests > s.failures;
    int victim = -1, worst = 0;
    for (int l = 0; l < lines_per_segment; l++) {
        const line_slot& s = segment[size_t(l)];
        if (s.points.empty() || (good < lines_good_quorum && s.tests > s.failures))
            continue;
        int cost = line_expected_cost(s);
        int rating = has_near_start(segment, l) ? cost : 3 * cost / 4;
        if (victim < 0 || rating > worst) {
            victim = l;
            worst = rating;
        }
    }
    return victim;
}

int lines_points_straddle(const line_point& a, const line_point& b, const line_point& c,
                          const line_point& d)
{
    float sc = (c.x - a.x) * (a.z - b.z) + (c.z - a.z) * (b.x - a.x);
    float sd = (d.x - b.x) * (a.z - b.z) + (d.z - b.z) * (b.x - a.x);
    return (sc < 0) != (sd < 0);
}

void line_slot_empty(line_slot& slot)
{
    int last_pick = slot.last_pick;
    slot = {};
    slot.last_pick = last_pick;
}

void lines_clear()
{
    for (line_slot& s : line_store.slots)
        line_slot_empty(s);
}

namespace {

int lines_cross(const line_slot& p, const line_slot& q)
{
    for (size_t i = 0; i + 1 < p.points.size(); i++) {
        const line_point& a = p.points[i];
        const line_point& b = p.points[i + 1];
        for (size_t j = 0; j + 1 < q.points.size(); j++) {
            const line_point& c = q.points[j];
            const line_point& d = q.points[j + 1];
            if (lines_points_straddle(a, b, c, d) && lines_points_straddle(c, d, a, b))
                return 1;
        }
    }
    return 0;
}

// Between two lines crossing as many others, whether the later one is
// taken in place of the one taken so far.
int takes_over(const line_slot& later, const line_slot& taken)
{
    if (later.tests > 0 && taken.tests == 0)
        return 1;
    if (later.tests > 0 && taken.tests > 0)
        return later.sum2 / later.tests < taken.sum2 / taken.tests;
    if (later.tests == 0 && taken.tests == 0)
        return later.time2 < taken.time2;
    return 0;
}

// The line crossing the most others, or -1 when none crosses any.
int crossing_victim(std::span<line_slot, lines_per_segment> segment)
{
    std::array<int, lines_per_segment> crossings{};
    for (int l = 0; l < lines_per_segment; l++) {
        if (segment[size_t(l)].points.size() < 2)
            continue;
        for (int k = l + 1; k < lines_per_segment; k++) {
            if (segment[size_t(k)].points.size() >= 2 &&
                lines_cross(segment[size_t(l)], segment[size_t(k)])) {
                crossings[size_t(l)]++;
                crossings[size_t(k)]++;
            }
        }
    }
    int victim = -1;
    for (int l = 0; l < lines_per_segment; l++) {
        int n = crossings[size_t(l)];
        if (n == 0)
            continue;
        if (victim < 0 || n > crossings[size_t(victim)] ||
            (n == crossings[size_t(victim)] && takes_over(segment[size_t(l)], segment[size_t(victim)])))
            victim = l;
    }
    return victim;
}

void prune_segment(std::span<line_slot, lines_per_segment> segment)
{
    int count = 0;
    for (const line_slot& s : segment)
        count += !s.points.empty();
    while (count > lines_prune_keep) {
        int emptied = 0;
        int crossing = crossing_victim(segment);
        if (crossing >= 0) {
            line_slot_empty(segment[size_t(crossing)]);
            emptied++;
        }
        int costly = lines_pick_victim(segment);
        if (costly >= 0) {
            line_slot_empty(segment[size_t(costly)]);
            emptied++;
        }
        if (!emptied)
            break;
        count -= emptied;
    }
}

}  // namespace

void lines_prune()
{
    for (int s = 0; s < line_store.first_lap_segments; s++)
        prune_segment(lines_segment(s));
}

const char* lines_file_name(int level)
{
    static const char* const names[] = {"lines_novice", "lines_amateur", "lines_expert"};
    assert(level >= 0 && level < 3);
    return names[level];
}
