// The plan search visits only the slots that hold lines: its chain values
// and back links must be those of a plain scan over every pair of the 45
// slots, for random stores (ties included) and for the shipped lines.
#include "bike/robots/line_learning.h"
#include "bike/robots/line_planner.h"
#include "bike/robots/line_store.h"
#include "bike/robots/robots.h"
#include "track/load/track_choice.h"
#include "track/track_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Fills the link planes before both searches, so an entry that only one of them writes shows up as
// a difference.
constexpr uint8_t untouched = 0xab;

// Distance over the ground only; height plays no part in a join.
float reference_distance(const line_point& a, const line_point& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Tells whether j can follow i. The last three points of i give a circle, and j must start within
// 2.5 of its radius, so a radius of 20 allows 17.5 to 22.5. Its second point may change that
// distance by at most 2, which keeps j heading along the curve. Speeds count by size, and only a
// start more than 15 slower than the end of i is refused.
int reference_compatible(const line_slot& i, const line_slot& j)
{
    size_t n = i.points.size();
    if (n < 3 || j.points.size() < 2)
        return 0;
    const line_point& last = i.points[n - 1];
    line_point e = autopilot_circle_centre(i.points[n - 3], i.points[n - 2], last);
    float r = reference_distance(e, last);
    float d0 = reference_distance(e, j.points[0]);
    float d1 = reference_distance(e, j.points[1]);
    // For a radius under 2.5 the lower bound would go negative and its square would wrongly shut
    // out near points: radius 1 gives -1.5, whose square rejects distances below 1.5.
    float low = std::max(r - 2.5f, 0.0f);
    return std::fabs(last.speed) <= std::fabs(j.points[0].speed) + 15 && low * low <= d0 * d0 &&
           d0 * d0 <= (r + 2.5f) * (r + 2.5f) && std::fabs(d1 - d0) <= 2;
}

// Every start line, every line, every pair, in slot order.
void reference_plan(std::span<plan_links> links, plan_matrix& d, int a, int b, int type)
{
    // After each round d[x][y] holds the least cost of a chain that starts on line x of stretch a
    // and can go on into line y of stretch n + 1. The cost of y is not in it yet; the next round
    // adds it. With costs 500 then 400, the entry is 500 after the first round and 900 after the
    // second.
    for (int n = a; n < a + b; ++n) {
        auto here = lines_segment(lines_segment_of_stretch(n));
        auto next = lines_segment(lines_segment_of_stretch(n + 1));
        int compat[45][45], cost[45];
        for (int i = 0; i < 45; ++i) {
            cost[i] = lines_plan_cost(here[size_t(i)], type);
            for (int j = 0; j < 45; ++j)
                compat[i][j] = reference_compatible(here[size_t(i)], next[size_t(j)]);
        }
        if (n == a) {
            for (int x = 0; x < 45; ++x)
                for (int y = 0; y < 45; ++y)
                    d[size_t(x)][size_t(y)] = compat[x][y] ? cost[x] : plan_no_chain;
            continue;
        }
        // The first stretch needs no plane, so b stretches use b - 1. With 8 stretches and 3
        // planes the search ends after the fourth stretch, and d keeps the values reached there.
        if (size_t(n - a - 1) >= links.size())
            return;
        // Holds, for start x and next line i, the slot j in stretch n that the best chain passes
        // through.
        plan_links& plane = links[size_t(n - a - 1)];
        plan_matrix out;
        for (int x = 0; x < 45; ++x)
            for (int i = 0; i < 45; ++i) {
                int best = plan_no_chain, from = plan_no_link;
                for (int j = 0; j < 45; ++j) {
                    // Skipping dead chains keeps the marker value out of the sums.
                    if (!compat[j][i] || d[size_t(x)][size_t(j)] >= plan_no_chain)
                        continue;
                    int total = d[size_t(x)][size_t(j)] + cost[j];
                    // The strict test keeps the lowest slot among equal totals. The links are
                    // compared exactly, so lines_plan must break ties the same way.
                    if (total < best) {
                        best = total;
                        from = j;
                    }
                }
                out[size_t(x)][size_t(i)] = best;
                plane[size_t(x)][size_t(i)] = uint8_t(from);
            }
        // Copied only once the whole round is done, as each entry reads many entries of the
        // previous round.
        d = out;
    }
}

// Counts of chains compared, so that no case passes on empty matrices.
struct compared {
    // Counted from the plain scan's results, after each has been found equal.
    long chains = 0, links = 0;
};

// Both searches over stretches a .. a + b - 1 with `planes` planes, from
// matrices and planes of the same junk.
void expect_same_plan(int a, int b, int planes, int type, compared& seen)
{
    std::vector<plan_links> got(static_cast<size_t>(planes)), want(static_cast<size_t>(planes));
    for (auto* ls : {&got, &want})
        for (plan_links& p : *ls)
            for (auto& row : p)
                row.fill(untouched);
    plan_matrix dg, dw;
    for (auto* m : {&dg, &dw})
        for (auto& row : *m)
            row.fill(-7);
    // Both calls get the same arguments and the same junk. A failed ASSERT below leaves only this
    // function, so callers must look for a fatal failure themselves.
    lines_plan(got, dg, a, b, type);
    reference_plan(want, dw, a, b, type);
    std::string where = "from " + std::to_string(a) + " over " + std::to_string(b) + " with " +
                        std::to_string(planes) + " planes, type " + std::to_string(type);
    for (int x = 0; x < 45; ++x)
        for (int y = 0; y < 45; ++y) {
            ASSERT_EQ(dg[size_t(x)][size_t(y)], dw[size_t(x)][size_t(y)]) << where << " d " << x << " " << y;
            seen.chains += dw[size_t(x)][size_t(y)] < plan_no_chain;
        }
    // All planes are compared, so those a short plan has no use for must still hold the junk.
    for (int k = 0; k < planes; ++k)
        for (int x = 0; x < 45; ++x)
            for (int y = 0; y < 45; ++y) {
                uint8_t w = want[size_t(k)][size_t(x)][size_t(y)];
                ASSERT_EQ(got[size_t(k)][size_t(x)][size_t(y)], w) << where << " plane " << k << " " << x << " " << y;
                seen.links += w < plan_no_link;
            }
}

// The robots' look-ahead from every stretch (through the wrap into the
// next lap, and short of planes), shorter ones, and both lap plans.
void expect_same_plans(compared& seen)
{
    int first = line_store.first_lap_segments, normal = line_store.segments - first;
    for (int type = 0; type <= 3; ++type) {
        // Starts run past the last stretch, so lines_segment_of_stretch has to map them back into
        // the store.
        for (int a = 0; a <= first + normal + 1; ++a) {
            for (int b : {1, 2, 8})
                expect_same_plan(a, b, b - 1, type, seen);
            // Eight stretches would need seven planes; three make the search stop early.
            expect_same_plan(a, 8, 3, type, seen);
            if (testing::Test::HasFatalFailure())
                return;
        }
        // A lap without segments has no plan to compare. The plane count is that of the longer
        // lap, so some planes may go unused.
        if (normal > 0)
            expect_same_plan(first, normal, std::max(first, normal), type, seen);
        if (first > 0)
            expect_same_plan(0, first, std::max(first, normal), type, seen);
    }
}

// A random store: lines on a few arcs about the origin, so that many
// follow each other and some do not, with few distinct costs so that
// chains tie.
void fill_random_store(std::mt19937& rng, int lines_in_segment)
{
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Before jitter, 20 and 21 or 21 and 23 are within the 2.5 a join allows, while 30 is far from
    // the rest.
    const float radii[] = {20, 21, 23, 30};
    // Lines of 0 to 2 points can't lead into another line, and those of 0 or 1 can't be joined
    // either.
    const int sizes[] = {0, 1, 2, 3, 3, 4, 6};
    const int sums[] = {400, 500, 500, 600};
    for (int s = 0; s < line_store.segments; ++s) {
        auto seg = lines_segment(s);
        for (int k = 0; k < lines_in_segment; ++k) {
            // The same slot can be drawn twice, so it is emptied first. This also lets 60 lines be
            // asked of 45 slots.
            line_slot& l = seg[size_t(pick(45))];
            line_slot_empty(l);
            int count = sizes[pick(7)];
            float r = radii[pick(4)], angle = 0.3f * float(s) + 0.05f * float(pick(5));
            // About one line in six runs the other way round the arc.
            float step = pick(6) == 0 ? -0.1f : 0.1f;
            for (int p = 0; p < count; ++p) {
                float t = angle + step * float(p);
                float jitter = 0.5f * float(pick(3));
                l.points.push_back({(r + jitter) * std::cos(t), 0, (r + jitter) * std::sin(t),
                                    float(10 + pick(4) * 10) * (pick(8) == 0 ? -1.0f : 1.0f), 0});
            }
            l.tests = pick(9);
            l.failures = pick(4);
            // The average per test comes out as exactly one of the few sums, which makes equal
            // chain costs common.
            l.sum1 = l.tests * sums[pick(4)];
            l.id = s * 45 + k + 1;
        }
    }
}

struct PlanSearch : testing::Test {
    // Runs even when an ASSERT ends a test early, so no store or track folder leaks into the next
    // test.
    void TearDown() override
    {
        lines_store_free();
        track_folder = nullptr;
    }
};

TEST_F(PlanSearch, RandomStoresPlanAsThePlainScan)
{
    struct store_case {
        int first, normal, lines;
    };
    // The cases include stores with no first lap, single segments, more lines than slots and no
    // lines at all.
    const store_case stores[] = {{0, 1, 3}, {0, 1, 45}, {1, 1, 12}, {2, 3, 1},  {2, 3, 8},
                                 {3, 5, 20}, {0, 4, 45}, {4, 2, 60}, {2, 2, 0}};
    compared seen;
    std::mt19937 rng(2907);
    for (const store_case& c : stores) {
        SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.normal) + " segments, " +
                     std::to_string(c.lines) + " lines");
        lines_store_allocate(c.first, c.normal);
        fill_random_store(rng, c.lines);
        expect_same_plans(seen);
        lines_store_free();
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(seen.chains, 10000);
    EXPECT_GT(seen.links, 10000);
}

TEST_F(PlanSearch, TheShippedLinesPlanAsThePlainScan)
{
    track_world world;
    world.copy_sample("pinegully");
    track_folder = "pinegully";
    const char* names[] = {"lines_novice", "lines_amateur", "lines_expert"};
    compared seen;
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(names[level]);
        std::ifstream in(world.install / "pinegully" / names[level]);
        std::string magic;
        int segments = 0;
        ASSERT_TRUE(in >> magic >> segments);
        ASSERT_GT(segments, 1);
        // The store must be allocated before loading, so the count is read from the file's header
        // first. It is halved, 7 giving 3 + 4, and at least 2 segments leave neither lap empty.
        lines_store_allocate(segments / 2, segments - segments / 2);
        lines_load(level);
        ASSERT_EQ(lines_level, level);
        expect_same_plans(seen);
        lines_store_free();
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(seen.chains, 0);
    EXPECT_GT(seen.links, 0);
}

}  // namespace
