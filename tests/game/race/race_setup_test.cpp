/*
 * Checks the steps that turn a lineup into bikes on the track. A clock value gives a shuffled
 * order of the robot roster, lineup codes pick rows from that order, and settling the lineup
 * decides which slot is viewed. Grid places then become positions behind the start gates, and
 * placed bikes are tested against the terrain. The tests write straight into the shared race,
 * timing and bikes globals before each call.
 */
#include "race_fixture.h"

#include "bike/collision/bike_collide.h"
#include "foundation/core/rng.h"
#include "game/race/race_roster.h"
#include "game/race/race_setup.h"

#include <cstring>
#include <random>

namespace {

TEST_F(RaceTest, RosterShuffleAndStartTickFollowTheClock)
{
    std::array<int, robot_roster_size> perm = race_roster_order(0);
    EXPECT_EQ(perm[0], 48);
    EXPECT_EQ(perm[1], 16);
    EXPECT_EQ(perm[2], 45);
    EXPECT_STREQ(robot_table()[48].number, "68");
    EXPECT_STREQ(robot_table()[16].number, "36");
    EXPECT_STREQ(robot_table()[45].number, "65");
    // The same shuffle from a generator of the test's own.
    std::mt19937 mt(0);
    std::array<int, robot_roster_size> want;
    for (int i = 0; i < robot_roster_size; i++)
        want[size_t(i)] = i;
    // The partner index runs from 0 to i - 1, so an entry never swaps with itself, and ending at i
    // = 1 avoids a remainder by zero. Counting upward would use the draws differently and give
    // another order.
    for (int i = robot_roster_size - 1; i >= 1; i--)
        std::swap(want[size_t(i)], want[size_t((mt() >> 16) % uint32_t(i))]);
    EXPECT_EQ(perm, want);
    // This has to be the first draw after the shuffle, because the expected value depends on where
    // the shuffle left the generator. With u in [0, 1) the tick lies between 1664 and 1919; 1894
    // means u is about 0.9.
    double u = double(rng_next() & 0x7fffffff) / 2147483648.0;
    EXPECT_EQ(int((2 * u + 13) * 128), 1894);
    EXPECT_EQ(race_roster_order(7), race_roster_order(7));
}

TEST_F(RaceTest, LineupCodesPickRosterRows)
{
    const auto table = robot_table();
    // Three robots take the first three shuffled rows.
    int codes[max_riders] = {2, 2, 2};
    std::array<int, robot_roster_size> perm = race_roster_order(0);
    std::array<int, max_riders> rows = race_robot_rows(codes, perm);
    EXPECT_EQ(rows[0], 48);
    EXPECT_EQ(rows[1], 16);
    EXPECT_EQ(rows[2], 45);
    EXPECT_EQ(rows[3], -1);
    // Twenty-one 125 requests: the twenty 125s, then a 250 as it comes.
    int small[max_riders] = {};
    for (int i = 0; i < 21; i++)
        small[i] = 3;
    perm = race_roster_order(0);
    rows = race_robot_rows(small, perm);
    for (int i = 0; i < 20; i++)
        EXPECT_TRUE(std::strstr(table[size_t(rows[size_t(i)])].model, "125")) << i;
    EXPECT_TRUE(std::strstr(table[size_t(rows[20])].model, "250"));
    // Series riders by number; the player and empty slots get no row.
    int series[max_riders] = {1000 + 77, 1, 1000 + 20, 0};
    perm = race_roster_order(3);
    rows = race_robot_rows(series, perm);
    // A code of 1000 plus n asks for the rider whose number is n, so 1077 finds "77" instead of
    // taking the next shuffled row.
    EXPECT_STREQ(table[size_t(rows[0])].number, "77");
    EXPECT_EQ(rows[1], -1);
    EXPECT_STREQ(table[size_t(rows[2])].number, "20");
    EXPECT_EQ(rows[3], -1);
}

TEST_F(RaceTest, OnlyTheFirstPlayerAndAnEmptyLineupGetsARobot)
{
    for (int i = 0; i < max_riders; i++)
        race.lineup[i] = 0;
    race.lineup[2] = 2;
    race.lineup[4] = 1;
    race.lineup[6] = 1;
    race.viewed_slot = 9;
    // Slot 4 holds the first player code, so the view moves there from 9, and the second player in
    // slot 6 is emptied.
    race_settle_lineup();
    EXPECT_EQ(race.viewed_slot, 4);
    EXPECT_EQ(race.lineup[4], 1);
    EXPECT_EQ(race.lineup[6], 0);
    for (int i = 0; i < max_riders; i++)
        race.lineup[i] = 0;
    race_settle_lineup();
    EXPECT_EQ(race.lineup[0], 2);
    EXPECT_EQ(race.viewed_slot, 4);  // kept
    race.lineup[0] = 0;
}

TEST_F(RaceTest, GridRowsBehindTheStartGates)
{
    timing.start_gate_count = 4;
    for (int g = 0; g < 4; g++)
        timing.start_gates[size_t(g)] = {100.0f + 5 * float(g), 0, 200, 0, 1, -1};
    for (int p : {0, 3, 4, 39}) {
        // Place p stands at gate p % 4 in row p / 4, with the first row 1/16 of a row length back.
        // Place 39 is gate 3, row 9: x = 115 and z = 200 + 10 * 9.0625 = 290.625.
        race_grid_place at = race_grid_position(p);
        EXPECT_FLOAT_EQ(at.x, 100.0f + 5 * float(p % 4)) << p;
        EXPECT_FLOAT_EQ(at.z, 200 + 10 * (float(p / 4) + 1.0f / 16)) << p;
    }
    EXPECT_FLOAT_EQ(race_grid_position(9).z - race_grid_position(5).z, 10);
    // Facing along +x, the rows run along +x.
    timing.start_gates[0].angle = float(std::numbers::pi / 2);
    EXPECT_NEAR(race_grid_position(4).x, 100 + 10 * (1 + 1.0 / 16), 1e-3);
    EXPECT_NEAR(race_grid_position(4).z, 200, 1e-3);
    // Without start gates, a row across the middle of the field.
    timing.start_gate_count = 0;
    race_grid_place at = race_grid_position(3);
    EXPECT_FLOAT_EQ(at.x, 15 + 512);
    EXPECT_FLOAT_EQ(at.z, 512);
}

TEST_F(RaceTest, TimeTrialRiderStartsTwoGatesBeforeTheLapLine)
{
    set_laps(5, 5);
    for (int g = 0; g < 5; g++) {
        timing_gate gate{};
        gate.point[0] = 100 + 50 * float(g);
        gate.point[2] = 300;
        gate.direction[2] = -1;
        gate.radius = 10;
        timing.gates.push_back(gate);
        timing.lap_sequence.push_back(g);
    }
    for (int g = 0; g < 5; g++)
        timing.lap_sequence.push_back(g);
    rider(0, "cr125", "1", {10, 20});
    bikes[1] = bike_create("cr125", 1, "2", nullptr, nullptr, nullptr, nullptr);
    race_time_trial_restart();
    EXPECT_EQ(bikes[1], nullptr);
    // Two gates before the end of a five-gate lap is 5 - 2 = 3, and gate 3 stands at x = 100 + 50
    // * 3 = 250.
    EXPECT_EQ(bike_get_gate_count(bikes[0]), 3);
    const dReal* p = dBodyGetPosition(bike_get_frame_body(bikes[0]));
    EXPECT_NEAR(p[0], 250, 5);
    EXPECT_NEAR(p[2], 300, 5);
    EXPECT_FALSE(bike_collide_terrain(bikes[0]));
    dJointGroupEmpty(contact_group);
}

TEST_F(RaceTest, PlacedBikesStandClearOfTheGround)
{
    bike_ptr b = bike_make();
    race_place_bike(b.get(), 300, 400, 0.5f);
    EXPECT_FALSE(bike_collide_terrain(b.get()));
    dJointGroupEmpty(contact_group);
    // Lowering the bike by 0.25 must bring it into contact, which bounds the clearance from above
    // as well as below.
    bike_translate(b.get(), 0, -0.25, 0);
    EXPECT_TRUE(bike_collide_terrain(b.get()));
    dJointGroupEmpty(contact_group);
    const dReal* p = dBodyGetPosition(bike_get_frame_body(b.get()));
    EXPECT_NEAR(p[0], 300, 5);
    EXPECT_NEAR(p[2], 400, 5);
}

}  // namespace
