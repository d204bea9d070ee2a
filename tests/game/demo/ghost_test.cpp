#include "demo_fixture.h"

#include "bike/physics/bike_timing.h"
#include "game/race/race_setup.h"
#include "game/race/race_step.h"

#include <filesystem>

namespace {

struct GhostTest : DemoTest {
    void SetUp() override
    {
        DemoTest::SetUp();
        race.time_trial = 1;
        track_folder = "flat";
        set_laps(2, 3);
        bikes[0] = bike_create("cr125", 0, "5", nullptr, nullptr, nullptr, nullptr);
        race.slot_kind[0] = slot_local_player;
        race_place_bike(bikes[0], 300, 300, 0);
        bike_enable_bodies(bikes[0]);
        race.race_clock = 1000;
    }
    // The player's gates from the lap line round to it again, `missed`
    // left out (-1 for none), then `frames` recorded steps.
    void lap(int missed, int frames)
    {
        for (int i = 1; i <= 4; i++)
            bike_set_gate_time(bikes[0], i, i == missed ? -1 : race.race_clock + 100 * i);
        bike_set_gate_count(bikes[0], 5);
        for (int f = 0; f < frames; f++) {
            race.race_clock++;
            demo_record_frame();
        }
    }
    std::string best() const { return read_file(user_path("flat/fastlap.rvdemo")); }
    std::string attempt() const { return read_file(user_path("flat/lastlap.rvdemo")); }
};

TEST_F(GhostTest, TheBestLapBecomesTheGhost)
{
    demo_record_open();
    lap(-1, 3);
    std::string first = attempt();
    ASSERT_FALSE(std::filesystem::exists(user_path("flat/fastlap.rvdemo")));
    race_next_attempt();  // no best lap yet: this one is kept
    EXPECT_EQ(best(), first);
    ASSERT_TRUE(bikes[1]);
    EXPECT_EQ(race.slot_kind[1], slot_from_outside);
    EXPECT_EQ(bike_get_gate_count(bikes[1]), 1);
    EXPECT_FALSE(bikes[2]);

    lap(-1, 5);  // clean and ahead of the ghost
    std::string second = attempt();
    ASSERT_NE(second, first);
    race_next_attempt();
    EXPECT_EQ(best(), second);
    ASSERT_TRUE(bikes[1]);

    lap(3, 7);  // a missed gate: not a lap
    ASSERT_NE(attempt(), second);
    race_next_attempt();
    EXPECT_EQ(best(), second);
}

}  // namespace
