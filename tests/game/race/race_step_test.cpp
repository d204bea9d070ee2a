/*
 * Runs the race step on real bikes and checks that equal starts give results equal to the last
 * bit. A ride creates three bikes, drives them with controls computed from the step number, takes
 * the bodies' bytes and clears the race, so it can be repeated and compared. The dirt fixture adds
 * thrown dirt and erosion, which brings the ground heights and the random generator into the
 * comparison. The start gate test instead moves the clock by hand and calls the gate animation
 * alone.
 */
#include "race_fixture.h"

#include "bike/physics/bike_setup.h"
#include "game/race/race_setup.h"
#include "game/race/race_step.h"
#include "bike/physics/roost.h"
#include "foundation/core/rng.h"
#include "track/objects/billboard.h"

#include <cstring>
#include <vector>

namespace {

// Every body's position, orientation and velocities, as bytes.
std::vector<uint8_t> body_bytes()
{
    std::vector<uint8_t> out;
    // Copies exactly n values, leaving out the padding element that ODE keeps after a three-part
    // vector. Comparing bytes allows no tolerance, so even the smallest drift between runs shows.
    auto add = [&](const dReal* v, int n) {
        const auto* p = reinterpret_cast<const uint8_t*>(v);
        out.insert(out.end(), p, p + n * sizeof(dReal));
    };
    for (bike* b : bikes) {
        if (!b)
            continue;
        for (dBodyID body : b->bodies) {
            add(dBodyGetPosition(body), 3);
            add(dBodyGetQuaternion(body), 4);
            add(dBodyGetLinearVel(body), 3);
            add(dBodyGetAngularVel(body), 3);
        }
    }
    return out;
}

// Three riders side by side, close enough to meet, riding off with the
// same controls every run.
std::vector<uint8_t> ride(int steps)
{
    const char* models[] = {"kx250f(2008)", "cr125", "yz250f(2008)"};
    for (int i = 0; i < 3; i++) {
        bikes[i] = bike_create(models[i], i, "7", nullptr, nullptr, nullptr, nullptr);
        race.slot_kind[i] = i == 0 ? slot_local_player : slot_robot;
        race_place_bike(bikes[i], 500 + 1.5f * float(i), 500, 0.3f * float(i));
        bike_enable_bodies(bikes[i]);
    }
    race.race_clock = 0;
    for (int s = 0; s < steps; s++) {
        for (int i = 0; i < 3; i++) {
            // The throttle stays shut through step 64, then opens to 0.3, 0.6 and 0.9 by slot.
            // Steering sweeps from -0.5 to 0.48 and starts over every 50 steps.
            bike_set_throttle(bikes[i], s > 64 ? 0.3f * float(i + 1) : 0);
            bike_set_steer(bikes[i], float(s % 50) / 50 - 0.5f);
        }
        race_tick();
    }
    // The bytes must be taken before the race is cleared, while the bikes are still in their
    // slots.
    std::vector<uint8_t> bytes = body_bytes();
    RaceTest::clear_race();
    return bytes;
}

TEST_F(RaceTest, SameRidersAndControlsGiveTheSameBodies)
{
    std::vector<uint8_t> first = ride(384);
    std::vector<uint8_t> second = ride(384);
    // The 13 values per body are 3 for position, 4 for the quaternion and 3 for each velocity.
    // Checking the size keeps two empty results from passing as equal.
    ASSERT_EQ(first.size(), size_t(3 * bike_body_count * 13 * sizeof(dReal)));
    EXPECT_EQ(first, second);
    EXPECT_EQ(race.race_clock, 0);  // cleared after each ride
}

TEST_F(RaceTest, TheStepAdvancesTheClock)
{
    bikes[0] = bike_create("cr125", 0, "1", nullptr, nullptr, nullptr, nullptr);
    race.slot_kind[0] = slot_robot;
    race_place_bike(bikes[0], 300, 300, 0);
    race.race_clock = 5;
    race_tick();
    race_tick();
    EXPECT_EQ(race.race_clock, 7);
}

// A start gate drops in 1/8 s once the start has passed; a bike touching
// its statue in a step holds it there for that step.
TEST_F(RaceTest, StartGatesDropUnlessTouched)
{
    statue s{};
    s.x = s.z = 200;
    ASSERT_TRUE(array_append(statues, s));
    timing.start_gate_count = 1;
    timing.start_gates[0] = {200, 0, 200, 0, 1.0f, 0};
    race.race_start_tick = 10;
    // The loop includes the start tick itself, so the gate must still be fully up at clock 10; it
    // may fall only from 11 on.
    for (race.race_clock = 0; race.race_clock <= 10; race.race_clock++)
        race_animate_start_gates();
    EXPECT_EQ(timing.start_gates[0].drop, 1.0f);
    EXPECT_NEAR(statues[0].rotation[4], std::cos(3 * std::numbers::pi / 16), 1e-5);
    // A contact tick equal to the clock marks a touch in this very step, which holds the gate at 1
    // although the start has passed.
    statues[0].last_contact_tick = 11;
    race.race_clock = 11;
    race_animate_start_gates();
    EXPECT_EQ(timing.start_gates[0].drop, 1.0f);
    int steps = 0;
    // From clock 12 the contact is out of date, and the drop goes from 1 to 0 in 16 steps, 1/8 s
    // at 128 steps a second.
    for (race.race_clock = 12; timing.start_gates[0].drop > 0; race.race_clock++, steps++)
        race_animate_start_gates();
    EXPECT_EQ(steps, 16);
    EXPECT_NEAR(statues[0].rotation[4], 1, 1e-6);
    statues.count = 0;
}

}  // namespace

namespace {

struct RaceDirtTest : RaceTest {
    // The saved values are read when the fixture is constructed, before SetUp overwrites the
    // globals.
    int saved_frequency = roost_frequency;
    float saved_erode = erode;
    void SetUp() override
    {
        RaceTest::SetUp();
        size_t points = ground.heights.size();
        ground.shading.assign(points * 3, 0);
        ground.shadows.assign(points, 0);
        roost_type dirt{};
        dirt.kind = 1;
        dirt.texture = 3;
        dirt.count = 2.5f;
        dirt.dig = 5;
        dirt.size = 0.3f;
        dirt.drag = 2;
        dirt.vscale = 1;
        dirt.randomize = 4;
        dirt.slow_angle = 0.2f;
        dirt.fast_angle = 1;
        dirt.slow_speed = 10;
        dirt.fast_speed = 100;
        ground.roost[0][0] = dirt;
        array_clear(billboards);
        // Pairs each pool entry with the billboard of the same index, so the list needs one
        // billboard for every entry.
        for (int i = 0; i < roost_pool_size; i++) {
            ASSERT_TRUE(array_append(billboards, billboard{}));
            roost_set_billboard(i, i);
        }
        roost_frequency = 250;
        erode = 1;
    }
    void TearDown() override
    {
        roost_frequency = saved_frequency;
        erode = saved_erode;
        roost_reset();
        array_clear(billboards);
        RaceTest::TearDown();
    }
};

TEST_F(RaceDirtTest, ThrownDirtWithErodeGivesTheSameHeightsAndBodies)
{
    std::vector<float> flat = ground.heights;
    std::vector<std::vector<uint8_t>> bodies;
    std::vector<std::vector<float>> heights;
    for (int run = 0; run < 2; run++) {
        // Heights, flying dirt and the random seed all go back to the same start. Otherwise the
        // second run would ride on ground dug by the first or draw other numbers.
        ground.heights = flat;
        roost_reset();
        rng_seed(77);
        bodies.push_back(ride(384));
        heights.push_back(ground.heights);
    }
    EXPECT_NE(heights[0], flat);  // the dirt moved the ground
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_EQ(bodies[0], bodies[1]);
}

}  // namespace
