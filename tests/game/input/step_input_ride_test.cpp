// The player's bike on the flat fixture track, ridden by keys posted into
// the game's real window: each step takes the events stamped inside its
// own 1/128 s, then the race steps. Each run is a child process with a
// private user folder.
#include "../race/program_child.h"

#include "bike/physics/bike.h"
#include "bike/pending/bike.h"
#include "game/input/step_input.h"
#include "game/menu/menu.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "game/race/race_step.h"
#include "game/settings/settings.h"
#include "platform/clock/clock.h"
#include "platform/input/events_internal.h"
#include "platform/input/input.h"

#include <cmath>

namespace {

// Steps driven by stamped key events: step k takes what lies in its window
// of the platform clock, [start + k/128, start + (k+1)/128).
struct keyed_steps {
    double start = 0;
    int k = 0;
    keyed_steps()
    {
        int s, us;
        time_now(&s, &us);
        start = s + us / 1e6 + 1;
        // Every step lies before the frame's end, so each takes only its own events.
        program.loop_clock.last_frame = start + 1e6;
    }
    void post(const char* name, int pressed)
    {
        int code = 0;
        EXPECT_EQ(input_key_lookup(program.window, &code, name), 1) << name;
        double t = start + (k + 0.5) * race_dt;
        double whole = std::floor(t);
        win_post_event(program.window, code, pressed, int(whole), int((t - whole) * 1e6));
    }
    // One step: its input, then the race step unless the input holds it.
    void step()
    {
        if (step_input(start + (k + 1) * race_dt) && !race.paused)
            race_tick();
        k++;
    }
    void steps(int n)
    {
        for (int i = 0; i < n; i++)
            step();
    }
    // Start-up leaves the main menu open; Esc closes it.
    void close_menu()
    {
        post("esc", 1);
        step();
        post("esc", 0);
        step();
        EXPECT_EQ(menu_mode, menu_page::none);
    }
};

const dReal* frame_position(const bike* b)
{
    return dBodyGetPosition(bike_get_frame_body(b));
}

float frame_speed(const bike* b)
{
    const dReal* v = dBodyGetLinearVel(bike_get_frame_body(b));
    return float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

struct StepInputRide : testing::Test {
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    }
    scratch_folder made{"rv_step_input_ride"};
    std::string home_path = program_child_home(1, made);
};

TEST_F(StepInputRide, TheThrottleRidesThePlayerForwardAndTheFrontBrakeStopsIt)
{
    program_child_fixture(home_path, "flat");
    program_child_run(1, [&] {
        if (!program_child_startup(home_path, {"--track", "flat"}))
            return 10;
        int codes[max_riders] = {lineup_local_player};
        race_reset(codes, 0, 0, 0, 1, 0);
        bike* b = bikes[0];
        if (!b || !program.window)
            return 11;
        EXPECT_EQ(race.slot_kind[0], slot_local_player);
        EXPECT_EQ(race.viewed_slot, 0);
        keyed_steps input;
        input.close_menu();
        // A second after the gates drop.
        while (race.race_clock < race.race_start_tick + 128 && input.k < 60 * 128)
            input.step();
        EXPECT_GE(race.race_clock, race.race_start_tick + 128);
        // Ahead is toward the start gate.
        race_grid_place grid = race_grid_position(0);
        float ahead[2] = {-std::sin(grid.angle), -std::cos(grid.angle)};
        const dReal* p = frame_position(b);
        float from[2] = {float(p[0]), float(p[2])};

        input.post("x", 1);
        input.steps(3 * 128);
        EXPECT_EQ(bike_get_throttle(b), 1);
        float moved = (float(p[0]) - from[0]) * ahead[0] + (float(p[2]) - from[1]) * ahead[1];
        EXPECT_GE(moved, 20) << "ft forward in 3 s";
        float speed = frame_speed(b);
        EXPECT_GT(speed, 10);

        input.post("x", 0);
        input.post("c", 1);
        int resting = 0;
        for (int i = 0; i < 10 * 128 && resting < 128; i++) {
            input.step();
            resting = frame_speed(b) < 0.05f ? resting + 1 : 0;
        }
        EXPECT_EQ(bike_get_throttle(b), 0);
        EXPECT_EQ(b->front_brake, 1);
        EXPECT_EQ(resting, 128) << "still moving at " << frame_speed(b) << " ft/s";
        shell_shutdown();
        return 0;
    });
}

TEST_F(StepInputRide, BackingUpInATimeTrialStartsTheAttemptAgainWhenTheSettingSaysSo)
{
    program_child_fixture(home_path, "flat");
    program_child_run(1, [&] {
        if (!program_child_startup(home_path, {"--track", "flat"}))
            return 10;
        race_reset(nullptr, 0, 0, 0, 1, 0);
        bike* b = bikes[0];
        if (!b || !program.window || race.time_trial != 1)
            return 11;
        // Two gates before the lap line.
        int start_gates = bike_get_gate_count(b);
        EXPECT_EQ(start_gates, 3);
        const dReal* p = frame_position(b);
        const float start[3] = {float(p[0]), float(p[1]), float(p[2])};
        auto away = [&] { return std::hypot(float(p[0]) - start[0], float(p[2]) - start[2]); };

        keyed_steps input;
        input.close_menu();
        input.post("x", 1);
        input.steps(2 * 128);
        input.post("x", 0);
        input.steps(64);
        float ridden = away();
        EXPECT_GT(ridden, 5);

        // "No": the key only backs the bike up.
        settings.time_trial_abort.current = 0;
        input.post("b", 1);
        input.step();
        EXPECT_GT(away(), ridden / 2);
        input.post("b", 0);
        input.step();

        settings.time_trial_abort.current = 1;
        float riding = frame_speed(b);
        EXPECT_GT(riding, 5);
        input.post("b", 1);
        input.steps(2);
        EXPECT_LT(away(), 0.1f);
        EXPECT_NEAR(float(p[1]), start[1], 0.1f);
        // Only what it gathered settling in its two steps since.
        EXPECT_LT(frame_speed(b), 2) << "was " << riding;
        EXPECT_EQ(bike_get_gate_count(b), start_gates);
        EXPECT_EQ(race.last_lap_ticks, 0);
        shell_shutdown();
        return 0;
    });
}

}  // namespace
