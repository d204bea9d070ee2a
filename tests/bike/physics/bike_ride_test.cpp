// Bikes riding on the ground in the race step's order: a dropped bike
// settles straight and carries its weight on its wheels, and a scene of
// four bikes with crashes and bike contacts repeats bit for bit.
#include "bike/collision/bike_collide.h"
#include "bike/physics/bike_digest.h"
#include "bike/physics/bike_engine.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_step.h"
#include "bike/rider/rider_pose.h"

#include "bike/bike_fixture.h"

#include <algorithm>
#include <vector>

namespace {

// Runs bikes through the race step over level ground and checks what comes out of the physics.
// Each step hands the current clock to the shared fixture step and only then advances it, so after
// a step the clock is one ahead of the step just run. Two tests let a single bike settle and
// compare it with known figures. The last builds the same four-bike scene twice, each time in a
// reopened world with the clock back at zero, and compares body digests step by step.
struct BikeRide : BikeTest {
    int clock = 0;
    void SetUp() override
    {
        BikeTest::SetUp();
        bike_fixture_terrain(ground, 1024, 0);
    }
    // One race step for the bikes, in the race's order.
    void step(const std::vector<bike*>& bikes)
    {
        bike_fixture_race_step(bikes, clock);
        clock++;
    }
};

// Squared, so no root is needed: the limit of 0.0001 used below means a speed of 0.01.
double speed_squared(dBodyID body)
{
    const dReal* v = dBodyGetLinearVel(body);
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

// The bike starts upright and gets no steering or lean, so no sideways force should arise. That is
// why x and lean are compared exactly: even a rounding difference between left and right would
// fail.
TEST_F(BikeRide, DroppedBikeSettlesStraightOnItsWheels)
{
    bike_ptr b = bike_make();
    bike_translate(b.get(), 512, 0.25, 512);
    // Taken after the translate, since the later comparisons are against the placed position of
    // each body.
    std::array<double, bike_body_count> start_x;
    for (int k = 0; k < bike_body_count; ++k)
        start_x[size_t(k)] = dBodyGetPosition(b->bodies[k])[0];
    for (int n = 0; n < 1280; ++n) {
        step({b.get()});
        for (int k = 0; k < bike_body_count; ++k)
            ASSERT_EQ(dBodyGetPosition(b->bodies[k])[0], start_x[size_t(k)]) << n << " " << k;
        ASSERT_EQ(body_lean_angle(b->bodies[bike_body_frame]), 0) << n;
    }
    for (dBodyID body : b->bodies)
        EXPECT_LT(speed_squared(body), 0.0001);
    // The vertical parts of both wheels' contact forces must add up to the weight, mass times
    // gravity: 12.68625 * 32 = 405.96, within a tenth of a percent.
    double carried = b->front_wheel.contact.feedback.f1[1] + b->rear_wheel.contact.feedback.f1[1];
    EXPECT_NEAR(carried, 12.68625 * 32, 12.68625 * 32 * 0.001);
    EXPECT_EQ(b->crash_countdown, 0);
    EXPECT_EQ(b->mishap, 0);
}

TEST_F(BikeRide, IdleEngineSettlesAtItsIdleSpeed)
{
    bike_ptr b = bike_make();
    bike_translate(b.get(), 512, 0, 512);
    bike_set_front_brake(b.get(), 1);
    bike_set_rear_brake(b.get(), 1);
    struct rpm_at {
        int step;
        float rpm;
    };
    // The speed climbs by 30.56 RPM a step at first (9 * 30.56 is about 275) and then holds at
    // 763.94 RPM, which is 80 rad/s.
    const rpm_at table[] = {{1, 30.56f}, {9, 275.02f}, {40, 748.67f}, {41, 763.94f}, {200, 763.94f}};
    // Carried over from row to row, so the rows must be in ascending step order.
    int n = 0;
    for (rpm_at r : table) {
        while (n < r.step) {
            step({b.get()});
            n++;
        }
        EXPECT_NEAR(bike_get_rpm(b.get()), r.rpm, 0.01) << "step " << r.step;
    }
}

struct scene_result {
    std::vector<std::array<uint8_t, rmd160_digest_size>> digests;
    int bike_contacts = 0;
    int crashes = 0;
};

// Four bikes driven into each other and over: throttle, steering and lean
// from a fixed table per slot.
scene_result four_bike_scene(BikeRide& t, int steps)
{
    physics_contact_group_destroy();
    physics_close();
    physics_open();
    // Both runs must feed the same clock values to the race step.
    t.clock = 0;
    const char* models[4] = {"crf250(2009)", "cr125", "kx250f(2009)", "125sx"};
    std::vector<bike_ptr> owned;
    std::vector<bike*> bikes;
    for (int k = 0; k < 4; ++k) {
        owned.push_back(bike_make(models[k]));
        bike* b = owned.back().get();
        // Two pairs riding at each other, 10 ft apart.
        bike_rotate(b, 0, 1, 0, k % 2 ? 3.141592653589793 : 0);
        bike_translate(b, 500 + (k / 2) * 1.5, 0.1, 500 + (k % 2) * 10);
        bike_set_clutch(b, 1);
        bike_set_auto_shift(b, 1);
        bikes.push_back(b);
    }
    scene_result out;
    std::array<int, 4> was_crashed{};
    for (int n = 0; n < steps; ++n) {
        for (int k = 0; k < 4; ++k) {
            bike* b = bikes[size_t(k)];
            // Slot 0 has 0.2 throttle for steps 0 to 63 and full throttle for 64 to 191; the other
            // slots run the same cycle shifted.
            bike_set_throttle(b, (n / 64 + k) % 3 == 0 ? 0.2f : 1);
            bike_set_steer(b, float(((n / 97 + k) % 5) - 2) * 0.4f);
            bike_set_lean(b, k % 2 ? -1 : 0.5f);
            // Forces a crash at steps 300, 340, 380 and 420 for slots 0 to 3, unless that bike is
            // already down.
            if (n == 300 + 40 * k && b->crash_countdown == 0)
                bike_start_crash(b);
        }
        t.step(bikes);
        for (int k = 0; k < 4; ++k) {
            bike* b = bikes[size_t(k)];
            // The step has already advanced the clock, so a contact from it bears the value clock
            // - 1.
            out.bike_contacts += b->last_bike_contact == t.clock - 1;
            // Counts only the change from riding to crashed, not every step spent down.
            out.crashes += b->crash_countdown > 0 && !was_crashed[size_t(k)];
            was_crashed[size_t(k)] = b->crash_countdown > 0;
        }
        rmd160_state d;
        rmd160_init(&d);
        for (bike* b : bikes)
            bike_digest_bodies(&d, b);
        rmd160_final(&d);
        out.digests.push_back(d.digest);
    }
    return out;
}

TEST_F(BikeRide, FourBikeSceneRepeatsBitForBit)
{
    write_sphere_shapes();
    scene_result first = four_bike_scene(*this, 900);
    scene_result second = four_bike_scene(*this, 900);
    for (size_t k = 0; k < first.digests.size(); ++k)
        ASSERT_EQ(first.digests[k], second.digests[k]) << "step " << k;
    // Without contacts and crashes in the scene, equal digests would say little about those paths.
    EXPECT_GT(first.bike_contacts, 0);
    EXPECT_GT(first.crashes, 0);
    EXPECT_EQ(first.bike_contacts, second.bike_contacts);
}

}  // namespace
