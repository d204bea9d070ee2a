// Gate crossings, laps and the finish, and the racing lines learned and
// booked at timed gates.
#include "bike/timing/gate_step.h"

#include "bike/bike_fixture.h"
#include "bike/physics/bike_timing.h"
#include "bike/robots/line_learning.h"
#include "bike/robots/line_store.h"
#include "foundation/core/console.h"
#include "foundation/core/debug.h"
#include "track/objects/timing.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts how often the gate step calls its race hook; the tests compare it with the crossings that
// were counted.
int finish_checks;
void count_finish_check() { ++finish_checks; }
const bike_race_hooks counting_hooks = {count_finish_check};

// Five gates 50 ft apart along x, passed toward +x. First lap: gates
// 0..3, timed; every further lap: untimed gate 4, then 0..3.
struct GateStepTest : BikeTest {
    bike_ptr b;
    race_clock_view race;
    int saved_debug = debug_level;

    void SetUp() override
    {
        BikeTest::SetUp();
        // The timing data is global, so it is rebuilt here and emptied in TearDown to keep one
        // test's gates out of the next.
        timing = {};
        for (int k = 0; k < 5; ++k) {
            timing_gate g = {{50.0f * float(k), 0, 0}, {1, 0, 0}, 6, 0};
            timing.gates.push_back(g);
        }
        timing.gate_count = 5;
        // Nine positions: four of the first lap, then five that repeat on further laps. Position
        // 13 is therefore the last gate of the third lap.
        timing.lap_sequence = {0, 1, 2, 3, timing_untimed + 4, 0, 1, 2, 3};
        timing.first_lap_length = 4;
        timing.normal_lap_length = 5;
        timing.first_lap_timed = 4;
        timing.normal_lap_timed = 4;
        // One segment per timed gate, four for the first lap and four for the repeated one; the
        // untimed gate gets none.
        lines_store_allocate(4, 4);
        finish_checks = 0;
        bike_set_race_hooks(&counting_hooks);
        b = bike_make();
        moving(10);
        race.race_clock = 1000;
        race.race_start_tick = 500;
    }
    void TearDown() override
    {
        // The bike is released before the base fixture tears down what it was built in.
        b.reset();
        debug_level = saved_debug;
        bike_set_race_hooks(nullptr);
        lines_store_free();
        timing = {};
        BikeTest::TearDown();
    }
    void moving(double speed) { dBodySetLinearVel(b->bodies[bike_body_frame], speed, 0, 0); }
    // The front wheel 1 ft through the gate of position p, the frame beside it.
    void at_position(int p)
    {
        // Position and gate differ: position 4 is the untimed gate 4, while position 5 is gate 0
        // again. The wheel is put past the gate's plane and the frame short of it, which makes a
        // crossing.
        const timing_gate& g = timing.gates[size_t(timing_entry_gate(timing_entry_at(p)))];
        dBodySetPosition(b->bodies[bike_body_front_wheel], g.point[0] + 1, 0, 0);
        dBodySetPosition(b->bodies[bike_body_frame], g.point[0] - 1, 0, 0);
    }
    void away() { dBodySetPosition(b->bodies[bike_body_front_wheel], -500, 0, 0); }
    void step(int ticks = 1)
    {
        // The clock moves before the step, so the first step from 1000 stamps 1001. step(0) runs
        // the gate step at the present tick.
        race.race_clock += ticks;
        bike_gate_step(b.get(), race);
    }
    std::vector<int> stamps() const { return {b->gate_ticks.begin(), b->gate_ticks.end()}; }
    // Gives the first n positions the ticks 100, 200 and so on, as if they had been ridden without
    // a skip.
    void stamped(int n)
    {
        for (int k = 0; k < n; ++k)
            bike_set_gate_time(b.get(), k, 100 * (k + 1));
        b->gates_passed = n;
    }
    static int logged(const char* text)
    {
        // Looks at the last eight console lines only, so the message must be recent. A missing
        // line comes back as null and is passed over.
        for (int k = 0; k < 8; ++k) {
            const char* line = console_line_back(k);
            if (line && std::strstr(line, text))
                return 1;
        }
        return 0;
    }
};

// Four points 10 ft apart along x. The offset moves the line sideways in z, far enough at 5 ft not
// to be taken for a copy.
std::vector<line_point> straight_line(float offset = 0)
{
    std::vector<line_point> points;
    for (int k = 0; k < 4; ++k)
        points.push_back({float(k) * 10, 0, offset, 30, 0});
    return points;
}

void record(bike* b, int parity, const std::vector<line_point>& points)
{
    // There are two recording buffers, picked by whether the stretch number is even or odd.
    // Clearing first keeps points of an earlier ride out.
    array_clear(b->recorded_paths[size_t(parity)]);
    for (const line_point& p : points)
        array_append(b->recorded_paths[size_t(parity)], p);
}

TEST_F(GateStepTest, CrossingsSkipsAndComingBack)
{
    at_position(0);
    step();
    EXPECT_EQ(b->gates_passed, 1);
    EXPECT_EQ(stamps(), std::vector<int>{1001});
    EXPECT_EQ(finish_checks, 1);

    step(5);  // still in the gate just passed
    EXPECT_EQ(b->gates_passed, 1);
    EXPECT_EQ(finish_checks, 1);

    at_position(3);  // two ahead
    step();
    // Skipped positions 1 and 2 are marked -1, and those marks are what makes the rider count as
    // lost.
    EXPECT_EQ(stamps(), (std::vector<int>{1001, -1, -1, 1007}));
    EXPECT_EQ(b->gates_passed, 4);

    at_position(1);  // back for a skipped gate while lost
    step();
    EXPECT_EQ(stamps(), (std::vector<int>{1001, 1008, -1, 1007}));
    // Going back lowers the progress to just after position 1, while the later stamp of position 3
    // stays.
    EXPECT_EQ(b->gates_passed, 2);
    EXPECT_EQ(finish_checks, 3);

    away();
    step();
    EXPECT_EQ(b->gates_passed, 2);
}

TEST_F(GateStepTest, BehindOnlyWhileLostAndNeverPastAnOpenLapLine)
{
    stamped(4);
    at_position(2);  // a stamped gate behind: not lost, not counted
    step();
    EXPECT_EQ(b->gates_passed, 4);
    EXPECT_EQ(finish_checks, 0);

    // Lowering both numbers by hand takes away the stamps of positions 2 and 3, so the first lap
    // is open again.
    b->gates_passed = 2;
    b->gate_ticks.count = 2;
    at_position(4);  // past position 3, the unstamped first-lap line
    step();
    EXPECT_EQ(b->gates_passed, 2);

    // Gate 1 stands at x = 50 and the wheel at 49, so it has not gone through.
    dBodySetPosition(b->bodies[bike_body_front_wheel], 50 - 1, 0, 0);  // before the gate
    b->gates_passed = 1;
    b->gate_ticks.count = 1;
    step();
    EXPECT_EQ(b->gates_passed, 1);
    EXPECT_EQ(finish_checks, 0);
}

TEST_F(GateStepTest, FinishAtTheFinalLapOrAfterTheLeader)
{
    race.final_lap = 3;  // F = 4, N = 5: finished at 14 gates
    stamped(8);
    at_position(8);
    step();
    EXPECT_EQ(b->gates_passed, 9);
    EXPECT_EQ(b->finished, 0);
    // 4 + 5 + 5 = 14 gates for three laps, so position 13 is the last one to pass.
    stamped(13);
    at_position(13);
    step();
    EXPECT_EQ(b->gates_passed, 14);
    EXPECT_EQ(b->finished, 1);
    step();  // a finished rider is left alone
    EXPECT_EQ(b->gate_ticks.count, 14);

    b->finished = 0;
    stamped(3);
    // One short of the leader's 14 gates. The rider completes a lap at position 3 but may ride on.
    race.leader_checkpoints = 13;
    at_position(3);
    step();
    EXPECT_EQ(b->finished, 0);
    stamped(3);
    // Now the leader is done, and the same lap line ends the race for a rider with just one lap.
    race.leader_checkpoints = 14;
    step();
    EXPECT_EQ(b->finished, 1);
}

TEST_F(GateStepTest, FinishingRobotRollsOutAlongItsPath)
{
    race.final_lap = 1;
    b->personality = 1;
    stamped(3);
    at_position(3);
    // Points 5 ft apart along the frame's forward axis (-z); the frame
    // stands at point 2, so its progress is 2.
    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    // The z offsets are +10, +5, 0 and -5, which puts the frame exactly on point 2.
    for (int k = 0; k < 4; ++k)
        array_append(b->robot_path, line_point{float(f[0]), float(f[1]), float(f[2]) + 10 - 5.0f * float(k), 40, 0});
    b->robot_path_index = 3;
    step();
    ASSERT_EQ(b->finished, 1);
    EXPECT_FLOAT_EQ(b->robot_path[1].speed, 40);
    EXPECT_FLOAT_EQ(b->robot_path[2].speed, 40);
    // Points up to the robot's progress keep their speed. The one ahead drops to 40 x 0.625 = 25,
    // so the robot slows along its path instead of stopping at the line.
    EXPECT_FLOAT_EQ(b->robot_path[3].speed, 40 * (0.75f * 0.5f + 0.25f));
}

TEST_F(GateStepTest, RecordsAHumansPathEvery32Steps)
{
    race.race_clock = 31;
    away();
    b->front_wheel.contact.depth = 0.1f;
    // Ticks divisible by 32 record a point: 32 does, 33 does not, and 64 does again.
    step();  // tick 32
    step();
    b->front_wheel.contact.depth = 0;
    b->rear_wheel.contact.depth = 0;
    step(31);  // tick 64, airborne
    ASSERT_EQ(b->recorded_paths[0].count, 2);
    EXPECT_FLOAT_EQ(b->recorded_paths[0][0].speed, 10);
    // A point taken with both wheels off the ground stores its speed negated, so the sign carries
    // the airborne flag.
    EXPECT_FLOAT_EQ(b->recorded_paths[0][1].speed, -10);

    // At tick 96 a point would be due, but a nonzero personality marks a robot, and robots are not
    // recorded.
    b->personality = 1;
    step(32);
    EXPECT_EQ(b->recorded_paths[0].count, 2);
}

TEST_F(GateStepTest, StandingStillIsAMishapThatFailsTheRobotsLines)
{
    b->personality = 1;
    lines_segment(0)[0] = {straight_line(), 100, 200};
    lines_segment(0)[0].id = 7;
    // The ring holds the ids of the lines ridden on the latest stretches, with 0 for none.
    b->line_ring = {7, 0, 0, 0};
    away();
    moving(4);
    // 256 ticks are 2 s. Exactly at that tick 4 ft/s is still let pass; one tick later it counts
    // as standing still.
    race.race_clock = race.race_start_tick + 256;
    step(0);  // 2 s after the drop: not yet
    EXPECT_EQ(b->mishap, 0);
    step();
    EXPECT_EQ(b->mishap, 1);
    step();
    EXPECT_EQ(b->mishap, 2);
    EXPECT_EQ(lines_segment(0)[0].failures, 1);
    // The mishap lasted two steps but the line failed once. Emptying the ring leaves no line to be
    // charged again.
    EXPECT_EQ(b->line_ring, (std::array<int, 4>{}));

    at_position(0);  // the crossing flags stretch 0 and clears the mishap
    step();
    EXPECT_EQ(b->mishap, 0);
    // Bit 0 stands for stretch 0, and it later keeps that stretch's recording from being learned.
    EXPECT_EQ(b->crash_bits, 1);
}

// A human rides stretches 0 and 1; at the end of stretch 1 the recording
// of stretch 0 may become a line of segment 0 with time1 = T1, time2 = T2.
struct LearnTest : GateStepTest {
    void ride_two_stretches(const std::vector<line_point>& points)
    {
        debug_level = 1;
        stamped(1);
        // Replaces the 100 set by stamped, so that T1 is 300.
        b->gate_ticks[0] = 300;
        record(b.get(), 0, points);
        at_position(1);
        race.race_clock = 899;
        step();  // T2 = 900
    }
};

TEST_F(LearnTest, CleanStretchBecomesALine)
{
    ride_two_stretches(straight_line());
    const line_slot& s = lines_segment(0)[0];
    EXPECT_EQ(s.points.size(), 4u);
    EXPECT_EQ(s.time1, 300);
    EXPECT_EQ(s.time2, 900);
    // A human's ride supplies the line's times but is not a test of it, so best2 stays unset as
    // well.
    EXPECT_EQ(s.tests, 0);
    EXPECT_EQ(s.best2, lines_no_time);
    EXPECT_EQ(s.id, 1);
    EXPECT_TRUE(logged("auto pilot: evicting 0"));
    // Stretch 2 uses the same even buffer as stretch 0, so the points have to be gone before it
    // records.
    EXPECT_EQ(b->recorded_paths[0].count, 0);  // handed to stretch 2
}

TEST_F(LearnTest, FirstTimedGateLearnsNothing)
{
    debug_level = 1;
    record(b.get(), 0, straight_line());
    at_position(0);
    step();
    // A line needs the time over two stretches, and at the first timed gate just one has been
    // ridden.
    EXPECT_TRUE(lines_segment(0)[0].points.empty());
    EXPECT_EQ(b->recorded_paths[0].count, 4);  // stretch 0 keeps recording
}

TEST_F(LearnTest, CanceledRecordings)
{
    struct cancel_case {
        const char* name;
        std::vector<line_point> points;
        int crash_bits;
    };
    std::vector<line_point> bad = straight_line();
    // A single speed that is not a number spoils the whole recording.
    bad[2].speed = std::nanf("");
    std::vector<cancel_case> cases = {
        {"empty", {}, 0}, {"one point", {straight_line()[0]}, 0}, {"not finite", bad, 0},
        {"crashed", straight_line(), 1}};
    for (const cancel_case& c : cases) {
        // The message of the previous case would otherwise satisfy the check of this one.
        console_clear();
        b->crash_bits = c.crash_bits;
        ride_two_stretches(c.points);
        EXPECT_TRUE(lines_segment(0)[0].points.empty()) << c.name;
        EXPECT_TRUE(logged("auto pilot: 0 canceled")) << c.name;
    }
}

TEST_F(LearnTest, DuplicatesAndNearCopies)
{
    // The stored times differ from the new 300 and 900, so the duplicate is recognised by its
    // points.
    lines_segment(0)[0] = {straight_line(), 100, 200};
    lines_segment(0)[0].id = 5;
    ride_two_stretches(straight_line());
    EXPECT_TRUE(logged("auto pilot: 0 rejected (duplicate)"));
    EXPECT_TRUE(lines_segment(0)[1].points.empty());

    std::vector<line_point> near = straight_line();
    // A tenth of a foot at one point is enough to make it another line, which goes into the next
    // empty slot.
    near[3].z += 0.1f;
    ride_two_stretches(near);
    EXPECT_EQ(lines_segment(0)[1].points.size(), 4u);
    EXPECT_EQ(lines_segment(0)[0].id, 5);
}

TEST_F(LearnTest, FullSegmentTakesOnlyLinesFastEnough)
{
    for (line_slot& s : lines_segment(0)) {
        // One test of 1000 ticks gives these lines an expected cost of 1000, the same in all 45
        // slots.
        s = {straight_line(5), 500, 1000, 1, 500, 1000, 500, 1000};
        s.id = 9;
    }
    // An untested line is judged at 5/4 of its time: 801 comes to 1001 and is refused, 800 comes
    // to exactly 1000 and gets in.
    for (int time2 : {801, 800}) {
        console_clear();
        b->gate_ticks.count = 0;
        debug_level = 1;
        bike_set_gate_time(b.get(), 0, 300);
        b->gates_passed = 1;
        record(b.get(), 0, straight_line());
        at_position(1);
        race.race_clock = time2 - 1;
        step();
    }
    EXPECT_TRUE(logged("auto pilot: evicting 0"));
    EXPECT_EQ(lines_segment(0)[0].time2, 800);
    int kept = 0;
    for (const line_slot& s : lines_segment(0))
        kept += s.time2 == 1000;
    // One slot has changed after both rides, so the slower one replaced nothing.
    EXPECT_EQ(kept, 44);
}

TEST_F(LearnTest, TooSlowIsLogged)
{
    for (line_slot& s : lines_segment(0)) {
        s = {straight_line(5), 500, 1000, 1, 500, 1000, 500, 1000};
        s.id = 9;
    }
    debug_level = 1;
    stamped(1);
    b->gate_ticks[0] = 300;
    record(b.get(), 0, straight_line());
    at_position(1);
    // The step adds one tick, giving the 801 that just misses.
    race.race_clock = 800;  // T2 = 801
    step();
    EXPECT_TRUE(logged("auto pilot: 0 rejected (too slow)"));
    EXPECT_EQ(lines_segment(0)[0].time2, 1000);
}

// A robot on line 3 of segment 0 in stretch 0 and line 4 of segment 1 in
// stretch 1 crosses the gate that ends stretch 1.
struct BookTest : GateStepTest {
    void SetUp() override
    {
        GateStepTest::SetUp();
        b->personality = 1;
        lines_segment(0)[0] = {straight_line(), 300, 900};
        lines_segment(0)[0].id = 3;
        lines_segment(1)[0] = {straight_line(), 600, 1200};
        lines_segment(1)[0].id = 4;
        b->line_ring = {3, 4, 0, 0};
        stamped(1);
        b->gate_ticks[0] = 300;
        at_position(1);
        // Must follow at_position, because the path is laid out from where the frame stands.
        path_beside(0);
        race.race_clock = 899;
    }
    // A path along the frame's forward axis (-z), `side` ft to its right;
    // the frame stands at point 2.
    void path_beside(float side)
    {
        const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
        array_clear(b->robot_path);
        for (int k = 0; k < 4; ++k)
            array_append(b->robot_path,
                         line_point{float(f[0]) + side, float(f[1]), float(f[2]) + 10 - 5.0f * float(k), 30, 0});
        b->robot_path_index = 3;
    }
};

// The line of stretch 0 is booked at the end of stretch 1, when both times are known: 300 to the
// first gate and 900 to the second. As its first test, bests and sums take the same values. Riding
// at 10 ft/s where the path says 30 does not count against it.
TEST_F(BookTest, OnItsPathTheRobotTestsItsLine)
{
    at_position(1);
    step();
    const line_slot& s = lines_segment(0)[0];
    EXPECT_EQ(s.tests, 1);
    EXPECT_EQ(s.best1, 300);
    EXPECT_EQ(s.best2, 900);
    EXPECT_EQ(s.sum1, 300);
    EXPECT_EQ(s.sum2, 900);
    EXPECT_EQ(lines_segment(1)[0].failures, 0);
}

TEST_F(BookTest, OffItsPathTheRobotFailsItsLine)
{
    struct off_case {
        const char* name;
        double off;   // ft beside the path
        double speed; // ft/s, the path says 30
    };
    for (off_case c : {off_case{"5 ft off", 5, 10}, {"too fast", 0, 33}}) {
        lines_segment(1)[0].failures = 0;
        b->line_ring = {3, 4, 0, 0};
        stamped(1);
        b->gate_ticks[0] = 300;
        moving(c.speed);
        path_beside(float(c.off));
        race.race_clock = 899;
        step();
        EXPECT_EQ(lines_segment(1)[0].failures, 1) << c.name;
        EXPECT_EQ(lines_segment(0)[0].tests, 0) << c.name;
        EXPECT_EQ(b->line_ring, (std::array<int, 4>{})) << c.name;
    }
}

// The first four stretches have segments of their own, and later ones repeat segments 4 to 7:
// stretch 13 gives 4 + (13 - 4) % 4 = 5. A negative stretch gives -1, and so does a freed store.
TEST_F(BookTest, StretchesMapToSegments)
{
    struct stretch_case {
        int k, segment;
    };
    for (stretch_case c : {stretch_case{-1, -1}, {0, 0}, {3, 3}, {4, 4}, {7, 7}, {8, 4}, {13, 5}})
        EXPECT_EQ(lines_segment_of_stretch(c.k), c.segment) << c.k;
    lines_store_free();
    EXPECT_EQ(lines_segment_of_stretch(0), -1);
}

}  // namespace
