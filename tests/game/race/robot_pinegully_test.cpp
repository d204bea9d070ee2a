// Robots of every personality race two laps of the sample track on its
// shipped lines, through the race step as the program runs it: on the
// Novice lines once without drawing and once drawing the rider's view and
// the HUD between steps, the bodies agreeing at every step; on the Amateur
// and Expert lines without drawing. Each run is a child process with a
// private user folder.
#include "program_child.h"
#include "support/body_hash.h"

#include "bike/pending/bike.h"
#include "bike/physics/bike_setup.h"
#include "bike/robots/autopilot.h"
#include "bike/robots/line_planner.h"
#include "bike/robots/line_store.h"
#include "foundation/gl/view.h"
#include "game/hud/hud.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "game/race/race_step.h"
#include "game/render/cameras.h"
#include "game/settings/settings.h"
#include "platform/window/window.h"
#include "track/objects/timing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr int robots = 4;
constexpr int laps = 2;
constexpr int step_limit = 8 * 60 * 128;
constexpr int stall_limit = 3 * 128;  // steps without advancing along the path
// The drawn run draws after every step, so it draws a small corner of the
// smallest window.
constexpr int view_width = 128, view_height = 96;
const char* const personalities[robots] = {"zoff", "quonta", "pell", "tester"};

// Hash of every body's position, orientation and velocities.
uint64_t bodies_digest()
{
    uint64_t h = body_hash_start;
    for (const bike* b : bikes)
        if (b)
            h = body_hash_add(h, b);
    return h;
}

// The planner's two-lap time in steps by plan type 0: its first lap and
// one normal lap, from the gate drop.
int planned_race_steps()
{
    std::vector<plan_links> links(size_t(std::max({timing.first_lap_timed, timing.normal_lap_timed, 2})));
    plan_matrix d;
    lines_plan(links, d, timing.first_lap_timed, timing.normal_lap_timed, 0);
    int f = 0;
    for (int x = 0; x < lines_per_segment; x++)
        if (d[size_t(x)][size_t(x)] < d[size_t(f)][size_t(f)])
            f = x;
    int normal = d[size_t(f)][size_t(f)];
    lines_plan(links, d, 0, timing.first_lap_timed, 0);
    int first = plan_no_chain;
    for (int x = 0; x < lines_per_segment; x++)
        first = std::min(first, d[size_t(x)][size_t(f)]);
    return first + (laps - 1) * normal;
}

// The rider's view, the HUD and the results, as a turn of the main loop
// draws them; 1 when a frame was drawn.
int draw_frame()
{
    const frame_info* f = gl_begin_frame(program.window);
    if (!f)
        return 0;
    int w = std::min(f->width, view_width), h = std::min(f->height, view_height);
    program.viewport_width = w;
    program.viewport_height = h;
    glViewport(0, 0, w, h);
    view_set_projection(float(w), float(h), settings.fov.value);
    render_view_from_body(bike_get_rider_body(bikes[race.viewed_slot]), race.viewed_slot);
    hud_draw(race.viewed_slot);
    hud_draw_results(race.viewed_slot);
    gl_end_frame(program.window);
    return 1;
}

// In the child: the race, checked as it runs; the body digests of every
// step go to "digests" in the home folder.
int race_child(const std::string& home, bool draw, int skill)
{
    if (!program_child_startup(home, {"--track", "pinegully", "--width", "320", "--height", "240", "--fugly"}))
        return 10;
    // The cheaper renderer path, coarse ground and models, no lens flares
    // and no rider of one's own keep drawing every step affordable; both
    // runs ride the same settings.
    settings.ground_detail.value = 1;
    settings.ground_texture_detail.value = 0;
    settings.ground_texture_dim.current = 0;
    settings.model_detail.value = 0;
    settings.lens_flare.current = 0;
    settings.hide_rider.current = 1;
    settings_compute_derived();
    int codes[max_riders] = {};
    for (int i = 0; i < robots; i++)
        codes[i] = lineup_robot;
    race_reset(codes, 0, 0, 0, laps, skill);
    for (int i = 0; i < robots; i++)
        autopilot_set_personality(bikes[i], personalities[i]);
    int planned = planned_race_steps();
    int last_seen[robots], advanced[robots], worst[robots] = {}, worst_at[robots] = {};
    for (int i = 0; i < robots; i++) {
        last_seen[i] = bikes[i]->robot_last_advance_tick;
        advanced[i] = race.race_start_tick;
    }
    std::vector<uint64_t> digests;
    int drawn_frames = 0;
    while (!race.race_over && race.race_clock < step_limit) {
        race_tick();
        if (draw)
            drawn_frames += draw_frame();
        digests.push_back(bodies_digest());
        for (int i = 0; i < robots; i++) {
            const bike* b = bikes[i];
            if (b->robot_last_advance_tick != last_seen[i]) {
                last_seen[i] = b->robot_last_advance_tick;
                advanced[i] = race.race_clock;
            }
            int still = b->finished ? 0 : race.race_clock - std::max(advanced[i], race.race_start_tick);
            if (still > worst[i]) {
                worst[i] = still;
                worst_at[i] = race.race_clock;
            }
        }
    }
    EXPECT_TRUE(race.race_over) << "at step " << race.race_clock;
    if (draw) {
        EXPECT_EQ(drawn_frames, int(digests.size()));
    }
    for (int i = 0; i < robots; i++) {
        const bike* b = bikes[i];
        SCOPED_TRACE(personalities[i]);
        EXPECT_TRUE(b->finished) << b->gates_passed << " gates";
        EXPECT_LE(worst[i], stall_limit) << "standing at step " << worst_at[i];
        int missed = 0;
        for (int t : b->gate_ticks)
            missed += t == -1;
        EXPECT_EQ(missed, 0);
        int last = b->gate_ticks.count > 0 ? b->gate_ticks[b->gate_ticks.count - 1] : 0;
        EXPECT_LE(last, race.race_start_tick + planned * 3 / 2) << "planned " << planned;
        std::fprintf(stderr, "%s: %d gates, last at %d, planned %d, start %d, worst stand %d at %d\n",
                     personalities[i], b->gates_passed, last, planned, race.race_start_tick, worst[i], worst_at[i]);
    }
    shell_shutdown();
    std::ofstream out(home + "/digests", std::ios::binary);
    out.write(reinterpret_cast<const char*>(digests.data()), std::streamsize(digests.size() * sizeof(uint64_t)));
    return out ? 0 : 12;
}

std::vector<uint64_t> run_race(int run, bool draw, const scratch_folder& made, int skill = 0)
{
    std::string home = program_child_home(run, made);
    program_child_run(run, [&] { return race_child(home, draw, skill); });
    std::ifstream in(home + "/digests", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint64_t> out(bytes.size() / sizeof(uint64_t));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(uint64_t));
    return out;
}

TEST(RobotPinegully, EveryPersonalityRidesTwoLapsCleanlyDrawnOrNot)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    scratch_folder first_home("rv_robot_pinegully");
    std::vector<uint64_t> plain = run_race(1, false, first_home);
    ASSERT_FALSE(plain.empty());
    scratch_folder second_home("rv_robot_pinegully");
    std::vector<uint64_t> drawn = run_race(2, true, second_home);
    ASSERT_EQ(plain.size(), drawn.size());
    for (size_t k = 0; k < plain.size(); k++)
        ASSERT_EQ(plain[k], drawn[k]) << "step " << k + 1;
}

TEST(RobotPinegully, EveryPersonalityRidesTwoLapsCleanlyOnAmateurAndExpertLines)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    scratch_folder amateur_home("rv_robot_pinegully");
    EXPECT_FALSE(run_race(1, false, amateur_home, 1).empty()) << "Amateur";
    scratch_folder expert_home("rv_robot_pinegully");
    EXPECT_FALSE(run_race(2, false, expert_home, 2).empty()) << "Expert";
}

}  // namespace
