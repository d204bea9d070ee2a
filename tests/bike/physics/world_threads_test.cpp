// The bikes' terrain tests worked out ahead on a pool of threads give the
// same bodies bit for bit as one thread colliding every bike in turn.
#include "bike/collision/bike_collide.h"
#include "bike/physics/bike_digest.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/world_threads.h"

#include "bike/bike_fixture.h"

#include <atomic>
#include <vector>

namespace {

constexpr int scene_bikes = 16;
constexpr unsigned many_threads = 6;

using digest = std::array<uint8_t, rmd160_digest_size>;

struct WorldThreads : BikeTest {
    void SetUp() override
    {
        BikeTest::SetUp();
        bike_fixture_terrain(ground, 1024, 0);
        write_sphere_shapes();
    }
};

struct scene_result {
    std::vector<digest> digests;
    int bike_contacts = 0;
    int crashes = 0;
};

// Groups of four bikes, two riding at two, each group far from the others,
// driven by a fixed table per slot; some riders are thrown. `ahead` works
// the terrain tests out on the pool before colliding each bike in turn.
scene_result scene(unsigned threads, bool ahead, int steps)
{
    physics_contact_group_destroy();
    physics_close();
    physics_open();
    EXPECT_TRUE(physics_threads_set(threads));
    EXPECT_EQ(physics_threads_count(), threads);
    const char* models[4] = {"crf250(2009)", "cr125", "kx250f(2009)", "125sx"};
    std::vector<bike_ptr> owned;
    std::vector<bike*> bikes;
    for (int k = 0; k < scene_bikes; ++k) {
        owned.push_back(bike_make(models[k % 4]));
        bike* b = owned.back().get();
        int group = k / 4, in = k % 4;
        bike_rotate(b, 0, 1, 0, in % 2 ? 3.141592653589793 : 0.05 * group);
        bike_translate(b, 100 + 60 * group + (in / 2) * 1.5, 0.1 + 0.05 * group, 500 + (in % 2) * 10);
        bike_set_clutch(b, 1);
        bike_set_auto_shift(b, 1);
        bikes.push_back(b);
    }
    scene_result out;
    std::vector<int> was_crashed(bikes.size());
    for (int clock = 0; clock < steps; ++clock) {
        for (int k = 0; k < scene_bikes; ++k) {
            bike* b = bikes[size_t(k)];
            bike_set_throttle(b, (clock / 64 + k) % 3 == 0 ? 0.2f : 1);
            bike_set_steer(b, float(((clock / 97 + k) % 5) - 2) * 0.4f);
            bike_set_lean(b, k % 2 ? -1 : 0.5f);
            if (clock == 300 + 40 * (k % 4) && k % 3 == 0 && b->crash_countdown == 0)
                bike_start_crash(b);
        }
        if (ahead)
            bike_collide_ahead(bikes, clock);
        bike_fixture_race_step(bikes, clock);
        rmd160_state d;
        rmd160_init(&d);
        for (size_t k = 0; k < bikes.size(); ++k) {
            bike* b = bikes[k];
            bike_digest_bodies(&d, b);
            out.bike_contacts += b->last_bike_contact == clock;
            out.crashes += b->crash_countdown > 0 && !was_crashed[k];
            was_crashed[k] = b->crash_countdown > 0;
        }
        rmd160_final(&d);
        out.digests.push_back(d.digest);
    }
    return out;
}

TEST_F(WorldThreads, TerrainTestsAheadOnManyThreadsGiveTheBodiesOfOne)
{
    const int steps = 900;
    scene_result one = scene(1, false, steps);
    EXPECT_GT(one.bike_contacts, 0);
    EXPECT_GT(one.crashes, scene_bikes / 4);
    scene_result many = scene(many_threads, true, steps);
    ASSERT_EQ(many.digests.size(), one.digests.size());
    for (size_t k = 0; k < one.digests.size(); ++k)
        ASSERT_EQ(many.digests[k], one.digests[k]) << "step " << k;
    EXPECT_EQ(many.bike_contacts, one.bike_contacts);
    EXPECT_EQ(many.crashes, one.crashes);
}

TEST_F(WorldThreads, RunCallsEveryIndexOnce)
{
    for (unsigned threads : {1u, many_threads}) {
        ASSERT_TRUE(physics_threads_set(threads));
        for (int count : {0, 1, 5, 200}) {
            std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
            physics_threads_run(
                [](void* context, int i) { static_cast<std::atomic<int>*>(context)[i]++; }, seen.data(), count);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(seen[size_t(i)], 1) << threads << " threads, " << count << " calls, index " << i;
        }
    }
    physics_threads_stop();
    EXPECT_EQ(physics_threads_count(), 1u);
}

}  // namespace
