#include "race_fixture.h"

#include "game/race/race_setup.h"

#include <fstream>
#include <sstream>

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(RaceTest, OrderPutsMoreGatesThenEarlierTicksThenLowerSlotsFirst)
{
    set_laps(5, 5);
    race.race_laps = race.final_lap = 5;
    rider(0, "cr125", "1", {100, 200});
    rider(1, "cr125", "2", {100, 200, 300});
    rider(2, "cr125", "3", {100, 150});
    rider(3, "cr125", "4", {100, 200});
    rider(5, "cr125", "5", {});
    race_check_finish();
    ASSERT_EQ(race.race_order_count, 5);
    const int want[] = {1, 2, 0, 3, 5};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(race.race_order[size_t(i)].slot, want[i]) << i;
    EXPECT_EQ(race.race_order[4].tick, 0);
    EXPECT_FALSE(race.race_over);
}

TEST_F(RaceTest, LapOfAGateCount)
{
    set_laps(5, 4);
    const int counts[][2] = {{0, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {13, 3}};
    for (const auto& c : counts)
        EXPECT_EQ(race_lap_of(c[0]), c[1]) << c[0];
    EXPECT_EQ(race_lap_end_gate(1), 4);
    EXPECT_EQ(race_lap_end_gate(3), 12);
    set_laps(0, 0);  // a track without timing
    EXPECT_EQ(race_lap_of(0), 0);
    EXPECT_EQ(race_lap_of(7), 0);
}

TEST_F(RaceTest, ResultsFileOfTwoRidersWithAPenalty)
{
    set_laps(5, 5);
    track_folder = "flat";
    race.race_start_tick = 1792;
    race.race_clock = 20000;
    rider(0, "kx250f(2008)", "68", {640, 1920, 3200, 4480, 8352}, 1792);
    rider(1, "rm125", "36", {768, -1, -1, 4352, 8000}, 1792);
    race_check_finish();
    ASSERT_TRUE(race.race_over);
    EXPECT_EQ(race.race_results[0].slot, 0);
    EXPECT_EQ(race.race_results[1].slot, 1);
    std::string text = read_file(home.path + "/Rutvale/results.txt");
    size_t date = text.find("Date=");
    ASSERT_NE(date, std::string::npos);
    text.erase(date + 5, text.find('\r') - date - 5);
    EXPECT_EQ(text,
              "Time=0.00|Laps=1|Track=flat|Date=\r\n"
              " No. |         Bike | Laps | Total Time | BLap |  Best Time\r\n"
              "  68 | kx250f(2008) |    1 |   1:05.250 |    0 |   0:00.000\r\n"
              "  36 |        rm125 |    1 |   1:05.500 |    0 |   0:00.000\r\n"
              "\r\n"
              "5\r\n"
              "   5.000  15.000  25.000  35.000  65.250\r\n"
              "\r\n"
              "5\r\n"
              "   6.000       -1       -1  34.000  62.500\r\n");
}

// Expected times over skipped stretches, and what a penalty costs.
TEST_F(RaceTest, PenaltiesAndBestLaps)
{
    set_laps(2, 2);
    race.race_laps = race.final_lap = 3;
    // Nobody has a clean time from gate 0 to 2: a minute and a second.
    bike* cut = rider(0, "cr125", "1", {100, -1, 200});
    race_check_finish();
    EXPECT_EQ(race_avg_split_ticks(0, 2), 7680);
    EXPECT_EQ(race_penalty_ticks(cut), 7808 - 100);

    // Laps: 1 ends at gate 1, 2 at gate 3, 3 at gate 5.
    clear_race();
    set_laps(2, 2);
    race.race_laps = race.final_lap = 3;
    // A clean rider makes the stretch 1..3 take 1000 ticks.
    rider(1, "cr125", "2", {500, 1000, 1500, 2000, 2500, 3000});
    bike* b = rider(0, "cr125", "1", {500, 1000, -1, 1100, 1200, 1300});
    race_check_finish();
    // Expected 1000 + 128, took 100.
    EXPECT_EQ(race_penalty_ticks(b), 1028);
    // Lap 2 (1000 -> 1100) is 100 ticks, lap 3 200.
    EXPECT_EQ(race_best_lap(b), 2);
    ASSERT_TRUE(race.race_over);
    const race_order_entry& e = race.race_results[1].slot == 0 ? race.race_results[1] : race.race_results[0];
    // Each best lap of penalty costs a lap, down to the first lap.
    EXPECT_EQ(e.checkpoints, 2);
    EXPECT_EQ(e.tick, 1300 + 1028 - 2 * 100);
}

TEST_F(RaceTest, BestLapSkipsLapsWithoutTimeAndKeepsLapsWithoutAStamp)
{
    set_laps(2, 2);
    race.race_laps = race.final_lap = 3;
    // Lap 2 has no end stamp: it has no time, lap 3 does.
    bike* b = rider(0, "cr125", "1", {100, 200, 300, -1, 500, 600});
    EXPECT_EQ(race_best_lap(b), 0);  // lap 3 starts at the missing stamp too
    bike* c = rider(1, "cr125", "2", {100, 200, 300, 400, 500, 550});
    EXPECT_EQ(race_best_lap(c), 3);
    race_check_finish();
    ASSERT_TRUE(race.race_over);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(race.race_results[size_t(i)].checkpoints, 6) << i;
}

TEST_F(RaceTest, FinalAndHalfWayLaps)
{
    race.race_length = 0;
    race.race_laps = 5;
    race_set_lap_limits();
    EXPECT_EQ(race.final_lap, 5);
    EXPECT_EQ(race.half_way_lap, 3);

    set_laps(2, 2);
    // A timed race of 1000 ticks with one lap added.
    race.race_length = 1000;
    race.race_laps = 1;
    race.final_lap = race.half_way_lap = race_open_lap;
    rider(0, "cr125", "1", {100, 200, 400});
    race.race_clock = 499;
    race_check_finish();
    EXPECT_EQ(race.half_way_lap, race_open_lap);
    race.race_clock = 500;
    race_check_finish();
    EXPECT_EQ(race.half_way_lap, 2);
    EXPECT_EQ(race.final_lap, race_open_lap);
    race.race_clock = 1000;
    race_check_finish();
    EXPECT_EQ(race.final_lap, 1 + 1 + 1);  // on lap 1, one added
    // The lap in progress at the time's end was completed in time: one more.
    bike_set_gate_time(bikes[0], 3, 900);
    bikes[0]->gates_passed = 4;
    race_check_finish();
    EXPECT_EQ(race.final_lap, 4);
    EXPECT_FALSE(race.race_over);
}

}  // namespace
