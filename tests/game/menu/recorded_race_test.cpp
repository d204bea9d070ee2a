// Robot races on the sample track recorded as demos in the running game:
// the recording is the same whether the race is drawn and heard or not,
// playback gives every rider its recorded record at each step and the
// same results, and the program plays a demo to its results under --warp.
#include "harness.h"

#include "../program_run.h"

#include "bike/robots/robots.h"
#include "bike/sound/engine_sound.h"
#include "foundation/core/rng.h"
#include "foundation/gl/view.h"
#include "game/demo/demo_file.h"
#include "game/demo/demo_play.h"
#include "game/demo/demo_record.h"
#include "game/hud/hud.h"
#include "game/options.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "game/race/race_step.h"
#include "game/render/cameras.h"
#include "game/render/scene.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/audio/audio.h"
#include "platform/window/window.h"
#include "support/test_support.h"
#include "track/objects/track_load.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int race_from_clock = 4321;
constexpr uint32_t race_seed = 99;
constexpr int step_bound = 128 * 600;  // ten minutes of racing
constexpr int program_wait_seconds = 240;
// The drawn race is drawn after every step, so its window is small.
constexpr int screen_width = 128, screen_height = 96;

// One finisher's line of "results.txt".
struct result_line {
    std::string number, model;
    int laps = 0;
    int ms = 0;  // total time
};

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The finishers in order: the lines after the two heading lines up to the
// first empty one.
std::vector<result_line> results_of(const std::string& text)
{
    std::vector<result_line> out;
    std::istringstream in(text);
    std::string line;
    for (int n = 0; std::getline(in, line); n++) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (n < 2)
            continue;
        if (line.empty())
            break;
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '|');)
            cells.push_back(trim(cell));
        if (cells.size() < 4)
            break;
        int m = 0, s = 0, ms = 0;
        std::sscanf(cells[3].c_str(), "%d:%d.%d", &m, &s, &ms);
        out.push_back({cells[0], cells[1], std::stoi(cells[2]), (m * 60 + s) * 1000 + ms});
    }
    return out;
}

// The order and laps match, each total time within one step.
void expect_same_results(const std::vector<result_line>& got, const std::vector<result_line>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].number, want[i].number);
        EXPECT_EQ(got[i].model, want[i].model);
        EXPECT_EQ(got[i].laps, want[i].laps);
        EXPECT_LE(std::abs(got[i].ms - want[i].ms), 8);  // 1/128 s, truncated to ms
    }
}

struct applied_record {
    int step, slot;
    std::vector<uint8_t> bytes;
};
std::vector<applied_record> applied;

void note_applied(int slot, std::span<const uint8_t> record)
{
    applied.push_back({race.race_clock, slot, {record.begin(), record.end()}});
}

class recorded_race : public menu_harness {
public:
    void SetUp() override
    {
        start(screen_width, screen_height, {"--nolearn", "--record-audio", scratch.path + "/audio.raw"});
        // Coarse ground and models keep drawing every step affordable.
        settings.ground_detail.value = 1;
        settings.ground_texture_detail.value = 0;
        settings.ground_texture_dim.current = 0;
        settings.model_detail.value = 0;
        settings_compute_derived();
    }
    void TearDown() override
    {
        demo_set_apply_hook(nullptr);
        menu_harness::TearDown();
    }
    std::string user_file(const std::string& name) const { return home + "/Rutvale/" + name; }

    // Robots in the slots race `laps` laps on a freshly loaded track, from
    // the same clock and generator state every time, recorded; drawn and
    // mixed after every step when `drawn`. Runs until the race is over.
    std::string record_race(std::initializer_list<int> robots, int laps, bool drawn = false)
    {
        if (track_loaded())
            track_free();  // no ruts or moved objects of an earlier race
        rng_seed(race_seed);
        race.race_clock = race_from_clock;
        int lineup[max_riders] = {};
        for (int s : robots)
            lineup[s] = lineup_robot;
        race_reset(lineup, 0, 1, 0, laps, 0);
        EXPECT_TRUE(demo_recording());
        int steps = 0, drawn_frames = 0;
        for (; steps < step_bound && !race.race_over; steps++) {
            race_tick();
            if (drawn)
                drawn_frames += draw_and_mix();
        }
        EXPECT_TRUE(race.race_over);
        if (drawn) {
            EXPECT_EQ(drawn_frames, steps);
        }
        demo_record_close();
        return read_text(user_file("demos/default.rvdemo"));
    }

    // What a turn of the main loop does after the steps: the viewed rider
    // from the chase camera, the HUD and results, every engine mixed.
    int draw_and_mix()
    {
        int drawn = 0;
        if (const frame_info* f = gl_begin_frame(program.window)) {
            view_set_projection(float(f->width), float(f->height), settings.fov.value);
            camera_chase_draw();
            hud_draw(race.viewed_slot);
            hud_draw_results(race.viewed_slot);
            gl_end_frame(program.window);
            drawn = 1;
        }
        engine_listener listener{camera_position, camera_velocity, camera_rotation};
        for (int i = 0; i < max_riders; i++)
            if (bikes[i] && engine_sounds[size_t(i)].voice)
                engine_sound_update(bikes[i], &engine_sounds[size_t(i)], 1, listener);
        audio_update(program.audio);
        EXPECT_TRUE(audio_read(program.audio));
        return drawn;
    }

    // Plays the demo file alone until the race is over, noting every record
    // applied.
    void play(const std::string& path)
    {
        applied.clear();
        demo_set_apply_hook(note_applied);
        options.demo_argument = path.c_str();
        int lineup[max_riders] = {};
        race_reset(lineup, 1, 0, 0, 10, 0);
        options.demo_argument = nullptr;
        ASSERT_TRUE(demo_playing());
        for (int n = 0; n < step_bound && !race.race_over; n++)
            race_tick();
        demo_set_apply_hook(nullptr);
        EXPECT_TRUE(race.race_over);
    }
};

size_t first_difference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    return i;
}

TEST_F(recorded_race, DrawnOrNotTheSameRecordingAndPlaybackGivesItBack)
{
    ASSERT_NE(program.audio, nullptr);  // the readback driver
    learn = 0;
    std::string quiet = record_race({3, 4, 5}, 1);
    std::string results = read_text(user_file("results.txt"));
    std::string loud = record_race({3, 4, 5}, 1, true);
    ASSERT_GT(quiet.size(), 100u);
    EXPECT_EQ(quiet.size(), loud.size());
    EXPECT_TRUE(quiet == loud) << "first difference at byte " << first_difference(quiet, loud);
    std::vector<result_line> recorded = results_of(results);
    ASSERT_EQ(recorded.size(), 3u) << results;

    std::filesystem::copy_file(user_file("demos/default.rvdemo"), user_file("demos/played.rvdemo"));
    std::filesystem::remove(user_file("results.txt"));
    play("@demos/played.rvdemo");
    const demo_header& h = *demo_playing();
    ASSERT_EQ(h.rider_count, 3);
    size_t frames = (quiet.size() - size_t(h.header_length)) / (3 * 39);
    ASSERT_EQ(quiet.size(), size_t(h.header_length) + frames * 3 * 39);
    // Every frame once, in order, each rider its own record.
    ASSERT_EQ(applied.size(), frames * 3);
    for (size_t i = 0; i < applied.size(); i++) {
        const applied_record& a = applied[i];
        ASSERT_EQ(a.step, int(i / 3)) << i;
        ASSERT_EQ(a.slot, int(i % 3)) << i;
        std::string want = quiet.substr(size_t(h.header_length) + i * 39, 39);
        ASSERT_TRUE(std::string(a.bytes.begin(), a.bytes.end()) == want) << "step " << a.step;
        EXPECT_EQ(race.slot_kind[a.slot], slot_from_outside);
    }
    expect_same_results(results_of(read_text(user_file("results.txt"))), recorded);
    // Watching does not touch the demo.
    EXPECT_TRUE(read_text(user_file("demos/played.rvdemo")) == quiet);
}

TEST_F(recorded_race, TheProgramPlaysADemoToItsResultsUnderWarp)
{
    learn = 0;
    std::string demo = record_race({0}, 1);
    std::vector<result_line> recorded = results_of(read_text(user_file("results.txt")));
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_EQ(recorded[0].laps, 1);

    std::string other = make_temp_dir();
    std::string path = other + "/one robot.rvdemo";
    std::ofstream(path, std::ios::binary) << demo;
    pid_t pid = start_program({"--nosound", "--warp", path}, private_env(other), other);
    ASSERT_GT(pid, 0);
    std::string results_path = other + "/Rutvale/results.txt";
    bool written = wait_for_text(results_path, "\r\n\r\n", program_wait_seconds);
    std::string text = read_text(results_path);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid, program_wait_seconds), 0) << read_text(other + "/stderr");
    ASSERT_TRUE(written) << read_text(other + "/stderr");
    EXPECT_EQ(text.rfind("Time=0.00|Laps=1|Track=pinegully|Date=", 0), 0u) << text;
    expect_same_results(results_of(text), recorded);
}

}  // namespace
