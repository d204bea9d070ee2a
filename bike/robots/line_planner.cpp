/*
 * The line planner: dynamic programming over segments. For a start line x
 * of the first planned segment, d[x][y] is the cheapest way to arrive at
 * line y of the segment after the last one planned, through compatible
 * lines only. The normal lap closes on itself (d[x][x]); the first lap
 * ends on the normal lap's chosen start line.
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

using compat_matrix = std::array<std::array<uint8_t, 45>, 45>;

float horizontal_distance(const line_point& a, const line_point& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The slots of a segment that hold at least `points` points.
struct slot_list {
    std::array<uint8_t, 45> at;
    int count = 0;
};

slot_list slots_with(std::span<const line_slot, lines_per_segment> segment, size_t points)
{
    slot_list l;
    for (int i = 0; i < lines_per_segment; ++i)
        if (segment[size_t(i)].points.size() >= points)
            l.at[size_t(l.count++)] = uint8_t(i);
    return l;
}

// Only lines of 3 or more points lead on, and only into lines of 2 or more:
// the other pairs stay incompatible without being looked at.
void build_stretch(int n, compat_matrix& compat, std::array<int, 45>& cost, int type, slot_list& from,
                   slot_list& into)
{
    auto here = lines_segment(lines_segment_of_stretch(n));
    auto next = lines_segment(lines_segment_of_stretch(n + 1));
    from = slots_with(here, 3);
    into = slots_with(next, 2);
    for (int i = 0; i < lines_per_segment; ++i) {
        cost[size_t(i)] = lines_plan_cost(here[size_t(i)], type);
        compat[size_t(i)].fill(0);
    }
    for (int a = 0; a < from.count; ++a)
        for (int b = 0; b < into.count; ++b) {
            int i = from.at[size_t(a)], j = into.at[size_t(b)];
            compat[size_t(i)][size_t(j)] = uint8_t(lines_compatible(here[size_t(i)], next[size_t(j)]));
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
    size_t n = i.points.size();
    if (n < 3 || j.points.size() < 2)
        return 0;
    const line_point& last = i.points[n - 1];
    line_point e = autopilot_circle_centre(i.points[n - 3], i.points[n - 2], last);
    float r = horizontal_distance(e, last);
    float d0 = horizontal_distance(e, j.points[0]);
    float d1 = horizontal_distance(e, j.points[1]);
    float low = std::max(r - 2.5f, 0.0f);
    return std::fabs(last.speed) <= std::fabs(j.points[0].speed) + 15 && low * low <= d0 * d0 &&
           d0 * d0 <= (r + 2.5f) * (r + 2.5f) && std::fabs(d1 - d0) <= 2;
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
    compat_matrix compat;
    std::array<int, 45> cost;
    slot_list from, into;
    for (int n = a; n < a + b; ++n) {
        build_stretch(n, compat, cost, type, from, into);
        if (n == a) {
            for (int x = 0; x < lines_per_segment; ++x)
                for (int y = 0; y < lines_per_segment; ++y)
                    d[size_t(x)][size_t(y)] = compat[size_t(x)][size_t(y)] ? cost[size_t(x)] : plan_no_chain;
            continue;
        }
        if (size_t(n - a - 1) >= links.size())
            return;  // no plane left for this stretch
        plan_links& plane = links[size_t(n - a - 1)];
        plan_matrix next;
        for (int x = 0; x < lines_per_segment; ++x) {
            next[size_t(x)].fill(plan_no_chain);
            plane[size_t(x)].fill(uint8_t(plan_no_link));
            for (int bi = 0; bi < into.count; ++bi) {
                int i = into.at[size_t(bi)];
                int best = plan_no_chain, link = plan_no_link;
                for (int aj = 0; aj < from.count; ++aj) {
                    int j = from.at[size_t(aj)];
                    if (!compat[size_t(j)][size_t(i)] || d[size_t(x)][size_t(j)] >= plan_no_chain)
                        continue;
                    int total = d[size_t(x)][size_t(j)] + cost[size_t(j)];
                    if (total < best) {
                        best = total;
                        link = j;
                    }
                }
                next[size_t(x)][size_t(i)] = best;
                plane[size_t(x)][size_t(i)] = uint8_t(link);
            }
        }
        d = next;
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
