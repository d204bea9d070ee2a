// Race set-up in the running program on the generated fixture tracks: the
// grid of a full field, the grid of a track without start gates, the time
// trial and a track that does not load.
#include "program_child.h"

#include "bike/collision/bike_collide.h"
#include "bike/physics/bike.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain.h"

#include <cmath>

namespace {

// One line-up entry for each slot, handed to race_reset as its first argument; it is filled inside
// the child, where the race is set up.
int full_field[max_riders];

void fill_field()
{
    for (int& c : full_field)
        c = lineup_robot;
}

// Clear of the ground where it stands, touching it a quarter foot lower.
void expect_just_clear(bike* b, int slot)
{
    EXPECT_EQ(bike_collide_terrain(b), 0) << "slot " << slot;
    bike_translate(b, 0, -0.25, 0);
    EXPECT_NE(bike_collide_terrain(b), 0) << "slot " << slot;
    // Put back, so the bike leaves the check at the height it came with.
    bike_translate(b, 0, 0.25, 0);
}

struct RaceResetProgram : testing::Test {
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    }
    // Declared before home_path, whose initializer reads it. In the child home_path is the folder
    // the parent made, not this one.
    scratch_folder made{"rv_race_reset"};
    std::string home_path = program_child_home(1, made);
};

TEST_F(RaceResetProgram, FortyRobotsStandInTenRowsBehindTheStartGates)
{
    program_child_fixture(home_path, "flat");
    // The body runs in the child alone, while the parent waits in this call. A non-zero return
    // becomes the exit code and fails the test in the parent: 10 for a failed start-up shows there
    // as status 2560.
    program_child_run(1, [&] {
        if (!program_child_startup(home_path, {"--track", "flat"}))
            return 10;
        fill_field();
        race_reset(full_field, 0, 0, 0, 1, 0);
        EXPECT_EQ(timing.start_gate_count, 4);
        for (int p = 0; p < max_riders; p++) {
            EXPECT_NE(bikes[p], nullptr) << p;
            EXPECT_EQ(race.slot_kind[p], slot_robot) << p;
            // Slots fill a row across the four gates before the next row starts: slot 5 stands
            // behind gate 1 in row 1, 10 * (1 + 1/16) = 10.625 from the gate.
            const start_gate& g = timing.start_gates[size_t(p % 4)];
            race_grid_place at = race_grid_position(p);
            float behind = std::hypot(at.x - g.x, at.z - g.z);
            EXPECT_NEAR(behind, 10 * (float(p / 4) + 1.0f / 16), 1e-3) << p;
            EXPECT_FLOAT_EQ(at.angle, g.angle) << p;
            // The last four slots have nobody behind them.
            if (p + 4 < max_riders) {
                race_grid_place next = race_grid_position(p + 4);
                EXPECT_NEAR(std::hypot(next.x - at.x, next.z - at.z), 10, 1e-3) << p;
            }
            if (bikes[p])
                expect_just_clear(bikes[p], p);
        }
        shell_shutdown();
        return 0;
    });
}

TEST_F(RaceResetProgram, WithoutStartGatesRidersStandInALineAcrossTheMiddle)
{
    program_child_fixture(home_path, "nogates");
    program_child_run(1, [&] {
        if (!program_child_startup(home_path, {"--track", "nogates"}))
            return 10;
        fill_field();
        race_reset(full_field, 0, 0, 0, 1, 0);
        // The checks below read through this pointer, so a missing terrain ends the child with a
        // code of its own.
        if (!current_terrain)
            return 11;
        EXPECT_EQ(current_terrain->field_size, 512);
        for (int p = 0; p < max_riders; p++) {
            race_grid_place at = race_grid_position(p);
            // The line starts at half the field size and runs one way along x: slot 0 at 256, slot
            // 10 at 306.
            EXPECT_EQ(at.x, 5.0f * float(p) + 256) << p;
            EXPECT_EQ(at.z, 256) << p;
            EXPECT_EQ(at.angle, 0) << p;
            EXPECT_NE(bikes[p], nullptr) << p;
            if (bikes[p])
                expect_just_clear(bikes[p], p);
        }
        shell_shutdown();
        return 0;
    });
}

TEST_F(RaceResetProgram, TheTimeTrialRiderStartsAloneTwoGatesBeforeTheLapLine)
{
    program_child_fixture(home_path, "flat");
    program_child_run(1, [&] {
        if (!program_child_startup(home_path, {"--track", "flat"}))
            return 10;
        // No line-up at all asks for the time trial: slot 0 becomes the local player and the
        // others stay empty.
        race_reset(nullptr, 0, 0, 0, 1, 0);
        EXPECT_EQ(race.time_trial, 1);
        EXPECT_EQ(race.race_clock, 38400);
        EXPECT_EQ(timing.first_lap_length, 5);
        if (!bikes[0])
            return 11;
        EXPECT_EQ(race.slot_kind[0], slot_local_player);
        for (int i = 1; i < max_riders; i++)
            EXPECT_EQ(bikes[i], nullptr) << i;
        // With three of the first lap's five gates counted, entries 3 and 4 are still to pass, and
        // the lap ends at entry 4.
        EXPECT_EQ(bike_get_gate_count(bikes[0]), 3);
        // At first-lap entry 3, facing along the gate.
        const timing_gate& g = timing.gates[size_t(timing_entry_gate(timing_entry_at(3)))];
        const dReal* f = dBodyGetPosition(bikes[0]->bodies[bike_body_frame]);
        // Distance over the ground only; the height is left to the check below.
        EXPECT_LT(std::hypot(float(f[0]) - g.point[0], float(f[2]) - g.point[2]), 5.0f);
        expect_just_clear(bikes[0], 0);
        shell_shutdown();
        return 0;
    });
}

TEST_F(RaceResetProgram, ATrackThatFailsToLoadLeavesNoBikes)
{
    // A track folder whose height field is damaged.
    if (!std::getenv("RV_PROGRAM_CHILD_RUN")) {
        // Done by the parent alone, since copying onto the existing files a second time would
        // throw. The folder gets a new name here, which program_child_fixture cannot give it.
        std::filesystem::create_directories(home_path + "/Rutvale");
        std::filesystem::copy(std::filesystem::path(RV_FIXTURE_DIR) / "damaged/bad-header",
                              home_path + "/Rutvale/broken", std::filesystem::copy_options::recursive);
    }
    program_child_run(1, [&] {
        // Start-up has to succeed even with this track; the failed load is looked for after
        // race_reset.
        if (!program_child_startup(home_path, {"--track", "broken"}))
            return 10;
        fill_field();
        race_reset(full_field, 0, 0, 0, 1, 0);
        for (int i = 0; i < max_riders; i++)
            EXPECT_EQ(bikes[i], nullptr) << i;
        EXPECT_EQ(program.view_mode, view_no_track);
        shell_shutdown();
        return 0;
    });
}

}  // namespace
