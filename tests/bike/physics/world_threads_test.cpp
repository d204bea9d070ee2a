// The bikes' terrain tests worked out ahead on a pool of threads give the
// same bodies bit for bit as one thread colliding every bike in turn.
#include "bike/collision/bike_collide.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/world_threads.h"

#include "bike/bike_fixture.h"

#include <atomic>
#include <vector>

namespace {

constexpr int scene_bikes = 16;
constexpr unsigned many_threads = 6;

struct WorldThreads : BikeTest {
    void SetUp() override
    {
        BikeTest::SetUp();
        bike_fixture_terrain(ground, 1024, 0);
        write_sphere_shapes();
    }
};

using scene_result = bike_scene_tally;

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
    std::vector<bike_ptr> owned = bike_fixture_groups(scene_bikes, 0.1);
    std::vector<bike*> bikes;
    for (const bike_ptr& b : owned)
        bikes.push_back(b.get());
    scene_result out;
    for (int clock = 0; clock < steps; ++clock) {
        bike_fixture_group_controls(bikes, clock);
        if (ahead)
            bike_collide_ahead(bikes, clock);
        bike_fixture_race_step(bikes, clock);
        bike_fixture_tally(out, bikes, clock);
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
