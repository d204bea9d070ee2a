// The network race's set-up in the running program, its connection filled
// in by hand as the client fills it: bikes from the riders' strings, the
// local rider on its grid position, the others waiting on a row, the
// start delay from the server, and the ground as loaded, locked while the
// network race runs.
#include "game/race/program_child.h"

#include "bike/physics/bike.h"
#include "bike/physics/bike_timing.h"
#include "game/net/client.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "track/load/track_choice.h"
#include "track/objects/timing.h"
#include "track/terrain/deform.h"
#include "track/terrain/terrain.h"

#include <cmath>
#include <cstring>

namespace {

struct NetworkSetUp : testing::Test {
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
        program_child_fixture(home_path, "flat");
        program_child_fixture(home_path, "nogates");
    }
    scratch_folder made{"rv_network_setup"};
    std::string home_path = program_child_home(1, made);
};

// Slot 3 is ours; slots 9 and 20 ride elsewhere.
void fill_connection(const char* track)
{
    net_reset_client();
    net_client.slot = 3;
    net_client.track = track;
    net_client.start_delay = 777;
    net_client.lineup[3] = net_lineup_local;
    net_client.lineup[9] = net_lineup_network;
    net_client.lineup[20] = net_lineup_network;
    net_parse_rider_info(net_client.riders[3], "crf250(2009)||||\n11\nRider 11");
    net_parse_rider_info(net_client.riders[9], "yz250f(2009)||||\n22\nRider 22");
    net_parse_rider_info(net_client.riders[20], "cr125||||\n33\nRider 33");
}

void race_online_reset()
{
    race_reset(net_client.lineup.data(), 0, 0, 7680, 3, 0);
}

const dReal* frame_of(int slot)
{
    return dBodyGetPosition(bikes[slot]->bodies[bike_body_frame]);
}

TEST_F(NetworkSetUp, RidersFromTheirStringsTheLocalOneOnItsGridPosition)
{
    program_child_run(1, [&] {
        // The chosen track is another: the server's is raced.
        if (!program_child_startup(home_path, {"--track", "nogates"}))
            return 10;
        fill_connection("flat");
        for (int grid : {6, net_no_slot}) {
            net_grid_position = grid;
            race_online_reset();
            EXPECT_STREQ(track_folder, "flat");
            EXPECT_EQ(timing.start_gate_count, 4);
            EXPECT_EQ(race.race_start_tick, 777);
            EXPECT_EQ(race.race_length, 7680);
            EXPECT_EQ(race.race_laps, 3);
            for (int i = 0; i < max_riders; i++)
                EXPECT_EQ(bikes[i] != nullptr, i == 3 || i == 9 || i == 20) << i;
            if (!bikes[3] || !bikes[9] || !bikes[20])
                return 11;
            EXPECT_EQ(race.slot_kind[3], slot_local_player);
            EXPECT_EQ(race.slot_kind[9], slot_from_outside);
            EXPECT_EQ(race.slot_kind[20], slot_from_outside);
            EXPECT_STREQ(bike_get_number(bikes[3]), "11");
            EXPECT_STREQ(bike_get_model_name(bikes[3]), "crf250(2009)");
            EXPECT_STREQ(bike_get_number(bikes[9]), "22");
            EXPECT_STREQ(bike_get_model_name(bikes[9]), "yz250f(2009)");
            EXPECT_STREQ(bike_get_number(bikes[20]), "33");
            EXPECT_TRUE(dBodyIsEnabled(bikes[3]->bodies[bike_body_frame]));
            EXPECT_FALSE(dBodyIsEnabled(bikes[9]->bodies[bike_body_frame]));
            EXPECT_FALSE(dBodyIsEnabled(bikes[20]->bodies[bike_body_frame]));
            EXPECT_EQ(race.viewed_slot, 3);
            // Ours behind its start gate (its slot's place when watching);
            // the others on a row 5 ft apart near the field's corner.
            race_grid_place at = race_grid_position(grid < max_riders ? grid : 3);
            EXPECT_LT(std::hypot(frame_of(3)[0] - at.x, frame_of(3)[2] - at.z), 5) << grid;
            EXPECT_NEAR(frame_of(20)[0] - frame_of(9)[0], 5 * (20 - 9), 1e-3);
            EXPECT_NEAR(frame_of(20)[2], frame_of(9)[2], 1e-3);
            EXPECT_LT(std::hypot(frame_of(9)[0] - 45, frame_of(9)[2] - 5), 5);
        }
        shell_shutdown();
        return 0;
    });
}

TEST_F(NetworkSetUp, ANetworkRaceRidesTheGroundAsLoadedAndLocksIt)
{
    program_child_run(1, [&] {
        if (!program_child_startup(home_path, {"--track", "flat"}))
            return 10;
        fill_connection("flat");
        net_grid_position = 0;
        race_online_reset();
        if (!current_terrain)
            return 11;
        terrain& t = *current_terrain;
        size_t k = size_t(t.grid_size / 2) * size_t(t.grid_size) + size_t(t.grid_size / 2);
        float x = float(t.grid_size / 2) * t.spacing;
        float loaded = t.heights[k];
        EXPECT_EQ(t.locked, 1);
        // Locked, the wheels' digging leaves the heights alone.
        terrain_deform(&t, x, x, 2, 1);
        EXPECT_EQ(t.heights[k], loaded);
        EXPECT_EQ(t.edited, 0);

        // An offline race on the same track frees the ground for the editor.
        int robots[max_riders] = {lineup_robot};
        race_reset(robots, 0, 0, 0, 1, 0);
        EXPECT_EQ(t.locked, 0);
        terrain_deform(&t, x, x, 2, 1);
        EXPECT_EQ(t.edited, 1);
        float dug = t.heights[k];
        EXPECT_NE(dug, loaded);
        race_reset(robots, 0, 0, 0, 1, 0);
        EXPECT_EQ(t.heights[k], dug);  // kept from race to race offline

        // Online again: the edited ground is loaded afresh and locked.
        race_online_reset();
        EXPECT_EQ(t.heights[k], loaded);
        EXPECT_EQ(t.edited, 0);
        EXPECT_EQ(t.locked, 1);
        shell_shutdown();
        return 0;
    });
}

}  // namespace
