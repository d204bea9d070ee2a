/*
 * Race bench: the program starts on pinegully as a player starts it
 * (--nosound --warp --hidden-hud, a private user folder), then a race of
 * 40 robots over 50 laps on the Novice lines is set up.
 *
 * Phase 1 calls race_tick directly for the first 30 simulated seconds,
 * through the start where every robot plans its first stretches: µs per
 * race step (mean and worst, with the step it happened at), the ratio to
 * the world step in the same steps, steps per second, simulated seconds
 * per real second and a digest of every body after them.
 *
 * Phase 2 runs the main loop under --warp (100 steps and one drawn frame a
 * turn) for the rest of the real time given (60 s by default, the first
 * argument), then ends it through quit_requested: simulated seconds per
 * real second for the whole loop.
 *
 * Phase 3 times the planner alone (CPU time): one robot's plan of 8
 * stretches at the start, on the Novice lines and with every slot filled.
 *
 * Phases 1 and 2 print ms per step for the contacts, the world step, the
 * robots, the bike steps and the gate steps, timed through the race
 * step's call table. "--threads N" runs the bikes' terrain tests on N
 * threads (default: the program's own choice; the world step is
 * single-threaded). Run it under xvfb-run.
 */
#include "bench_machine.h"
#include "bike/physics/bike_digest.h"
#include "bike/physics/world_threads.h"
#include "bike/robots/line_planner.h"
#include "bike/robots/line_store.h"
#include "game/menu/menu.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "game/race/race_step.h"
#include "game/race/race_step_calls.h"
#include "game/shell.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

constexpr double goal_loop = 10;      // simulated s per real s, whole loop
constexpr double goal_ratio = 1.5;    // race step / world step
constexpr double goal_steps = 1280;   // race steps per second
constexpr double goal_worst_ms = 5;   // the worst single step

// Time spent in each kind of call, in seconds.
struct call_times {
    double contacts = 0, dirt = 0, world = 0, robots = 0, bike = 0, gates = 0;
};
call_times spent;

template <typename F>
auto timed(double& into, F f)
{
    steady::time_point t0 = steady::now();
    auto result = f();
    into += std::chrono::duration<double>(steady::now() - t0).count();
    return result;
}

// The contacts are timed as one span, from the terrain tests to the first
// dirt of the step: a clock read around each of the 780 pair tests would
// cost more than most of them.
steady::time_point contacts_from;
int contacts_open = 0;

void contacts_close()
{
    if (!contacts_open)
        return;
    spent.contacts += std::chrono::duration<double>(steady::now() - contacts_from).count();
    contacts_open = 0;
}

const race_step_calls timing_calls = {
    race_real_calls.collide_track,
    race_real_calls.collide_skip,
    race_real_calls.collide_bike,
    [](bike* b, int known, int clock) {
        contacts_close();
        timed(spent.dirt, [&] { race_real_calls.emit_dirt(b, known, clock); return 0; });
    },
    [](dWorldID w, dReal step) {
        contacts_close();
        return timed(spent.world, [&] { return race_real_calls.world_step(w, step); });
    },
    [](dJointGroupID g) { timed(spent.world, [&] { race_real_calls.group_empty(g); return 0; }); },
    [](bike* b, const race_clock_view& v) { timed(spent.robots, [&] { race_real_calls.autopilot(b, v); return 0; }); },
    [](bike* b, const race_clock_view& v) { timed(spent.bike, [&] { race_real_calls.bike_step(b, v); return 0; }); },
    [](bike* b, const race_clock_view& v) { timed(spent.gates, [&] { race_real_calls.gate_step(b, v); return 0; }); },
    [](int clock) { timed(spent.dirt, [&] { race_real_calls.roost_update(clock); return 0; }); },
    race_real_calls.record_frame,
    race_real_calls.collide_bike_damped,
    [](std::span<bike* const> field, int clock) {
        contacts_from = steady::now();
        contacts_open = 1;
        race_real_calls.collide_ahead(field, clock);
    },
};

void print_shares(const char* what, int steps)
{
    double n = std::max(steps, 1) / 1000.0;  // ms per step
    std::printf("%s, ms per step: contacts %.3f, dirt %.3f, dWorldStep %.3f, robots %.3f, bike steps %.3f, "
                "gate steps %.3f\n",
                what, spent.contacts / n, spent.dirt / n, spent.world / n, spent.robots / n, spent.bike / n,
                spent.gates / n);
}

// CPU time of one plan of 8 stretches from the first, as every robot makes
// at the start: the best of 20 runs of 50 plans, in µs.
double planner_us()
{
    std::vector<plan_links> links(7);
    plan_matrix d;
    double best = 1e9;
    for (int run = 0; run < 20; run++) {
        std::clock_t c0 = std::clock();
        for (int k = 0; k < 50; k++)
            lines_plan(links, d, 0, 8, 0);
        best = std::min(best, double(std::clock() - c0) / CLOCKS_PER_SEC / 50 * 1e6);
    }
    return best;
}

// Every empty slot of a segment gets a copy of one of its lines: the
// store learning fills, where every slot is visited.
void fill_every_slot()
{
    for (int s = 0; s < line_store.segments; s++) {
        auto segment = lines_segment(s);
        std::vector<line_slot> held;
        for (const line_slot& l : segment)
            if (!l.points.empty())
                held.push_back(l);
        for (size_t k = 0, n = 0; k < segment.size() && !held.empty(); k++)
            if (segment[k].points.empty())
                segment[k] = held[n++ % held.size()];
    }
}

int start_program(const std::string& home)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("RV_HOME", RV_RUN_DIR, 1);
    setenv("RV_NO_MESSAGE_BOX", "1", 1);
    setenv("BRAM_LOGFILE", (">" + home + "/lastlog.txt").c_str(), 1);
    std::vector<std::string> args = {"race", "--nosound", "--warp", "--hidden-hud", "--width", "640",
                                     "--height", "480", "--track", "pinegully"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = 0;
    return shell_startup(int(args.size()), argv.data(), &status);
}

}  // namespace

int main(int argc, char** argv)
{
    double real_seconds = 60;
    int thread_count = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--threads" && i + 1 < argc)
            thread_count = std::atoi(argv[++i]);
        else
            real_seconds = std::atof(argv[i]);
    }
    std::string home = (std::filesystem::temp_directory_path() / "rv_bench_race_XXXXXX").string();
    if (!mkdtemp(home.data())) {
        std::fprintf(stderr, "bench_race: no scratch folder\n");
        return 1;
    }
    if (!start_program(home)) {
        std::fprintf(stderr, "bench_race: the program did not start\n");
        return 1;
    }
    if (thread_count > 0 && !physics_threads_set(unsigned(thread_count))) {
        std::fprintf(stderr, "bench_race: no pool of %d threads\n", thread_count);
        return 1;
    }
    menu_open(menu_page::none);
    int codes[max_riders];
    std::fill(std::begin(codes), std::end(codes), int(lineup_robot));
    race_reset(codes, 0, 0, 0, 50, 0);
    int riders = 0;
    for (bike* b : bikes)
        riders += b != nullptr;
    race_calls = timing_calls;
    steady::time_point begin = steady::now();

    // Phase 1: race_tick alone, through the start.
    const int direct_steps = 30 * 128;
    double worst = 0, worst_cpu = 0, worst_cpu_robots = 0, most_robots = 0, most_robots_cpu = 0;
    call_times worst_split;
    int worst_at = 0, worst_cpu_at = 0, most_robots_at = 0;
    for (int s = 0; s < direct_steps; s++) {
        steady::time_point t0 = steady::now();
        std::clock_t c0 = std::clock();
        double robots0 = spent.robots;
        call_times before = spent;
        race_tick();
        double took = std::chrono::duration<double>(steady::now() - t0).count();
        double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
        if (took > worst) {
            worst = took;
            worst_at = race.race_clock - 1;
            worst_split = {spent.contacts - before.contacts, spent.dirt - before.dirt, spent.world - before.world,
                           spent.robots - before.robots, spent.bike - before.bike, spent.gates - before.gates};
        }
        if (cpu > worst_cpu) {
            worst_cpu = cpu;
            worst_cpu_at = race.race_clock - 1;
            worst_cpu_robots = spent.robots - robots0;
        }
        if (spent.robots - robots0 > most_robots) {
            most_robots = spent.robots - robots0;
            most_robots_at = race.race_clock - 1;
            most_robots_cpu = cpu;
        }
    }
    double direct = std::chrono::duration<double>(steady::now() - begin).count();
    double step_us = direct / direct_steps * 1e6;
    double ratio = spent.world > 0 ? direct / spent.world : 0;
    std::printf("race bench on %s\n", bench_machine().c_str());
    std::printf("%d robots on pinegully, 50 laps, Novice lines; start at step %d; terrain tests on %u threads\n", riders,
                race.race_start_tick, physics_threads_count());
    std::printf("race_tick alone, %d steps: %.1f us per step, %.0f steps/s (goal >= %.0f, ratio %.2f), "
                "%.2f simulated s per real s\n",
                direct_steps, step_us, 1e6 / step_us, goal_steps, 1e6 / step_us / goal_steps, 1e6 / step_us / 128);
    std::printf("  race step / dWorldStep: %.2f (goal <= %.1f)\n", ratio, goal_ratio);
    std::printf("  worst step %.2f ms at step %d (goal <= %.0f ms, ratio %.2f)\n", worst * 1e3, worst_at,
                goal_worst_ms, worst * 1e3 / goal_worst_ms);
    double ours = worst - worst_split.world;
    std::printf("  the worst step, ms: dWorldStep %.2f, the rest %.2f (contacts %.2f, dirt %.2f, robots %.2f, "
                "bike steps %.2f, gate steps %.2f)\n",
                worst_split.world * 1e3, ours * 1e3, worst_split.contacts * 1e3, worst_split.dirt * 1e3,
                worst_split.robots * 1e3, worst_split.bike * 1e3, worst_split.gates * 1e3);
    std::printf("  worst step in CPU time %.2f ms at step %d, robots %.2f ms of it (goal <= %.0f ms, ratio %.2f)\n",
                worst_cpu * 1e3, worst_cpu_at, worst_cpu_robots * 1e3, goal_worst_ms, worst_cpu * 1e3 / goal_worst_ms);
    std::printf("  the robots' busiest step %d: robots %.2f ms, the step %.2f ms in CPU time\n", most_robots_at,
                most_robots * 1e3, most_robots_cpu * 1e3);
    print_shares("  race_tick alone", direct_steps);
    rmd160_state d;
    rmd160_init(&d);
    for (bike* b : bikes)
        if (b)
            bike_digest_bodies(&d, b);
    rmd160_final(&d);
    std::printf("  digest of every body after them:");
    for (uint8_t byte : d.digest)
        std::printf(" %02x", byte);
    std::printf("\n");

    // Phase 2: the main loop under --warp for the rest of the time.
    spent = {};
    int clock0 = race.race_clock;
    steady::time_point loop_start = steady::now();
    double elapsed = 0;
    int turns = 0;
    while (!quit_requested && elapsed < real_seconds - direct) {
        main_loop_turn();
        turns++;
        elapsed = std::chrono::duration<double>(steady::now() - loop_start).count();
    }
    quit_requested = 1;
    int steps = race.race_clock - clock0;
    double loop_rate = steps / 128.0 / std::max(elapsed, 1e-9);
    std::printf("main loop under --warp, %d turns, %d steps in %.1f s: %.2f simulated s per real s "
                "(goal >= %.0f, ratio %.2f)\n",
                turns, steps, elapsed, loop_rate, goal_loop, loop_rate / goal_loop);
    print_shares("  main loop", steps);
    race_calls = race_real_calls;

    // Phase 3: the planner alone, on the Novice lines and on a full store.
    double shipped = planner_us();
    fill_every_slot();
    double full = planner_us();
    std::printf("planner, one 8-stretch plan from the start: Novice lines %.1f us (x%d robots %.2f ms), "
                "every slot filled %.1f us (x%d robots %.2f ms)\n",
                shipped, riders, shipped * riders / 1e3, full, riders, full * riders / 1e3);
    shell_shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
