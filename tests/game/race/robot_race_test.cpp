// Robots riding lines round a fixture circuit through the race step.
#include "race_fixture.h"

#include "bike/robots/autopilot.h"
#include "bike/robots/line_planner.h"
#include "bike/robots/line_store.h"
#include "foundation/core/rng.h"
#include "game/race/race_setup.h"
#include "game/race/race_step.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float centre = 500, radius = 100, speed = 25;

float angle_of(int gate) { return float(gate) * 3.14159265f / 2; }

// Four timed gates a quarter circle apart, ridden anticlockwise seen from
// above (+x toward +z); a lap of four gates, first and normal alike. Every
// segment holds one arc line from its gate to the next, tested often.
void circuit()
{
    timing = {};
    for (int g = 0; g < 4; ++g) {
        float a = angle_of(g);
        timing_gate gate = {{centre + radius * std::cos(a), 0, centre + radius * std::sin(a)},
                            {-std::sin(a), 0, std::cos(a)},
                            30,
                            0};
        timing.gates.push_back(gate);
    }
    timing.gate_count = 4;
    timing.lap_sequence = {0, 1, 2, 3, 0, 1, 2, 3};
    timing.first_lap_length = timing.normal_lap_length = 4;
    timing.first_lap_timed = timing.normal_lap_timed = 4;
    lines_store_allocate(4, 4);
    float step = speed * 0.25f / radius;  // points 0.25 s apart
    for (int s = 0; s < 8; ++s) {
        line_slot& l = lines_segment(s)[0];
        float a0 = angle_of(s - 1);  // from the gate that starts the stretch
        for (float a = a0; a < a0 + angle_of(1) + step / 2; a += step)
            l.points.push_back({centre + radius * std::cos(a), 0, centre + radius * std::sin(a), speed, 0});
        l.tests = 5;
        l.sum1 = 5 * 800;
        l.sum2 = 5 * 1600;
        l.id = s + 1;
        l.last_pick = -10000;
    }
    // Stretch 0 starts on the grid at gate 0 and ends at gate 0's crossing:
    // the grid sits just behind gate 0, so its line is the arc into gate 0.
    line_slot& first = lines_segment(0)[0];
    first.points.clear();
    for (float a = angle_of(-1) / 4; a <= 0.05f; a += step)
        first.points.push_back({centre + radius * std::cos(a), 0, centre + radius * std::sin(a), speed, 0});
    lines_plan_all();
}

std::vector<uint8_t> body_bytes()
{
    std::vector<uint8_t> out;
    for (bike* b : bikes) {
        if (!b)
            continue;
        for (dBodyID body : b->bodies) {
            for (const dReal* v : {dBodyGetPosition(body), dBodyGetLinearVel(body), dBodyGetAngularVel(body)}) {
                const auto* p = reinterpret_cast<const uint8_t*>(v);
                out.insert(out.end(), p, p + 3 * sizeof(dReal));
            }
        }
    }
    return out;
}

struct ride_result {
    std::vector<std::vector<uint8_t>> states;
    std::vector<int> gates, finished, ticks;
};

ride_result ride(int steps)
{
    circuit();
    rng_seed(1234);
    const char* names[] = {"zoff", "quonta"};
    for (int i = 0; i < 2; i++) {
        bikes[i] = bike_create("cr125", i, "7", nullptr, nullptr, nullptr, nullptr);
        race.slot_kind[i] = slot_robot;
        float a = angle_of(-1) / 4 - 0.03f * float(i);
        race_place_bike(bikes[i], centre + radius * std::cos(a) - 3 * float(i), centre + radius * std::sin(a),
                        3.14159265f);
        bike_enable_bodies(bikes[i]);
        autopilot_set_personality(bikes[i], names[i]);
    }
    race.race_clock = 0;
    race.race_start_tick = 128;
    ride_result r;
    for (int s = 0; s < steps; s++) {
        race_tick();
        if (s % 64 == 0)
            r.states.push_back(body_bytes());
    }
    for (int i = 0; i < 2; i++) {
        r.gates.push_back(bikes[i]->gates_passed);
        r.finished.push_back(bikes[i]->finished);
        for (int t : bikes[i]->gate_ticks)
            r.ticks.push_back(t);
    }
    RaceTest::clear_race();
    lines_store_free();
    return r;
}

TEST_F(RaceTest, RobotsRideALapOnTheirLinesTheSameEveryRun)
{
    ride_result first = ride(36 * 128);
    ride_result second = ride(36 * 128);
    ASSERT_EQ(first.states.size(), second.states.size());
    for (size_t k = 0; k < first.states.size(); ++k)
        ASSERT_EQ(first.states[k], second.states[k]) << "state " << k;
    EXPECT_EQ(first.ticks, second.ticks);
    // A one-lap race: both ride the lap on their lines, stamp every gate
    // and finish.
    EXPECT_EQ(first.gates, (std::vector<int>{4, 4}));
    EXPECT_EQ(first.finished, (std::vector<int>{1, 1}));
    for (int t : first.ticks)
        EXPECT_GT(t, 0);
}

}  // namespace
