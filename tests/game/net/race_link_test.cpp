// The race side of the client: a received rider's graphics paths reach the
// texture loader only when the skin lists offer them for their group, and
// the gate stamps the server reports reach remote riders' bikes only.
#include "game/net/client.h"
#include "game/net/race_link.h"
#include "foundation/files/file_fixture.h"
#include "game/race/race_fixture.h"

#include "bike/physics/bike_timing.h"
#include "game/shell.h"

#include <string_view>
#include <utility>
#include <vector>

namespace {

// Lays out a small set of skin files in a scratch install folder and connects the real hooks. The
// files are empty because the check goes by their names, not their pictures.
struct RaceLinkSkins : file_world {
    void SetUp() override
    {
        file_world::SetUp();
        for (const char* name : {"rider_body-red.png", "sub/rider_head-gold.png", "crf250-blue.png",
                                 "cr125-green.png", "wheels-black.png", "rider_body-red_norm.png",
                                 "rider_body-grey.ppm"})
            write_whole(install / name, "");
        net_install_race_hooks();
    }
    void TearDown() override
    {
        // net_hooks is shared by the whole test program, so it is cleared before the folders go
        // and no later test calls into this set-up.
        net_hooks = {};
        file_world::TearDown();
    }
};

TEST_F(RaceLinkSkins, PathsKeptOnlyWhenListedForTheirGroup)
{
    // Stops here if the hook was not installed, as the loop below would call through a null
    // pointer.
    ASSERT_NE(net_hooks.check_rider, nullptr);
    struct row {
        net_rider in;
        net_rider want;  // model, number and name pass unchanged
    } rows[] = {
        // Every one listed for its group (the bike's by the model's prefix).
        {{"crf250(2009)", "@rider_body-red.png", "@crf250-blue.png", "@wheels-black.png",
          "@sub/rider_head-gold.png", "12", "Ann"},
         {"crf250(2009)", "@rider_body-red.png", "@crf250-blue.png", "@wheels-black.png",
          "@sub/rider_head-gold.png", "12", "Ann"}},
        {{"cr125", "", "@cr125-green.png", "", "", "1", "B"}, {"cr125", "", "@cr125-green.png", "", "", "1", "B"}},
        // Another group's skin, another bike's graphics, a map, another
        // format, no "@", a path out of the data folders: the default.
        {{"cr125", "@sub/rider_head-gold.png", "@crf250-blue.png", "@rider_body-red_norm.png",
          "@rider_body-red.png", "2", "C"},
         {"cr125", "", "", "", "", "2", "C"}},
        {{"crf250(2009)", "@rider_body-grey.ppm", "crf250-blue.png", "@../../../etc/passwd", "/etc/passwd",
          "3", "D"},
         {"crf250(2009)", "", "", "", "", "3", "D"}},
        {{"", "@rider_body-red.png", "@crf250-blue.png", "", "", "", ""},
         {"", "@rider_body-red.png", "", "", "", "", ""}},
    };
    for (const row& r : rows) {
        // The hook edits the rider in place, so it works on a copy. A refused path becomes empty,
        // which stands for the default. Bike graphics depend on the model: "crf250(2009)" accepts
        // crf250-blue without its bracketed part, cr125 does not, and an empty model accepts none,
        // though its gear is still kept.
        net_rider got = r.in;
        net_hooks.check_rider(got);
        EXPECT_EQ(got.model, r.want.model) << r.in.model << " " << r.in.name;
        EXPECT_EQ(got.gear, r.want.gear) << r.in.name;
        EXPECT_EQ(got.bike_graphics, r.want.bike_graphics) << r.in.name;
        EXPECT_EQ(got.wheel_graphics, r.want.wheel_graphics) << r.in.name;
        EXPECT_EQ(got.helmet, r.want.helmet) << r.in.name;
        EXPECT_EQ(got.number, r.want.number) << r.in.name;
        EXPECT_EQ(got.name, r.want.name) << r.in.name;
    }
}

TEST_F(RaceLinkSkins, ATrackNameMatchesOverItsWholeLength)
{
    // The track list belongs to the whole program, so it is put back at the end for the tests that
    // follow.
    std::vector<track_entry> saved = program.tracks;
    program.tracks = {track_entry{"pinegully", ""}, track_entry{"flat", ""}};
    using namespace std::string_view_literals;
    // The sv literals keep embedded null bytes: "flat\0" is five characters long. A comparison
    // that stopped at the null would take it for "flat".
    for (auto [name, known] : {std::pair{"pinegully"sv, 1}, {"flat"sv, 1}, {"pine"sv, 0}, {"pinegullyX"sv, 0},
                               {"pinegully\0x"sv, 0}, {"flat\0"sv, 0}, {""sv, 0}})
        EXPECT_EQ(net_hooks.track_known(name), known) << name.size();
    program.tracks = saved;
}

struct RaceLinkGates : RaceTest {
    void SetUp() override
    {
        RaceTest::SetUp();
        net_install_race_hooks();
    }
    void TearDown() override
    {
        net_hooks = {};
        RaceTest::TearDown();
    }
};

TEST_F(RaceLinkGates, ReportedGatesReachRemoteRidersOnATimedTrack)
{
    set_laps(5, 5);
    rider(3, "cr125", "11", {100, 200});
    rider(9, "cr125", "22", {});
    race.slot_kind[3] = slot_local_player;
    race.slot_kind[9] = slot_from_outside;
    // Slot 3 has a bike but is the local player's, slot 10 has no bike, and -1 and 40 lie outside
    // the slots. Only 9 may take reported gates.
    for (int slot : {-1, 3, 9, 10, 40})
        EXPECT_EQ(net_hooks.remote_bike(slot), slot == 9) << slot;

    // The rider had no gates yet, so a report for gate 2 raises the count straight to 3, the
    // gate's index plus one, without waiting for gates 0 and 1.
    net_hooks.apply_gate(9, 2, 500);
    EXPECT_EQ(bike_get_gate_count(bikes[9]), 3);
    EXPECT_EQ(bike_get_gate_time(bikes[9], 2), 500);
    int count = 0, step = 0;
    ASSERT_EQ(net_hooks.gate_count(9, &count, &step), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(step, 500);
    // Unlike remote_bike, the count also answers for the local rider: two gates passed, the last
    // at step 200.
    ASSERT_EQ(net_hooks.gate_count(3, &count, &step), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(step, 200);
    EXPECT_EQ(net_hooks.gate_count(10, &count, &step), 0);

    // Without timing gates nothing is stamped.
    set_laps(0, 0);
    // On a timed track this would raise the count to 5. Here it stays at 3, and gate 4 reads -1,
    // the value of a gate without a stamp.
    net_hooks.apply_gate(9, 4, 900);
    EXPECT_EQ(bike_get_gate_count(bikes[9]), 3);
    EXPECT_EQ(bike_get_gate_time(bikes[9], 4), -1);
}

}  // namespace
