// The flaggers' billboards as the race goes: the start flagger's textures
// and walk, the lap board by the leader's lap, the checkpoint flaggers'
// alerts for a rider with a mishap.
#include "game/render/flaggers_draw.h"

#include "scene_fixture.h"
#include "track/objects/flagger.h"
#include "track/objects/timing.h"

namespace {

// Puts a lap board, a start flagger and one checkpoint flagger on the loaded track, with plain
// texture numbers that the tests read back from their billboards.
struct FlaggersDraw : ScenePixels {
    int board = 0, marshal = 0, starter = 0;

    void SetUp() override
    {
        ScenePixels::SetUp();
        timing.gates.assign(4, timing_gate{});
        timing.gate_count = 4;
        timing.lap_sequence = {0, 1, 2, 3, 0, 1, 2, 3};
        timing.first_lap_length = timing.normal_lap_length = 4;
        board = track_add_billboard(100, 0, 100, 5, 1, nullptr);
        marshal = track_add_billboard(110, 0, 100, 5, 1, nullptr);
        starter = track_add_billboard(120, 0, 100, 5, 1, nullptr);
        track_lap_board = {board, {11, 12, 13, 14}};
        track_start_flagger = {{120, 1, 100}, {130, 1, 100}, 2, starter, {21, 22, 23, 24, 25}};
        flaggers.count = 0;
        // Gate 2 comes after a -1 in the list, so the alert cases also need an empty entry not to
        // end the search.
        ASSERT_TRUE(array_append(flaggers, flagger{marshal, 31, 32, {-1, 2, -1, -1}}));
        race.final_lap = 3;
        race.half_way_lap = 1;
        bikes[0] = bike_create("crf250(2009)", 0, "1", nullptr, nullptr, nullptr, nullptr);
        race.race_order_count = 1;
        race.race_order[0] = {0, 0, 0};
    }
    void TearDown() override
    {
        // These records hold billboard indexes that the base TearDown cuts off by lowering
        // billboards.count, so they are cleared first.
        track_lap_board = {-1, {}};
        track_start_flagger = {};
        track_start_flagger.billboard = -1;
        flaggers.count = 0;
        ScenePixels::TearDown();
    }
};

TEST_F(FlaggersDraw, LapBoardShowsTheLeadersLap)
{
    // The board changes one gate before a lap of 4 is complete: count 3 moves it from 11 to 12, 7
    // to 13 and 11 to 14.
    const int cases[][2] = {{2, 11}, {3, 12}, {7, 13}, {11, 14}};
    for (const auto& c : cases) {
        race.race_order[0].checkpoints = c[0];
        render_flaggers();
        EXPECT_EQ(billboards[board].texture, unsigned(c[1])) << c[0];
    }
}

TEST_F(FlaggersDraw, CheckpointFlaggerAlertsForTheNextGateOfAMishap)
{
    struct alert_case {
        int checkpoints, mishap;
        unsigned texture;
    };
    // Counts 2 and 6 both have the watched gate 2 next and alert; count 3 has gate 3 next, and
    // count 2 without a mishap stays at 31.
    const alert_case cases[] = {{2, 1, 32}, {6, 1, 32}, {3, 1, 31}, {2, 0, 31}};
    for (const alert_case& c : cases) {
        race.race_order[0].checkpoints = c.checkpoints;
        bikes[0]->mishap = c.mishap;
        render_flaggers();
        EXPECT_EQ(billboards[marshal].texture, c.texture) << c.checkpoints << " " << c.mishap;
        EXPECT_EQ(timing.gates[2].flag, c.texture == 32 ? 1 : 0);
    }
    // A finished rider raises nothing.
    bikes[0]->mishap = 1;
    // Count 2 with a mishap gave 32 above, so the finished mark alone has to bring back 31.
    bikes[0]->finished = 1;
    race.race_order[0].checkpoints = 2;
    render_flaggers();
    EXPECT_EQ(billboards[marshal].texture, 31u);
}

TEST_F(FlaggersDraw, StartFlaggerSignalsThenWalksOff)
{
    struct start_case {
        double seconds;
        unsigned texture;
        float x;
    };
    const start_case cases[] = {{5.05, 21, 120}, {5.2, 22, 120}, {5.5, 23, 120},
                                {7, 24, 125},    {9, 25, 130}};
    for (const start_case& c : cases) {
        // The clock runs at 128 ticks a second and the cast drops the fraction: 5.05 s becomes
        // 646.
        race.race_clock = int(c.seconds * 128);
        render_flaggers();
        const billboard& b = billboards[starter];
        EXPECT_EQ(b.texture, c.texture) << c.seconds;
        EXPECT_FLOAT_EQ(b.x, c.x) << c.seconds;
        EXPECT_FLOAT_EQ(b.y, 1 + ground) << c.seconds;
    }
}

}  // namespace
