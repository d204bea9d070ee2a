// Learning end to end on the sample track. A lone robot rides a lap and
// its controls, gear and option bits are taken down step by step; a human
// rider in the same grid place, given those controls, rides the same lap
// to the bit, and the gate step turns that lap into lines with the times
// of the human's gates. They are saved at shut-down, read back unchanged
// by the next start, and a tester robot ("--practice") picks one.
//
// Each race is a child process of its own on one private user folder; the
// children hand the ride and the store on through files in that folder.
#include "program_child.h"
#include "support/body_hash.h"

#include "bike/physics/bike.h"
#include "bike/physics/bike_timing.h"
#include "bike/robots/autopilot.h"
#include "bike/robots/line_learning.h"
#include "bike/robots/line_store.h"
#include "game/race/race_roster.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "game/race/race_step.h"
#include "game/race/race_step_calls.h"
#include "game/settings/bike_setup.h"
#include "game/settings/settings.h"
#include "bike/timing/gate_step.h"
#include "track/objects/timing.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int step_limit = 4 * 60 * 128;  // four simulated minutes
constexpr int novice = 0;

// What a rider's controller hands the bike step.
struct step_controls {
    float throttle, clutch, front_brake, rear_brake, steer, dab, back_up, lean;
    int gear;
    uint32_t option_bits;
};

step_controls controls_of(const bike* b)
{
    return {b->throttle, b->clutch, b->front_brake, b->rear_brake, b->steer, b->dab,
            b->back_up,  b->lean,   b->gear,        b->option_bits};
}

void put_controls(bike* b, const step_controls& c)
{
    b->throttle = c.throttle, b->clutch = c.clutch;
    b->front_brake = c.front_brake, b->rear_brake = c.rear_brake;
    b->steer = c.steer, b->dab = c.dab, b->back_up = c.back_up, b->lean = c.lean;
    b->gear = c.gear;
    b->option_bits = uint8_t(c.option_bits);
}

// The robot's ride as the first child saw it.
struct ride {
    std::string model;
    std::vector<step_controls> controls;  // before each step's bike step
    std::vector<uint64_t> states;         // after each step
    std::vector<int> gate_ticks;
    int finished = 0;
};

std::string ride_path(const std::string& home) { return home + "/ride.bin"; }
std::string store_path(const std::string& home) { return home + "/store.txt"; }

int ride_write(const std::string& path, const ride& r)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    uint32_t n[4] = {uint32_t(r.model.size()), uint32_t(r.controls.size()), uint32_t(r.gate_ticks.size()),
                     uint32_t(r.finished)};
    std::fwrite(n, sizeof n, 1, f);
    std::fwrite(r.model.data(), 1, r.model.size(), f);
    std::fwrite(r.controls.data(), sizeof(step_controls), r.controls.size(), f);
    std::fwrite(r.states.data(), sizeof(uint64_t), r.states.size(), f);
    std::fwrite(r.gate_ticks.data(), sizeof(int), r.gate_ticks.size(), f);
    return std::fclose(f) == 0;
}

int ride_read(const std::string& path, ride* r)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    uint32_t n[4] = {};
    int ok = std::fread(n, sizeof n, 1, f) == 1 && n[0] < 64 && n[1] <= uint32_t(step_limit) && n[2] < 1000;
    if (ok) {
        r->model.resize(n[0]);
        r->controls.resize(n[1]);
        r->states.resize(n[1]);
        r->gate_ticks.resize(n[2]);
        r->finished = int(n[3]);
        ok = std::fread(r->model.data(), 1, n[0], f) == n[0] &&
             std::fread(r->controls.data(), sizeof(step_controls), n[1], f) == n[1] &&
             std::fread(r->states.data(), sizeof(uint64_t), n[1], f) == n[1] &&
             std::fread(r->gate_ticks.data(), sizeof(int), n[2], f) == n[2];
    }
    std::fclose(f);
    return ok;
}

std::vector<int> gate_ticks_of(const bike* b)
{
    std::vector<int> out;
    for (int t : b->gate_ticks)
        out.push_back(t);
    return out;
}

// The line store as plain text, segment by segment, the lines in slot
// order; a line learned in this run is marked with "new".
int store_write(const std::string& path, const std::vector<int>& learned_ids)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return 0;
    for (int k = 0; k < line_store.segments; k++)
        for (const line_slot& s : lines_segment(k)) {
            if (s.points.empty())
                continue;
            int learned = 0;
            for (int id : learned_ids)
                learned |= id == s.id;
            std::fprintf(f, "%d %d %zu %d %d %d %d %d %d %d %d\n", k, learned, s.points.size(), s.time1,
                         s.time2, s.tests, s.best1, s.best2, s.sum1, s.sum2, s.failures);
            for (const line_point& p : s.points)
                std::fprintf(f, "%a %a %a %a %a\n", double(p.x), double(p.y), double(p.z), double(p.speed),
                             double(p.lean));
        }
    return std::fclose(f) == 0;
}

struct stored_line {
    int segment = 0, learned = 0;
    line_slot slot;
};

std::vector<stored_line> store_read(const std::string& path)
{
    std::vector<stored_line> out;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return out;
    stored_line l;
    size_t count = 0;
    line_slot& s = l.slot;
    while (std::fscanf(f, "%d %d %zu %d %d %d %d %d %d %d %d", &l.segment, &l.learned, &count, &s.time1,
                       &s.time2, &s.tests, &s.best1, &s.best2, &s.sum1, &s.sum2, &s.failures) == 11 &&
           count < 100000) {
        s.points.resize(count);
        for (line_point& p : s.points) {
            double v[5] = {};
            if (std::fscanf(f, "%la %la %la %la %la", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5)
                break;
            p = {float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4])};
        }
        out.push_back(l);
    }
    std::fclose(f);
    return out;
}

// Within the six decimals a lines file keeps.
bool printed_equal(float a, float b) { return std::fabs(double(a) - double(b)) <= 5e-7 + 1e-7 * std::fabs(double(a)); }

// The lone robot, watched as the race step drives it.
ride watched;
bike* watched_bike;

void autopilot_taking_down(bike* b, const race_clock_view& race)
{
    autopilot_step(b, race);
    if (b == watched_bike)
        watched.controls.push_back(controls_of(b));
}

// The human rider: the lines its lap left, by what the gate step saw.
struct learning_check {
    bike* rider = nullptr;
    int timed_crossings = 0, learned = 0, canceled = 0;
    std::string canceled_stretches;
    std::vector<int> learned_ids;
};
learning_check learning;

line_slot* stored_copy(int segment, const growable_array<line_point>& rec)
{
    for (line_slot& s : lines_segment(segment)) {
        if (s.points.size() != size_t(rec.count))
            continue;
        if (rec.count > 0 && std::memcmp(s.points.data(), rec.data, sizeof(line_point) * size_t(rec.count)) == 0)
            return &s;
    }
    return nullptr;
}

// The position of the last timed gate before position p, -1 when none.
int timed_before(int p)
{
    for (int e = p - 1; e >= 0; e--)
        if (timing_entry_timed(timing_entry_at(e)))
            return e;
    return -1;
}

// At a timed gate that ends stretch n (n >= 1), the recording of stretch
// n - 1 becomes a line of its segment unless that stretch saw a mishap; its
// times run from the timed gate before it to the one after it.
void gate_step_checking(bike* b, const race_clock_view& race)
{
    if (b != learning.rider) {
        bike_gate_step(b, race);
        return;
    }
    int g = b->gates_passed;
    int n = race_timed_gate_count(g);
    const growable_array<line_point>& rec = b->recorded_paths[size_t((n - 1) & 1)];
    growable_array<line_point> candidate;
    for (const line_point& p : rec)
        array_append(candidate, p);
    int crashed = (b->crash_bits >> ((n - 1) & 1)) & 1;
    bike_gate_step(b, race);
    if (b->gates_passed == g || !timing_entry_timed(timing_entry_at(b->gates_passed - 1)))
        return;
    learning.timed_crossings++;
    if (b->gates_passed != g + 1 || n < 1)
        return;
    if (crashed) {
        learning.canceled++;
        learning.canceled_stretches += " " + std::to_string(n - 1);
        return;
    }
    line_slot* s = stored_copy(lines_segment_of_stretch(n - 1), candidate);
    EXPECT_NE(s, nullptr) << "no line for stretch " << n - 1;
    if (!s)
        return;
    int p1 = timed_before(g), p0 = timed_before(p1);
    int t0 = p0 >= 0 ? bike_get_gate_time(b, p0) : 0;
    EXPECT_EQ(s->time1, bike_get_gate_time(b, p1) - t0) << "stretch " << n - 1;
    EXPECT_EQ(s->time2, bike_get_gate_time(b, g) - t0) << "stretch " << n - 1;
    EXPECT_EQ(s->tests, 0);
    EXPECT_EQ(s->failures, 0);
    learning.learned++;
    learning.learned_ids.push_back(s->id);
}

// First child: the lone robot's lap, on the player's set-up so that a
// player's bike can be the same bike.
int robot_child(const std::string& home)
{
    if (!program_child_startup(home, {"--track", "pinegully"}))
        return 10;
    int codes[max_riders] = {};
    codes[0] = lineup_robot;
    race_reset(codes, 0, 0, 0, 1, novice);
    bike* b = bikes[0];
    if (!b || race.slot_kind[0] != slot_robot)
        return 11;
    uint8_t options = b->option_bits;
    bike_apply_setup(b);
    b->option_bits = options;
    watched = {};
    watched.model = b->info.model_name;
    watched_bike = b;
    race_calls.autopilot = autopilot_taking_down;
    while (!b->finished && race.race_clock < step_limit) {
        race_tick();
        watched.states.push_back(body_hash(b));
    }
    race_calls = race_real_calls;
    watched.gate_ticks = gate_ticks_of(b);
    watched.finished = b->finished;
    std::fprintf(stderr, "robot on %s: %d gates in %d steps%s\n", watched.model.c_str(), b->gates_passed,
                 race.race_clock, b->finished ? ", finished" : "");
    int written = ride_write(ride_path(home), watched);
    shell_shutdown();
    return written ? 0 : 12;
}

// The settings' bike option that makes the named model.
int bike_option_for(const std::string& model)
{
    const menu_choice& c = settings.bike;
    for (int i = 0; i < c.option_count; i++)
        if (model == race_bike_model_name(c.options[i]))
            return i;
    return -1;
}

// Second child: the human ride from the robot's controls.
int human_child(const std::string& home)
{
    ride r;
    if (!ride_read(ride_path(home), &r))
        return 20;
    if (!program_child_startup(home, {"--track", "pinegully"}))
        return 21;
    int option = bike_option_for(r.model);
    if (option < 0)
        return 22;
    settings.bike.current = option;
    int codes[max_riders] = {};
    codes[0] = lineup_local_player;
    race_reset(codes, 0, 0, 0, 1, novice);
    bike* b = bikes[0];
    if (!b || race.slot_kind[0] != slot_local_player || r.model != b->info.model_name)
        return 23;
    learning = {};
    learning.rider = b;
    race_calls.gate_step = gate_step_checking;
    size_t differ = r.controls.size();
    for (size_t t = 0; t < r.controls.size(); t++) {
        put_controls(b, r.controls[t]);
        race_tick();
        if (body_hash(b) != r.states[t]) {
            differ = t;
            break;
        }
    }
    race_calls = race_real_calls;
    EXPECT_EQ(differ, r.controls.size()) << "the human ride leaves the robot's at step " << differ;
    EXPECT_EQ(gate_ticks_of(b), r.gate_ticks);
    EXPECT_EQ(b->finished, r.finished);
    std::fprintf(stderr, "human: %d lines learned, stretches canceled by a mishap:%s\n", learning.learned,
                 learning.canceled_stretches.c_str());
    // A lap of timed gates gives a line for every stretch but the last.
    EXPECT_GE(learning.learned, 3);
    EXPECT_EQ(learning.learned + learning.canceled, std::max(learning.timed_crossings - 1, 0));
    int written = store_write(store_path(home), learning.learned_ids);
    shell_shutdown();
    return written ? 0 : 24;
}

// Third child: the next start reads the saved lines; a tester robot picks
// one of those the human left.
int tester_child(const std::string& home)
{
    std::vector<stored_line> saved = store_read(store_path(home));
    if (saved.empty())
        return 30;
    if (!program_child_startup(home, {"--track", "pinegully", "--practice"}))
        return 31;
    int codes[max_riders] = {};
    codes[0] = lineup_robot;
    race_reset(codes, 0, 0, 0, 1, novice);
    bike* b = bikes[0];
    if (!b)
        return 32;
    std::vector<int> learned_ids;
    size_t next = 0;
    for (int k = 0; k < line_store.segments; k++)
        for (const line_slot& s : lines_segment(k)) {
            if (s.points.empty())
                continue;
            if (next >= saved.size()) {
                ADD_FAILURE() << "more lines read than saved";
                return 33;
            }
            const stored_line& want = saved[next++];
            EXPECT_EQ(want.segment, k);
            const line_slot& w = want.slot;
            EXPECT_EQ(std::vector<int>({s.time1, s.time2, s.tests, s.best1, s.best2, s.sum1, s.sum2, s.failures}),
                      std::vector<int>({w.time1, w.time2, w.tests, w.best1, w.best2, w.sum1, w.sum2, w.failures}))
                << "segment " << k;
            EXPECT_EQ(s.points.size(), w.points.size()) << "segment " << k;
            for (size_t i = 0; i < std::min(s.points.size(), w.points.size()); i++) {
                const line_point &a = s.points[i], &c = w.points[i];
                EXPECT_TRUE(printed_equal(a.x, c.x) && printed_equal(a.y, c.y) && printed_equal(a.z, c.z) &&
                            printed_equal(a.speed, c.speed) && printed_equal(a.lean, c.lean))
                    << "segment " << k << " point " << i;
            }
            if (want.learned)
                learned_ids.push_back(s.id);
        }
    EXPECT_EQ(next, saved.size());
    if (b->personality <= 0 || b->personality > 4)
        return 34;
    EXPECT_STREQ(autopilot_personalities[b->personality].name, "tester");
    // The tester's picks over its lap, by the ring entry each pick fills.
    int picked_learned = 0, picks = 0;
    while (!b->finished && race.race_clock < step_limit && !picked_learned) {
        int stretch = b->robot_stretch;
        race_tick();
        if (b->robot_stretch == stretch)
            continue;
        picks++;
        int id = b->line_ring[size_t(stretch & 3)];
        for (int learned : learned_ids)
            picked_learned |= id == learned;
    }
    std::fprintf(stderr, "tester: %d picks, %s\n", picks, picked_learned ? "one of the learned lines" : "none learned");
    EXPECT_TRUE(picked_learned);
    shell_shutdown();
    return 0;
}

TEST(LineLearningRace, AHumanRideOfARobotsControlsIsTheSameRideAndItsLinesAreLearnedSavedAndPicked)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    scratch_folder made("rv_line_learning");
    std::string home = program_child_home(1, made);
    program_child_run(1, [&] { return robot_child(home); });
    if (testing::Test::HasFailure())
        return;
    program_child_run(2, [&] { return human_child(home); });
    if (testing::Test::HasFailure())
        return;
    program_child_run(3, [&] { return tester_child(home); });
}

}  // namespace
