// What the HUD reads from the race: gaps, best and last laps, riders about
// to lap the viewed one.
#include "game/hud/hud_race.h"

#include "game/hud/hud_text.h"
#include "game/race/race_fixture.h"

namespace {

struct HudRace : RaceTest {
    std::span<const race_order_entry> order() const
    {
        return {race.race_order.data(), size_t(race.race_order_count)};
    }
    void enter(std::initializer_list<int> slots)
    {
        race.race_order_count = 0;
        for (int s : slots) {
            int n = bike_get_gate_count(bikes[s]);
            race.race_order[size_t(race.race_order_count++)] = {s, n, n ? bike_get_gate_time(bikes[s], n - 1) : 0};
        }
    }
};

TEST_F(HudRace, GapsAgainstTheRiderAhead)
{
    set_laps(2, 2);
    rider(0, "crf250(2009)", "1", {100, 200, 300});
    enter({0});
    EXPECT_EQ(hud_gap_text(hud_gap_ticks(order(), 0)), "+0.0 ");

    rider(1, "crf250(2009)", "2", {110, 210, 492});  // same gates, 1.5 s down
    enter({0, 1});
    EXPECT_EQ(hud_gap_text(hud_gap_ticks(order(), 0)), "+1.5 ");
    EXPECT_EQ(hud_gap_text(hud_gap_ticks(order(), 1)), "-1.5 ");

    rider(2, "crf250(2009)", "3", {164});  // one gate: compared at gate 0
    enter({0, 1, 2});
    EXPECT_EQ(hud_gap_ticks(order(), 2), 110 - 164);
    EXPECT_EQ(hud_row_gap(hud_gap_ticks(order(), 2)), "  0.422");
}

TEST_F(HudRace, LastAndBestLaps)
{
    set_laps(1, 1);
    race.race_laps = race.final_lap = 5;
    bike* b = rider(0, "crf250(2009)", "1", {int(65.5 * 128)});  // one lap of 65.5 s
    int lap = -1;
    EXPECT_EQ(hud_last_text(hud_last_lap_seconds(b)), "");
    EXPECT_EQ(hud_best_text(hud_best_lap_seconds(b, &lap)), "");
    EXPECT_EQ(lap, 0);

    bike_set_gate_time(b, 1, int(65.5 * 128) + 64 * 128);  // then one of 64.0 s
    b->gates_passed = 2;
    EXPECT_EQ(hud_last_text(hud_last_lap_seconds(b)), "Last - 1:04.0 ");
    EXPECT_EQ(hud_best_text(hud_best_lap_seconds(b, &lap)), "Best - 1:04.0");
    EXPECT_EQ(hud_row_time(hud_best_lap_seconds(b, &lap)), "1:04.000");
    EXPECT_EQ(hud_row_lap_number(lap), "(2)");
}

TEST_F(HudRace, AboutToBeLapped)
{
    set_laps(2, 2);
    rider(0, "crf250(2009)", "12", {50, 100, 150, 300});  // a lap ahead, just through
    rider(1, "crf250(2009)", "7", {100, 200});
    enter({0, 1});
    EXPECT_EQ(hud_lapping_list(order(), 1), " 12 ");
    EXPECT_EQ(hud_lapping_list(order(), 0), "");

    bike_set_gate_time(bikes[0], 3, 200 + 3 * 128);  // passed 3 s after: gone by
    enter({0, 1});
    EXPECT_EQ(hud_lapping_list(order(), 1), "");

    set_laps(2, 0);  // no normal lap: never lapped, never a division by 0
    bike_set_gate_time(bikes[0], 3, 300);
    enter({0, 1});
    EXPECT_EQ(hud_lapping_list(order(), 1), "");
}

}  // namespace
