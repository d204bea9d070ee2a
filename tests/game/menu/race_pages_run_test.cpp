// The race pages end to end in the running game, keys only: a New Race
// recorded, a time trial, the recording played alone and raced against,
// then quitting, with the settings kept.
#include "harness.h"

#include "foundation/core/console.h"
#include "game/demo/demo_play.h"
#include "game/demo/demo_record.h"
#include "game/menu/menu.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "game/shell.h"
#include "support/test_support.h"
#include "track/load/track_choice.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The race just set up, as the start left it.
struct set_up_race {
    int clock_before;  // the race clock of the race it ended
    int clock, start_tick, trial, viewed, recording;
    std::array<int, max_riders> kind;  // -1 for a slot without a bike
    std::string console;               // the lines printed since the last start
};
std::vector<set_up_race> races;

void start_and_note(const menu_race_start& s)
{
    int before = race.race_clock;
    race_reset(s.lineup, s.play_demo, s.record, s.time_limit, s.laps, s.skill);
    set_up_race r{before, race.race_clock, race.race_start_tick, race.time_trial, race.viewed_slot, demo_recording(), {}, {}};
    for (int i = 0; i < max_riders; i++)
        r.kind[size_t(i)] = bikes[i] ? race.slot_kind[i] : -1;
    for (int k = console_lines - 1; k >= 0; k--)
        r.console += console_line_back(k);
    races.push_back(r);
}

std::array<int, max_riders> kinds(std::initializer_list<std::pair<int, int>> slots)
{
    std::array<int, max_riders> k;
    k.fill(-1);
    for (auto [slot, kind] : slots)
        k[size_t(slot)] = kind;
    return k;
}

class race_pages_run : public menu_harness {
public:
    void TearDown() override
    {
        menu_set_race_reset(nullptr);
        menu_harness::TearDown();
    }
    void keys(const char* name, int n = 1)
    {
        for (int i = 0; i < n; i++)
            key(name);
    }
    // A key that changes the page or starts a race, then its turns.
    void step(const char* name, int typed)
    {
        console_clear();
        key(name, typed);
        turn(2);
    }
    std::string user_file(const std::string& name) const { return home + "/Rutvale/" + name; }
};

TEST_F(race_pages_run, RaceTrialPlaybackAndRaceAgainstThenQuit)
{
    std::filesystem::create_directories(scratch.path + "/Rutvale");
    std::ofstream(scratch.path + "/Rutvale/config") << "video_mode=Windowed\nrecord=Yes\n";
    start(640, 480, {}, {"demos/default.rvdemo"});
    ASSERT_EQ(program.demos.size(), 1u);
    races.clear();
    menu_set_race_reset(start_and_note);

    // 1. A New Race from the main menu, ridden for 3 s.
    step("enter", 13);
    keys("down");
    step("enter", 13);
    ASSERT_EQ(races.size(), 1u);
    EXPECT_EQ(races[0].kind, kinds({{17, 2}, {18, 2}, {19, 0}, {20, 2}, {21, 2}, {22, 2}}));
    EXPECT_EQ(races[0].viewed, 19);
    EXPECT_TRUE(races[0].recording);
    EXPECT_EQ(std::string(track_folder ? track_folder : ""), "pinegully");
    turn(3 * 32);
    EXPECT_GE(race.race_clock, 3 * 128);

    // 2. A time trial; the New Race's recording is closed.
    step("esc", 27);
    keys("down", 3);
    step("enter", 13);
    keys("down");
    step("enter", 13);
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[1].trial, 1);
    EXPECT_EQ(races[1].kind, kinds({{0, 0}}));
    EXPECT_EQ(races[1].clock, 38400);
    int last_clock = races[1].clock_before;
    std::string demo = read_text(user_file("demos/default.rvdemo"));
    int riders = -1, length = -1, laps = -1, start_tick = -1;
    ASSERT_EQ(std::sscanf(demo.c_str(), "RV05 %d %d %d %d\n", &riders, &length, &laps, &start_tick), 4);
    EXPECT_EQ(riders, 6);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(laps, 5);
    EXPECT_GE(start_tick, 1664);
    EXPECT_LE(start_tick, 1919);
    size_t at = demo.find('\n') + 1;
    EXPECT_EQ(demo.substr(at, 10), "pinegully\n");
    at += 10;
    for (int line = 0; line < 12; line++)
        at = demo.find('\n', at) + 1;
    EXPECT_EQ(demo.size() - at, size_t(6 * 39 * (1 + last_clock)));

    // 3. The recording played alone.
    step("esc", 27);
    keys("down");
    step("enter", 13);
    keys("down", 3);
    step("enter", 13);
    ASSERT_EQ(races.size(), 3u);
    EXPECT_EQ(races[2].kind, kinds({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    EXPECT_EQ(races[2].start_tick, start_tick);
    EXPECT_FALSE(races[2].recording);
    turn(8);
    EXPECT_TRUE(read_text(user_file("demos/default.rvdemo")) == demo);

    // 4. Raced against, "Record Demo" still on: not recorded over itself.
    step("esc", 27);
    keys("down");
    step("enter", 13);
    keys("down");
    keys("right");
    keys("down", 2);
    step("enter", 13);
    ASSERT_EQ(races.size(), 4u);
    EXPECT_NE(races[3].console.find("Can't record and play from same file - recording disabled"),
              std::string::npos);
    EXPECT_EQ(races[3].kind, kinds({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {19, 0}}));
    EXPECT_FALSE(races[3].recording);
    turn(8);
    EXPECT_TRUE(read_text(user_file("demos/default.rvdemo")) == demo);

    // 5. Quit; the settings are saved as left.
    step("esc", 27);
    keys("down", 8);
    step("enter", 13);
    key("x", 'x');
    turn();
    ASSERT_TRUE(quit_requested);
    shell_shutdown();
    running = false;
    quit_requested = 0;
    std::string config = read_text(user_file("config"));
    for (const char* line : {"record=Yes", "playback_mode=Race Against", "slot16=Empty", "slot17=Robot",
                             "slot18=Robot", "slot19=Human", "slot20=Robot", "slot21=Robot", "slot22=Robot",
                             "slot23=Empty"})
        EXPECT_NE(config.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << config;
}

TEST_F(race_pages_run, ADemoDeletedAfterStartUpIsReportedAndTheMenuGoesOn)
{
    start(640, 480, {}, {"demos/gone.rvdemo"});
    ASSERT_EQ(program.demos.size(), 1u);
    std::filesystem::remove(user_file("demos/gone.rvdemo"));
    races.clear();
    menu_set_race_reset(start_and_note);
    keys("down");
    step("enter", 13);
    keys("down", 3);
    step("enter", 13);
    ASSERT_EQ(races.size(), 1u);
    EXPECT_NE(races[0].console.find("Can't play demo \"@demos/gone.rvdemo\": can't open the file"),
              std::string::npos)
        << races[0].console;
    EXPECT_FALSE(demo_playing());
    // The chosen track with a robot instead of the demo.
    EXPECT_EQ(std::string(track_folder ? track_folder : ""), "pinegully");
    EXPECT_EQ(races[0].kind, kinds({{0, 2}}));
    turn(8);
    step("esc", 27);
    EXPECT_EQ(menu_mode, menu_page::main);
    keys("down");
    step("enter", 13);
    EXPECT_EQ(menu_mode, menu_page::playback);
}

}  // namespace
