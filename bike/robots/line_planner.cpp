/*
 * The line planner: dynamic programming over segments. For a start line x
 * of the first planned segment, d[x][y] is the cheapest way to arrive at
 * line y of the segment after the last one planned, through compatible
 * lines only. The normal lap closes on itself (d[x][x]); the first lap
 * ends on the normal lap's chosen start line. The search visits only
 * slots that hold lines, and only start lines that still lead somewhere;
 * its values and links are those of a scan over all 45 slots.
 */
#include "bike/robots/line_planner.h"

#include "bike/robots/line_learning.h"
#include "bike/robots/line_store.h"
#include "foundation/core/debug.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

constexpr int lines_failure_ticks = 640;  // 5 s
constexpr int not_considered = 1000000;
constexpr double step_length = 1.0 / 128;

float horizontal_distance(const line_point& a, const line_point& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The end of a line that others may follow: the centre and radius of its
// final curve and its final speed.
struct line_end {
    line_point centre;
    float radius, speed;
};

line_end end_of(const line_slot& i)
{
    size_t n = i.points.size();
    const line_point& last = i.points[n - 1];
    line_point e = autopilot_circle_centre(i.points[n - 3], i.points[n - 2], last);
    return {e, horizontal_distance(e, last), std::fabs(last.speed)};
}

// The cheap tests first: most pairs fail on speed or on the ring.
int end_joins(const line_end& end, const line_slot& j)
{
    if (!(end.speed <= std::fabs(j.points[0].speed) + 15))
        return 0;
    float r = end.radius;
    float d0 = horizontal_distance(end.centre, j.points[0]);
    float low = std::max(r - 2.5f, 0.0f);
    if (!(low * low <= d0 * d0 && d0 * d0 <= (r + 2.5f) * (r + 2.5f)))
        return 0;
    float d1 = horizontal_distance(end.centre, j.points[1]);
    return std::fabs(d1 - d0) <= 2;
}

// Slots of 45 as a short list, in ascending order.
struct slot_list {
    std::array<uint8_t, 45> at;
    int count = 0;
};

// One stretch: the cost of every line of its segment, and for every line
// of the next segment the lines it may follow. Only lines of 3 or more
// points lead on, and only into lines of 2 or more; every other pair is
// incompatible and never looked at.
struct stretch_joins {
    std::array<int, 45> cost;
    slot_list into;                    // lines of the next segment with 2 or more points
    std::array<slot_list, 45> joined;  // per entry of `into`, the lines leading into it
};

void build_stretch(int n, stretch_joins& s, int type)
{
    auto here = lines_segment(lines_segment_of_stretch(n));
    auto next = lines_segment(lines_segment_of_stretch(n + 1));
    slot_list from;
    std::array<line_end, 45> ends;
    s.into.count = 0;
    for (int i = 0; i < lines_per_segment; ++i) {
        s.cost[size_t(i)] = lines_plan_cost(here[size_t(i)], type);
        if (here[size_t(i)].points.size() >= 3) {
            ends[size_t(from.count)] = end_of(here[size_t(i)]);
            from.at[size_t(from.count++)] = uint8_t(i);
        }
        if (next[size_t(i)].points.size() >= 2)
            s.into.at[size_t(s.into.count++)] = uint8_t(i);
    }
    for (int b = 0; b < s.into.count; ++b) {
        slot_list& joined = s.joined[size_t(b)];
        joined.count = 0;
        for (int a = 0; a < from.count; ++a)
            if (end_joins(ends[size_t(a)], next[s.into.at[size_t(b)]]))
                joined.at[size_t(joined.count++)] = from.at[size_t(a)];
    }
}

int best_diagonal_start(const plan_matrix& d)
{
    int f = 0;
    for (int x = 1; x < lines_per_segment; ++x)
        if (d[size_t(x)][size_t(x)] < d[size_t(f)][size_t(f)])
            f = x;
    return f;
}

int best_start_into(const plan_matrix& d, int y)
{
    int w = 0;
    for (int x = 1; x < lines_per_segment; ++x)
        if (d[size_t(x)][size_t(y)] < d[size_t(w)][size_t(y)])
            w = x;
    return w;
}

int tested_id(int segment, int l)
{
    const line_slot& s = lines_segment(segment)[size_t(l)];
    return s.tests >= 5 ? s.id : 0;
}

// Walks the back links of chain `start` from line y of the segment after
// the last, filling entries first + count - 1 .. first + 1.
void walk_back(std::span<int> row, std::span<const plan_links> links, int first, int count, int start,
               int y)
{
    int broken = 0;
    for (int i = count - 1; i >= 1; --i) {
        int j = broken ? plan_no_link : links[size_t(i - 1)][size_t(start)][size_t(y)];
        if (j == plan_no_link) {
            broken = 1;
            row[size_t(first + i)] = 0;
            continue;
        }
        row[size_t(first + i)] = tested_id(first + i, j);
        y = j;
    }
}

}  // namespace

line_point autopilot_circle_centre(const line_point& a, const line_point& b, const line_point& c)
{
    float m1x = (a.x + b.x) / 2, m1z = (a.z + b.z) / 2;
    float m2x = (b.x + c.x) / 2, m2z = (b.z + c.z) / 2;
    float l = (b.z - a.z) * (c.x - b.x) / 2 - (c.z - b.z) * (b.x - a.x) / 2;
    float t = std::fabs(l) <= 0.000001f
                  ? 1000000.0f
                  : ((m2x - m1x) * (c.x - b.x) + (m2z - m1z) * (c.z - b.z)) / 2 / l;
    return {m1x + t * (b.z - a.z), b.y, m1z + t * (a.x - b.x), 0, 0};
}

int lines_compatible(const line_slot& i, const line_slot& j)
{
    if (i.points.size() < 3 || j.points.size() < 2)
        return 0;
    return end_joins(end_of(i), j);
}

int lines_plan_cost(const line_slot& s, int type)
{
    if (type < 0 || type > 2) {
        if (s.points.empty())
            return 0;
        if (s.tests + s.failures > 5 && s.failures > 4 * s.tests)
            return 100000;
        unsigned weight = unsigned(s.tests + 4 * s.failures);
        return weight == 0 ? 0 : (int(std::bit_width(weight)) + 4) * 1000;
    }
    int needed = type == 2 ? 1 : 5;
    if (s.points.empty() || s.tests < needed)
        return not_considered;
    double rate = double(s.failures) / double(s.tests + s.failures);
    double factor = type == 0 ? 1 : type == 1 ? 8.0 / 7 : 4;
    return int(double(s.sum1) / s.tests + std::min(1.0, factor * rate) * lines_failure_ticks);
}

void lines_plan(std::span<plan_links> links, plan_matrix& d, int a, int b, int type)
{
    stretch_joins s;
    slot_list live;  // the start lines whose row of d may hold a chain
    for (int n = a; n < a + b; ++n) {
        build_stretch(n, s, type);
        if (n == a) {
            for (auto& row : d)
                row.fill(plan_no_chain);
            std::array<uint8_t, 45> leads{};
            for (int bi = 0; bi < s.into.count; ++bi) {
                const slot_list& joined = s.joined[size_t(bi)];
                for (int k = 0; k < joined.count; ++k) {
                    int x = joined.at[size_t(k)];
                    d[size_t(x)][s.into.at[size_t(bi)]] = s.cost[size_t(x)];
                    leads[size_t(x)] = 1;
                }
            }
            live.count = 0;
            for (int x = 0; x < lines_per_segment; ++x)
                if (leads[size_t(x)])
                    live.at[size_t(live.count++)] = uint8_t(x);
            continue;
        }
        if (size_t(n - a - 1) >= links.size())
            return;  // no plane left for this stretch
        plan_links& plane = links[size_t(n - a - 1)];
        for (auto& row : plane)
            row.fill(uint8_t(plan_no_link));
        // Rows outside `live` hold no chain and keep none.
        int still = 0;
        for (int k = 0; k < live.count; ++k) {
            int x = live.at[size_t(k)];
            std::array<int, 45>& row = d[size_t(x)];
            std::array<int, 45> next;
            next.fill(plan_no_chain);
            int reached = 0;
            for (int bi = 0; bi < s.into.count; ++bi) {
                const slot_list& joined = s.joined[size_t(bi)];
                int i = s.into.at[size_t(bi)];
                int best = plan_no_chain, link = plan_no_link;
                for (int aj = 0; aj < joined.count; ++aj) {
                    int j = joined.at[size_t(aj)];
                    if (row[size_t(j)] >= plan_no_chain)
                        continue;
                    int total = row[size_t(j)] + s.cost[size_t(j)];
                    if (total < best) {
                        best = total;
                        link = j;
                    }
                }
                next[size_t(i)] = best;
                plane[size_t(x)][size_t(i)] = uint8_t(link);
                reached |= link != plan_no_link;
            }
            row = next;
            if (reached)
                live.at[size_t(still++)] = uint8_t(x);
        }
        live.count = still;
    }
}

void lines_plan_lap(std::span<int> row, int type)
{
    int first = line_store.first_lap_segments;
    int normal = line_store.segments - first;
    if (normal <= 0 || int(row.size()) < line_store.segments)
        return;
    std::vector<plan_links> links(size_t(std::max(first, normal)));
    plan_matrix d;
    lines_plan(links, d, first, normal, type);
    int f = best_diagonal_start(d);
    int normal_value = d[size_t(f)][size_t(f)];
    walk_back(row, links, first, normal, f, f);
    row[size_t(first)] = tested_id(first, f);
    if (first > 0) {
        lines_plan(links, d, 0, first, type);
        int w = best_start_into(d, f);
        walk_back(row, links, 0, first, w, f);
        row[0] = tested_id(0, w);
        debug_printf("First lap: %f\n", double(d[size_t(w)][size_t(f)]) * step_length);
    }
    debug_printf("Normal lap: %f\n", double(normal_value) * step_length);
}

void lines_plan_all()
{
    int s = line_store.segments;
    if (s <= 0 || int(line_plan_table.size()) < plan_types * s)
        return;
    for (int t = 0; t < plan_types; ++t)
        lines_plan_lap(std::span<int>(line_plan_table.data() + size_t(t) * size_t(s), size_t(s)), t);
}
