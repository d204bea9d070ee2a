/*
 * Bike step bench: 40 bikes with riders, the models in turn, in rows
 * behind pinegully's start gates. They settle for 256 steps, then 5120 race
 * steps run under fixed per-slot controls that make them ride, lean, touch
 * and crash. One step is the race's: every bike against the track, every
 * pair in speed order (fastest first), the world step, the contact group
 * emptied, then every bike's step. Prints the time per race step (mean and
 * worst), the world step's share, steps per second, the most bikes ever
 * joined by contact joints and a digest of every body at the end, which
 * must be the same run after run.
 *
 * "bike_step dirt" runs the same with thrown dirt (Roost Density 250,
 * erode 0), "bike_step erode" with erode 1; both also print the particles
 * emitted and landed per step and the time the dirt takes. "--threads N"
 * runs the bikes' terrain tests on N threads (default: the program's own
 * choice; the world step is single-threaded).
 *
 * Runs against the build's sample data (needs a display for the GL
 * context the terrain and the number plates use: run it under xvfb-run).
 */
#include "bench_machine.h"
#include "bike/collision/bike_collide.h"
#include "bike/physics/bike_digest.h"
#include "bike/physics/bike_info.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/physics_world.h"
#include "bike/physics/roost.h"
#include "bike/physics/world_threads.h"
#include "track/objects/billboard.h"
#include "platform/window/window.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain_files.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int bench_bikes = 40;
constexpr int settle_steps = 256;
constexpr int timed_steps = 5120;
constexpr float row_spacing = 8;  // ft between rows behind a gate

void line_up(bike* b, const terrain& t, int k)
{
    int gates = std::max(timing.start_gate_count, 1);
    const start_gate& g = timing.start_gates[size_t(k % gates)];
    float fx = 0, fz = -1;  // toward the first checkpoint
    if (!timing.gates.empty()) {
        fx = timing.gates[0].point[0] - g.x;
        fz = timing.gates[0].point[2] - g.z;
        float l = std::hypot(fx, fz);
        fx = l > 0 ? fx / l : 0;
        fz = l > 0 ? fz / l : -1;
    }
    float back = 3 + row_spacing * float(k / gates);
    float x = g.x - fx * back, z = g.z - fz * back;
    bike_rotate(b, 0, 1, 0, std::atan2(-fx, -fz));
    bike_translate(b, x, terrain_height_at(t, x, z) + 0.2, z);
}

// Slot k's controls at step n: full throttle with pauses, weaving, leaning
// and backing up now and then, so bikes meet, fall and are seated again.
void ride(bike* b, int k, int n)
{
    int phase = (n / 128 + k) % 8;
    bike_set_clutch(b, 1);
    bike_set_throttle(b, phase == 7 ? 0 : phase < 3 ? 1.0f : 0.6f);
    bike_set_steer(b, 0.8f * std::sin(float(n) / 90 + float(k)));
    bike_set_lean(b, phase == 5 ? 1 : phase == 2 ? -1 : 0);
    bike_set_front_brake(b, phase == 7 ? 1 : 0);
    bike_set_back_up(b, phase == 6 && k % 3 == 0 ? 1 : 0);
}

double speed_squared(const bike* b)
{
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_frame]);
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

int find(std::vector<int>& parent, int i)
{
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

struct step_figures {
    double total_us, world_us, dirt_us;
    int joined, emitted, landed;
};

int throw_dirt;  // 1: the wheels throw dirt

int flying()
{
    int n = 0;
    for (roost_particle* p = roost_active_list; p; p = p->next)
        ++n;
    return n;
}

step_figures race_step(const std::vector<bike*>& bikes, int clock)
{
    using steady = std::chrono::steady_clock;
    steady::time_point t0 = steady::now();
    bike_collide_ahead(bikes, clock);
    for (bike* b : bikes)
        bike_collide_track(b, clock);
    std::vector<int> order(bikes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return speed_squared(bikes[size_t(a)]) > speed_squared(bikes[size_t(b)]);
    });
    std::vector<int> parent(bikes.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j) {
            bike* a = bikes[size_t(order[i])];
            bike* b = bikes[size_t(order[j])];
            int repeat = a->last_bike_contact == clock || b->last_bike_contact == clock;
            if (bike_collide_bike(a, b, clock) && !repeat)
                parent[size_t(find(parent, order[i]))] = find(parent, order[j]);
        }
    steady::time_point d0 = steady::now();
    int before = flying();
    if (throw_dirt)
        for (bike* b : bikes)
            bike_emit_dirt(b, 1, clock);
    int emitted = flying() - before;
    steady::time_point t1 = steady::now();
    dWorldStep(physics_world, physics_step_length);
    steady::time_point t2 = steady::now();
    dJointGroupEmpty(contact_group);
    race_clock_view view;
    view.race_clock = clock;
    for (bike* b : bikes)
        bike_step(b, view);
    steady::time_point d1 = steady::now();
    before = flying();
    if (throw_dirt)
        roost_update(clock);
    int landed = before - flying();
    steady::time_point t3 = steady::now();

    std::vector<int> size(bikes.size(), 0);
    int joined = 0;
    for (size_t i = 0; i < bikes.size(); ++i)
        joined = std::max(joined, ++size[size_t(find(parent, int(i)))]);
    auto us = [](steady::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    return {us(t3 - t0), us(t2 - t1), us(t1 - d0) + us(t3 - d1), joined, emitted, landed};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode;
    int thread_count = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--threads" && i + 1 < argc)
            thread_count = std::atoi(argv[++i]);
        else
            mode = argv[i];
    }
    throw_dirt = mode == "dirt" || mode == "erode";
    roost_frequency = 250;
    erode = mode == "erode" ? 1.0f : 0.0f;
    std::string scratch =
        (std::filesystem::temp_directory_path() / "rv_bench_bike_step_XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "bench_bike_step: no scratch folder\n");
        return 1;
    }
    setenv("RV_HOME", RV_RUN_DIR, 1);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("BRAM_LOGFILE", (">" + scratch + "/lastlog.txt").c_str(), 1);

    bram_window* win = gl_open("bench_bike_step", 64, 64, 0, 0, 16, 0, 0);
    if (!win) {
        std::fprintf(stderr, "bench_bike_step: no GL context\n");
        return 1;
    }
    physics_open();
    if (thread_count > 0 && !physics_threads_set(unsigned(thread_count))) {
        std::fprintf(stderr, "bench_bike_step: no pool of %d threads\n", thread_count);
        return 1;
    }
    terrain& t = terrain_instance;
    current_terrain = &t;
    if (!terrain_load(&t, "@pinegully") || !track_load_timing_gates("@pinegully/timing_gates")) {
        std::fprintf(stderr, "bench_bike_step: pinegully did not load\n");
        return 1;
    }
    for (int i = 0; i < roost_pool_size; ++i) {
        array_append(billboards, billboard{});
        roost_set_billboard(i, i);
    }
    roost_reset();
    std::vector<bike*> bikes;
    for (int k = 0; k < bench_bikes; ++k) {
        const bike_info* model = bike_info_list[size_t(k % bike_info_count)];
        bike* b = bike_create(model->model_name, k, std::to_string(k + 1).c_str(), nullptr,
                              nullptr, nullptr, nullptr);
        bike_set_auto_shift(b, 1);
        bike_set_dab_when_stopped(b, 1);
        line_up(b, t, k);
        bikes.push_back(b);
    }

    int clock = 0;
    for (; clock < settle_steps; ++clock)
        race_step(bikes, clock);
    double total = 0, worst = 0, world = 0, dirt = 0;
    long emitted = 0, landed = 0;
    int joined = 0, crashes = 0;
    std::vector<int> was_crashed(bikes.size(), 0);
    for (int n = 0; n < timed_steps; ++n, ++clock) {
        for (size_t k = 0; k < bikes.size(); ++k)
            ride(bikes[k], int(k), n);
        step_figures f = race_step(bikes, clock);
        total += f.total_us;
        world += f.world_us;
        dirt += f.dirt_us;
        emitted += f.emitted;
        landed += f.landed;
        worst = std::max(worst, f.total_us);
        joined = std::max(joined, f.joined);
        for (size_t k = 0; k < bikes.size(); ++k) {
            int c = bikes[k]->crash_countdown > 0;
            crashes += c && !was_crashed[k];
            was_crashed[k] = c;
        }
    }
    rmd160_state d;
    rmd160_init(&d);
    for (bike* b : bikes)
        bike_digest_bodies(&d, b);
    rmd160_final(&d);

    double mean = total / timed_steps, mean_world = world / timed_steps;
    std::printf("bikes: %zu on pinegully, %d settling and %d timed steps, %d crashes, terrain tests on %u threads\n",
                bikes.size(), settle_steps, timed_steps, crashes, physics_threads_count());
    std::printf("race step: %.1f us mean, %.1f us worst\n", mean, worst);
    std::printf("world step alone: %.1f us mean\n", mean_world);
    std::printf("ratio race step / world step: %.3f (goal <= 1.5)\n", mean / mean_world);
    std::printf("steps per second: %.0f (goal >= 1280, %.2f of it)\n", 1e6 / mean,
                1e6 / mean / 1280);
    if (throw_dirt)
        std::printf("thrown dirt (erode %g): %.2f emitted and %.2f landed per step, %.1f us per step\n",
                    double(erode), double(emitted) / timed_steps, double(landed) / timed_steps,
                    dirt / timed_steps);
    std::printf("most bikes joined by contact joints: %d\n", joined);
    std::printf("digest:");
    for (uint8_t byte : d.digest)
        std::printf(" %02x", byte);
    std::printf("\nmachine: %s\n", bench_machine().c_str());

    for (bike* b : bikes)
        bike_destroy(b);
    terrain_free(&t);
    physics_contact_group_destroy();
    physics_close();
    gl_close(win);
    std::filesystem::remove_all(scratch);
    return 0;
}
