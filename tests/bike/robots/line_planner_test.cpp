// Line costs, joins and lap plans.
#include "bike/robots/line_planner.h"

#include "bike/robots/line_store.h"
#include "foundation/core/console.h"
#include "foundation/core/debug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Three points on a straight line, the fewest that can lead into another line.
line_slot tested_slot(int tests, int failures, int sum1 = 0)
{
    line_slot s;
    s.points = {{0, 0, 0, 30, 0}, {1, 0, 0, 30, 0}, {2, 0, 0, 30, 0}};
    s.tests = tests;
    s.failures = failures;
    s.sum1 = sum1;
    s.id = 1;
    return s;
}

// An arc of radius 20 about the origin, 0.3 rad a point.
line_slot arc_line(int id, int tests, int sum1)
{
    // Every such line has the same points, yet any can follow any other: a join asks that the next
    // start lies on the ending circle, not that it is near the last point.
    line_slot s;
    for (int k = 0; k < 4; ++k)
        s.points.push_back({20 * std::cos(0.3f * float(k)), 0, 20 * std::sin(0.3f * float(k)), 30, 0});
    s.tests = tests;
    s.sum1 = sum1;
    s.id = id;
    return s;
}

int logged(const char* text)
{
    // Searches only the latest 12 console lines, so check soon after planning.
    for (int k = 0; k < 12; ++k) {
        const char* line = console_line_back(k);
        if (line && std::strstr(line, text))
            return 1;
    }
    return 0;
}

struct PlannerTest : testing::Test {
    // Saved when the fixture is built, before SetUp changes the level, so TearDown can put it
    // back.
    int saved_debug = debug_level;
    void SetUp() override
    {
        console_clear();
        debug_level = 1;
    }
    void TearDown() override
    {
        debug_level = saved_debug;
        lines_store_free();
    }
};

TEST(LinePlanner, CostsByPlanType)
{
    struct cost_case {
        int tests, failures, type3;
    };
    for (cost_case c : {cost_case{0, 0, 0}, {1, 0, 5000}, {2, 0, 6000}, {3, 0, 6000}, {0, 1, 7000},
                        {2, 10, 100000}})
        EXPECT_EQ(lines_plan_cost(tested_slot(c.tests, c.failures), 3), c.type3) << c.tests << " " << c.failures;
    EXPECT_EQ(lines_plan_cost(line_slot{}, 3), 0);
    EXPECT_EQ(lines_plan_cost(line_slot{}, 2), 1000000);

    // Four tests are too few for types 0 and 1, which return the prohibitive 1000000. Type 2 takes
    // the plain average, 400 / 4 = 100.
    line_slot four = tested_slot(4, 0, 400);
    EXPECT_EQ(lines_plan_cost(four, 0), 1000000);
    EXPECT_EQ(lines_plan_cost(four, 1), 1000000);
    EXPECT_EQ(lines_plan_cost(four, 2), 100);

    // The average is over the 6 tests alone, 600 / 6 = 100, while the fail rate counts both, 2 /
    // (6 + 2). Type 0 adds 640 / 4 = 160, and type 1 adds 182.86 cut to 182.
    line_slot failing = tested_slot(6, 2, 600);  // fail rate 1/4
    EXPECT_EQ(lines_plan_cost(failing, 0), 100 + 160);
    EXPECT_EQ(lines_plan_cost(failing, 1), 100 + int(8.0 / 7 * 0.25 * 640));
    EXPECT_EQ(lines_plan_cost(failing, 2), 100 + 640);
}

TEST(LinePlanner, JoinsFollowTheCurveAndSpeed)
{
    // The points are in line seen from above, so the centre flies far off along z. Its height is
    // that of the middle point.
    line_point c = autopilot_circle_centre({0, 0, 0, 0, 0}, {1, 3, 0, 0, 0}, {2, 0, 0, 0, 0});
    EXPECT_GT(std::fabs(c.z), 100000);
    EXPECT_EQ(c.y, 3);

    line_slot ending;
    ending.points = {{0, 0, 0, 40, 0}, {1, 0, 0, 40, 0}, {2, 0, 0, 40, 0}};
    struct join_case {
        float x, z, speed;
        int compatible;
    };
    // The ending is straight, so its huge circle acts as a line and the 2.5 allowance becomes a
    // sideways one: z = 2 joins, z = 3 does not. From speed 40 the next line may start at 25 but
    // not at 20.
    for (join_case j : {join_case{3, 0, 25, 1}, {3, 0, 20, 0}, {3, 2, 25, 1}, {3, 3, 25, 0}}) {
        line_slot next;
        next.points = {{j.x, 0, j.z, j.speed, 0}, {j.x + 1, 0, j.z, j.speed, 0}};
        EXPECT_EQ(lines_compatible(ending, next), j.compatible) << j.x << " " << j.z << " " << j.speed;
    }
    line_slot across;  // leaves its start across the curve
    // Starts in the right place, but its second point is 3 off the line where 2 is allowed.
    across.points = {{3, 0, 0, 40, 0}, {3, 0, 3, 40, 0}};
    EXPECT_EQ(lines_compatible(ending, across), 0);
    line_slot short_line;
    short_line.points = {{0, 0, 0, 40, 0}, {1, 0, 0, 40, 0}};
    EXPECT_EQ(lines_compatible(short_line, ending), 0);
}

TEST_F(PlannerTest, EmptyStorePlansNothing)
{
    lines_store_allocate(2, 3);
    lines_plan_all();
    for (int id : line_plan_table)
        EXPECT_EQ(id, 0);
    // Lap times are printed in seconds of 128 ticks, so this is 100000000 ticks, the same for both
    // laps whatever their length.
    EXPECT_TRUE(logged("First lap: 781250.000000"));
    EXPECT_TRUE(logged("Normal lap: 781250.000000"));
}

TEST_F(PlannerTest, OneSegmentLapOnACircle)
{
    lines_store_allocate(0, 1);
    // The average is 6400 / 5 = 1280 ticks, or 10 seconds. With one segment the line must be able
    // to follow itself, which the circle allows.
    lines_segment(0)[3] = arc_line(7, 5, 6400);
    lines_plan_all();
    EXPECT_TRUE(logged("Normal lap: 10.000000"));
    EXPECT_EQ(line_plan_table[0], 7);
    EXPECT_EQ(line_plan_table[1], 7);
    EXPECT_EQ(line_plan_table[2], 7);
}

TEST_F(PlannerTest, PlansAChainOfTestedLinesOnly)
{
    // Two first-lap and two normal-lap segments, all on one circle: every
    // line joins every other. Under type 2 the barely tested line is the
    // cheapest but may not enter the table.
    lines_store_allocate(2, 2);
    // Segment s gets ids 2s + 1 for its well tested line and 2s + 2 for the other, so segment 3
    // holds 7 and 8.
    int id = 0;
    for (int s = 0; s < 4; ++s) {
        lines_segment(s)[0] = arc_line(++id, 5, 5 * 500);
        lines_segment(s)[1] = arc_line(++id, 1, 100);
    }
    lines_plan_all();
    for (int t = 0; t < 3; ++t)
        for (int s = 0; s < 4; ++s) {
            // The table has one row of four segments for each plan type, so entry 8 is type 2,
            // segment 0. A chosen line with too few tests is entered as 0.
            int entry = line_plan_table[size_t(t * 4 + s)];
            EXPECT_TRUE(entry == 0 || entry == lines_segment(s)[0].id) << t << " " << s;
        }
    EXPECT_EQ(line_plan_table[0], 1);  // type 0: the tested lines
    EXPECT_EQ(line_plan_table[3], 7);
    EXPECT_EQ(line_plan_table[8], 0);  // type 2 chose the untested lines
    EXPECT_TRUE(logged("Normal lap: 7.812500"));  // type 0: 2 x 500 ticks
    EXPECT_TRUE(logged("Normal lap: 1.562500"));  // type 2: 2 x 100 ticks
}

}  // namespace
