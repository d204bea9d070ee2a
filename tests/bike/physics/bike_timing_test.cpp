// Laps, lap times and the finish from the gate stamps.
#include "bike/physics/bike_timing.h"

#include "bike/bike_fixture.h"

#include <vector>

namespace {

// Checks lap counts, lap times, the finish and the editing of gate stamps, all from a bike's list
// of ticks and its number of gates passed. With these rules the first lap ends at the 3rd gate and
// later laps take 4 more, lap 2 is the last, and 1792 ticks are taken off the first lap's time.
// Ticks run at 128 to the second. The finish compares a bike's own stamps with the leader's, and
// once set it stays until the gate count is cut.
const bike_lap_rules rules = {10, 3, 4, 2, 1792};

void stamps(bike* b, const std::vector<int>& ticks)
{
    for (size_t k = 0; k < ticks.size(); ++k)
        bike_set_gate_time(b, int(k), ticks[k]);
    // The list of ticks and the number of gates passed are separate values, and the lap code uses
    // both, so they are set together here.
    b->gates_passed = int(ticks.size());
}

TEST_F(BikeTest, LapsAndLapTimes)
{
    bike_ptr b = bike_make();
    struct lap_case {
        int gates, laps;
    };
    // Only the number of gates matters for the count: 3 gates make 1 lap, 3 + 4 = 7 make 2 and 11
    // make 3, with no stamps needed.
    for (lap_case c : {lap_case{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {11, 3}}) {
        b->gates_passed = c.gates;
        EXPECT_EQ(bike_laps_completed(b.get(), rules), c.laps) << c.gates;
    }
    bike_lap_rules untimed = rules;
    untimed.gate_count = 0;
    EXPECT_EQ(bike_laps_completed(b.get(), untimed), 0);

    stamps(b.get(), {2000, 2500, 3000, 3200, 3400, 3600, 3800});
    // Lap 1 ends at stamp 2: (3000 - 1792) / 128 = 9.4375 s. Lap 2 ends at stamp 6 and takes 3800
    // - 3000 = 800 ticks. Lap -1 means the last one completed.
    EXPECT_FLOAT_EQ(bike_lap_time(b.get(), 1, rules), 9.4375f);
    EXPECT_FLOAT_EQ(bike_lap_time(b.get(), 2, rules), 800 / 128.0f);
    EXPECT_FLOAT_EQ(bike_lap_time(b.get(), -1, rules), 800 / 128.0f);
    EXPECT_EQ(bike_lap_time(b.get(), 3, rules), 0);
    EXPECT_EQ(bike_lap_time(b.get(), 0, rules), 0);
    EXPECT_EQ(bike_lap_time(b.get(), 1, untimed), 0);

    bike_set_gate_time(b.get(), 6, -1);  // a stamp the server never sent
    EXPECT_EQ(bike_lap_time(b.get(), 2, rules), 0);
    // Shortening the list removes stamp 6 while gates_passed still says 7, so the lap counts as
    // done but has no time.
    b->gate_ticks.count = 5;  // missing altogether
    EXPECT_EQ(bike_lap_time(b.get(), 2, rules), 0);

    b->gates_passed = 2;
    EXPECT_EQ(bike_lap_time(b.get(), -1, rules), 0);
}

TEST_F(BikeTest, FinishFollowsTheLeadersLastStamp)
{
    bike_ptr leader = bike_make();
    bike_ptr b = bike_make();
    stamps(leader.get(), {100, 200, 300, 400, 500, 600, 5000});  // E = 3 + 4 - 1 = 6

    // This bike's last completed lap ended at stamp 2, at tick 5100, after the leader's finish at
    // 5000, so it is done although it has ridden only one lap.
    stamps(b.get(), {110, 210, 5100, 5200, 5300});
    EXPECT_EQ(bike_has_finished(b.get(), rules, leader.get()), 1);
    EXPECT_EQ(b->finished, 1);
    EXPECT_EQ(bike_has_finished(b.get(), rules, nullptr), 1);  // stays finished

    bike_ptr slower = bike_make();
    // Its lap ended at 4900, before the leader finished. The later stamps inside the next lap do
    // not count, so it must ride on.
    stamps(slower.get(), {110, 210, 4900, 5200, 5300});
    EXPECT_EQ(bike_has_finished(slower.get(), rules, leader.get()), 0);
    EXPECT_EQ(bike_has_finished(slower.get(), rules, nullptr), 0);

    bike_ptr early = bike_make();
    stamps(early.get(), {5500});  // before the first lap's end: its first stamp
    EXPECT_EQ(bike_has_finished(early.get(), rules, leader.get()), 1);

    // One bike serves for the refusals below, because a refusal leaves its finished flag unset.
    bike_ptr waiting = bike_make();
    stamps(waiting.get(), {110, 210, 5100, 5200, 5300});
    leader->gates_passed = 6;  // the leader has not passed the last gate
    EXPECT_EQ(bike_has_finished(waiting.get(), rules, leader.get()), 0);
    leader->gates_passed = 7;
    bike_lap_rules open = rules;
    open.final_lap = 1000000;
    EXPECT_EQ(bike_has_finished(waiting.get(), open, leader.get()), 0);
    // The leader has passed the gate but its stamp is unknown, so there is no finishing time to
    // compare with.
    bike_set_gate_time(leader.get(), 6, -1);
    EXPECT_EQ(bike_has_finished(waiting.get(), rules, leader.get()), 0);
}

TEST_F(BikeTest, GateStampsFromOutside)
{
    bike_ptr b = bike_make();
    // Writing stamp 3 into an empty list makes it 4 long and fills the gap with -1, the same value
    // that is read for an index outside the list.
    bike_set_gate_time(b.get(), 3, 900);
    ASSERT_EQ(b->gate_ticks.count, 4);
    EXPECT_EQ(bike_get_gate_time(b.get(), 0), -1);
    EXPECT_EQ(bike_get_gate_time(b.get(), 3), 900);
    EXPECT_EQ(bike_get_gate_time(b.get(), 4), -1);
    EXPECT_EQ(bike_get_gate_time(b.get(), -1), -1);
    // Negative and very large indexes are ignored; otherwise one bad number could ask for a huge
    // list.
    bike_set_gate_time(b.get(), -5, 1);
    bike_set_gate_time(b.get(), 2147483647, 1);
    bike_set_gate_time(b.get(), 65536, 1);
    EXPECT_EQ(b->gate_ticks.count, 4);

    b->gates_passed = 4;
    b->finished = 1;
    b->mishap = 2;
    // Setting the same count again keeps the finish but clears the mishap. A lower count also
    // clears the finish and cuts the stamps, and a negative count acts as 0.
    bike_set_gate_count(b.get(), 4);
    EXPECT_EQ(b->finished, 1);
    EXPECT_EQ(b->mishap, 0);
    bike_set_gate_count(b.get(), 2);
    EXPECT_EQ(b->finished, 0);
    EXPECT_EQ(b->gate_ticks.count, 2);
    EXPECT_EQ(bike_get_gate_count(b.get()), 2);
    bike_set_gate_count(b.get(), -3);
    EXPECT_EQ(b->gates_passed, 0);
    EXPECT_EQ(b->gate_ticks.count, 0);
}

}  // namespace
