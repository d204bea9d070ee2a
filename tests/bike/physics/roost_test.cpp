// Thrown dirt: batch sizes, the pool and its lists, digging and landing,
// splash and roost from a wheel, and the bad tile values.
#include "bike/physics/roost.h"

#include "bike/collision/geometry.h"
#include "bike/physics/bike.h"
#include "foundation/core/rng.h"
#include "track/objects/billboard.h"
#include "track/terrain/deform.h"
#include "track/terrain/shading.h"
#include "track/terrain/terrain_fixture.h"
#include "support/test_lcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Tests dirt thrown by the wheels from the moment it leaves the ground until it lands. Emitting
// takes a particle from the free list, puts it at the front of the active list and digs the
// ground; roost_update moves the active ones and, on landing, fills the ground and gives the
// particle back. Each particle has its own billboard, tied to it once in SetUp. Terrain,
// billboards, erode and roost_frequency are globals, so the old terrain and settings are saved
// when the fixture is built and put back in TearDown.
struct Roost : testing::Test {
    std::unique_ptr<terrain> ground = terrain_test_field(4, 2, [](int, int) { return 0.0f; });
    terrain* saved_terrain = current_terrain;
    int saved_frequency = roost_frequency;
    float saved_erode = erode;
    roost_type dirt{};
    dWorldID world = nullptr;

    void SetUp() override
    {
        dInitODE();
        world = dWorldCreate();
        current_terrain = ground.get();
        array_clear(billboards);
        for (int i = 0; i < roost_pool_size; ++i) {
            billboard b{};
            ASSERT_TRUE(array_append(billboards, b));
            // Particle i draws with billboard i, so the billboards have to be there before a
            // particle is emitted.
            roost_set_billboard(i, i);
        }
        roost_reset();
        dirt.kind = 1;
        dirt.texture = 7;
        dirt.count = 3;
        dirt.dig = 10;
        dirt.size = 0.5f;
        dirt.drag = 1;
        dirt.vscale = 1;
        dirt.a = 255;
        // A fixed seed makes the random draws the same on each run.
        rng_seed(1);
    }
    void TearDown() override
    {
        current_terrain = saved_terrain;
        roost_frequency = saved_frequency;
        erode = saved_erode;
        array_clear(billboards);
        roost_reset();
        dWorldDestroy(world);
    }
    int flying() const
    {
        int n = 0;
        for (roost_particle* p = roost_active_list; p; p = p->next)
            ++n;
        return n;
    }
    double total() const
    {
        // The sum of the heights shows dirt taken or returned wherever it was spread: it falls by
        // the size of a dig and comes back when the dirt lands.
        double s = 0;
        for (float v : ground->heights)
            s += v;
        return s;
    }
    // A wheel touching the ground at (x, 0, z) with the given body velocity.
    wheel wheel_at(float x, float z, geom_vec v)
    {
        wheel w{};
        w.body = dBodyCreate(world);
        dBodySetPosition(w.body, x, 1, z);
        dBodySetLinearVel(w.body, v.x, v.y, v.z);
        w.contact.point = {x, 0, z};
        // The contact point starts with the body's own velocity. Tests that need a certain slip
        // overwrite it afterwards.
        w.contact.point_velocity = {v.x, v.y, v.z};
        w.contact.normal = {0, 1, 0};
        w.contact.depth = 0.05f;
        return w;
    }
};

TEST_F(Roost, batch_size_follows_roost_frequency)
{
    // 250 means 2.5 particles on average, so each batch is 2 or 3, and about half of 1000 draws
    // must be 3. Whole results, 0 and 1000, leave nothing to chance.
    roost_frequency = 250;
    int threes = 0;
    for (int i = 0; i < 1000; ++i) {
        int n = roost_batch_size();
        ASSERT_TRUE(n == 2 || n == 3) << n;
        threes += n == 3;
    }
    EXPECT_GE(threes, 450);
    EXPECT_LE(threes, 550);
    roost_frequency = 0;
    EXPECT_EQ(roost_batch_size(), 0);
    roost_frequency = 1000;
    EXPECT_EQ(roost_batch_size(), 10);
}

TEST_F(Roost, pool_fills_frees_to_the_front_and_resets_in_order)
{
    const float p[3] = {10, 5, 10}, v[3] = {0, 0, 0};
    for (int i = 0; i < roost_pool_size; ++i)
        ASSERT_EQ(roost_emit(p, v, 0.01f, &dirt, 0), 1) << i;
    // With the pool used up, emitting returns 0 and takes no particle that is still flying.
    EXPECT_EQ(roost_emit(p, v, 0.01f, &dirt, 0), 0);
    EXPECT_EQ(roost_free_list, nullptr);
    EXPECT_EQ(billboards[0].texture, 7u);

    // The newest particle lands first: put it under the ground, falling.
    roost_particle* newest = roost_active_list;
    newest->position[1] = -1;
    newest->velocity[1] = -1;
    // The others are sent upward so that just this one lands in the update.
    for (roost_particle* q = newest->next; q; q = q->next)
        q->velocity[1] = 100;
    roost_update(0);
    EXPECT_EQ(roost_free_list, newest);
    // The free list was empty before, so the landed particle is its only entry and has nothing
    // after it.
    EXPECT_EQ(newest->next, nullptr);
    EXPECT_EQ(billboards[newest->billboard].texture, 0u);
    EXPECT_EQ(flying(), roost_pool_size - 1);

    roost_reset();
    EXPECT_EQ(roost_active_list, nullptr);
    int i = 0;
    // After a reset the free list follows the pool array, whatever order the particles were used
    // in.
    for (roost_particle* q = roost_free_list; q; q = q->next, ++i)
        ASSERT_EQ(q, &roost_particles[size_t(i)]);
    EXPECT_EQ(i, roost_pool_size);
    for (const billboard& b : billboards.items())
        ASSERT_EQ(b.texture, 0u);
}

TEST_F(Roost, digging_moves_a_quarter_foot_with_erode_1)
{
    const float p[3] = {16.3f, 0.5f, 15.1f}, v[3] = {3, 0, 0};
    erode = 1;
    double before = total();
    ASSERT_EQ(roost_emit(p, v, 0.3f, &dirt, 0), 1);
    // At 1020 to the foot a size of 0.3 would be 306, but 255 is the most a particle holds. That
    // gives the dig of 255 / 1020 = 0.25 ft.
    EXPECT_EQ(roost_active_list->size, 255);
    EXPECT_NEAR(total() - before, -0.25, 1e-5);
    int steps = 0;
    // The step limit keeps a particle that never lands from hanging the test; the check after the
    // loop then fails instead.
    while (roost_active_list && steps++ < 10000)
        roost_update(steps);
    ASSERT_EQ(roost_active_list, nullptr);
    EXPECT_NEAR(total() - before, 0, 1e-5);
}

TEST_F(Roost, a_wheels_digs_and_landings_leave_the_bytes_of_one_dig_at_a_time)
{
    // A sliding wheel throws a few batches on lit, rough ground whose
    // bytes sit near the light, dirt-worn in places; each batch's digs are
    // one run, and so are each step's landings. The same digs made one at
    // a time on a copy, in the same order at the same places, give the
    // same heights and bytes after every batch and every step.
    test_lcg next{77u};
    for (size_t k = 0; k < ground->heights.size(); ++k) {
        ground->heights[k] = float(next() % 1000) / 2000;
        ground->shadows[k] = uint8_t(next() % 4 ? 0 : 255);  // shadowed: the darkest light
    }
    for (int z = 0; z < ground->grid_size; ++z)
        for (int x = 0; x < ground->grid_size; ++x) {
            uint8_t c[3];
            terrain_shade_point(*ground, x, z, c);
            bool worn = next() % 3 == 0;
            // Worn points are darkened by 32 in the first channel and 64 in the other two. The
            // rest stay within 4 of the computed light, so both kinds of ground are dug.
            for (int k = 0; k < 3; ++k) {
                int v = int(c[k]) + (worn ? (k ? -64 : -32) : int(next() % 9) - 4);
                ground->shading[(size_t(z) * size_t(ground->grid_size) + size_t(x)) * 3 + size_t(k)] =
                    uint8_t(std::clamp(v, 0, 255));
            }
        }
    // The copy is taken once the ground is finished, so both start with the same heights and
    // bytes.
    terrain plain = *ground;
    erode = 1;
    dirt.slow_angle = 0.1f;
    dirt.fast_angle = 0.5f;
    ground->roost[0][0] = dirt;
    // Turns the stored size back into feet, as 255 / 1020 = 0.25 with erode at 1.
    auto size_of = [](const roost_particle& p) { return float(p.size) * erode / 1020; };
    int clock = 0, thrown_count = 0, landed = 0;
    for (int batch = 0; batch < 12; ++batch) {
        // The wheel moves by less than half a foot between most batches, so digs overlap and their
        // order can show in the rounded bytes.
        wheel w = wheel_at(14 + float(batch % 4) * 0.4f, 15 + float(batch / 4) * 0.3f, {12, 0, 3});
        w.contact.point_velocity = {-6, 0, 1};
        dBodySetAngularVel(w.body, 0, 0, -8);
        std::vector<roost_particle*> before;
        for (roost_particle* p = roost_active_list; p; p = p->next)
            before.push_back(p);
        {
            // The run lives only in this block, so it has ended before the ground is compared with
            // the copy.
            terrain_dig_run digs(ground.get());
            bike_wheel_dirt(w, 1, 3, 2 * 3.14159f, clock, &digs);
        }
        std::vector<roost_particle*> thrown;  // newest first in the list
        // New particles sit in front of the old head of the list, so the walk stops there.
        // Inserting at the front turns them back into the order in which they were thrown.
        for (roost_particle* p = roost_active_list; p && (before.empty() || p != before.front()); p = p->next)
            thrown.insert(thrown.begin(), p);
        thrown_count += int(thrown.size());
        for (roost_particle* p : thrown)
            terrain_deform(&plain, p->position[0], p->position[2], -size_of(*p), clock);
        ASSERT_EQ(ground->heights, plain.heights) << batch;
        ASSERT_EQ(ground->shading, plain.shading) << batch;
        for (int step = 0; step < 40; ++step, ++clock) {
            std::vector<roost_particle*> active;
            for (roost_particle* p = roost_active_list; p; p = p->next)
                active.push_back(p);
            roost_update(clock);
            std::vector<roost_particle*> still;
            for (roost_particle* p = roost_active_list; p; p = p->next)
                still.push_back(p);
            // What was active before the update and is not now has landed. Its place in the pool
            // keeps its position and size after it is freed, so the landing can be repeated on the
            // copy, in the order of the active list.
            for (roost_particle* p : active)
                if (std::find(still.begin(), still.end(), p) == still.end()) {
                    terrain_deform(&plain, p->position[0], p->position[2], size_of(*p), clock);
                    ++landed;
                }
            ASSERT_EQ(ground->heights, plain.heights) << batch << " step " << step;
            ASSERT_EQ(ground->shading, plain.shading) << batch << " step " << step;
        }
    }
    // The comparisons would also pass if nothing were thrown or landed, so a minimum of each is
    // required.
    EXPECT_GT(thrown_count, 30);
    EXPECT_GT(landed, 30);
    EXPECT_GT(std::count(plain.shading.begin(), plain.shading.end(), 0), 0);  // some bytes clamp
}

TEST_F(Roost, erode_0_keeps_every_height)
{
    const float p[3] = {16.3f, 0.5f, 15.1f}, v[3] = {3, 0, 0};
    erode = 0;
    std::vector<float> before = ground->heights;
    ASSERT_EQ(roost_emit(p, v, 0.3f, &dirt, 0), 1);
    for (int i = 0; i < 1000 && roost_active_list; ++i)
        roost_update(i);
    // Exact equality: with erode at 0 neither the dig nor the landing may change a height even by
    // rounding.
    EXPECT_EQ(ground->heights, before);
}

TEST_F(Roost, rolling_wheel_throws_no_roost_and_a_sliding_one_does)
{
    dirt.slip_threshold = 2;
    ground->roost[0][0] = dirt;
    wheel rolling = wheel_at(16, 16, {20, 0, 0});
    // A slip of 1 is under the threshold of 2, so the wheel only rolls, although the bike is doing
    // 20 ft/s. The second wheel slips at 5.
    rolling.contact.point_velocity = {1, 0, 0};
    bike_wheel_dirt(rolling, 1, 3, 1, 0);
    EXPECT_EQ(flying(), 0);
    wheel sliding = wheel_at(16, 16, {20, 0, 0});
    sliding.contact.point_velocity = {-5, 0, 0};
    bike_wheel_dirt(sliding, 1, 3, 1, 0);
    EXPECT_EQ(flying(), 3);
}

TEST_F(Roost, splash_goes_to_both_sides_by_race_clock)
{
    roost_type splash = dirt;
    splash.kind = 2;
    splash.count = 4;
    ground->roost[0][0] = splash;
    for (int clock : {0, 1}) {
        roost_reset();
        wheel w = wheel_at(16, 16, {10, 0, 0});
        bike_wheel_dirt(w, 1, 4, 1, clock);
        ASSERT_EQ(flying(), 4);
        // Pushed on the active list: the last particle (i = 3) first.
        int i = 3;
        for (roost_particle* p = roost_active_list; p; p = p->next, --i) {
            bool left = p->velocity[2] < 0;  // N x U points to -z for travel along +x
            // Even particles go left at clock 0 and odd ones at clock 1, so the sides swap from
            // one clock to the next.
            EXPECT_EQ(left, ((i ^ clock) & 1) == 0) << clock << " " << i;
            EXPECT_GT(p->velocity[1], 0);
        }
    }
}

TEST_F(Roost, bad_tile_values_make_no_non_finite_particle)
{
    struct row {
        const char* name;
        int kind;
        float slow, fast, drag, count;
        geom_vec wheel_velocity;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Each row aims at one sum that can break: a direction from zero speed, a division by the gap
    // between equal speeds, a drag that overshoots, and counts too large for an integer.
    const row table[] = {
        {"still wheel on splash", 2, 1, 2, 1, 3, {0, 0, 0}},
        {"equal speeds", 1, 5, 5, 1, 3, {10, 0, 0}},
        {"drag 1000", 1, 1, 2, 1000, 3, {10, 0, 0}},
        {"count 1e30", 1, 1, 2, 1, 1e30f, {10, 0, 0}},
        {"count infinite", 1, 1, 2, 1, inf, {10, 0, 0}},
    };
    erode = 1;
    for (const row& c : table) {
        roost_reset();
        roost_type t = dirt;
        t.kind = c.kind;
        t.slow_speed = c.slow;
        t.fast_speed = c.fast;
        t.drag = c.drag;
        t.count = c.count;
        t.slow_angle = 0.1f;
        t.fast_angle = 0.5f;
        ground->roost[0][0] = t;
        wheel w = wheel_at(16, 16, c.wheel_velocity);
        w.contact.point_velocity = {-5, 0, 0};
        dBodySetAngularVel(w.body, 0, 0, -5);
        bike_wheel_dirt(w, 1, 3, 2 * 3.14159f, 0);
        // The 3 passed to bike_wheel_dirt limits the batch, even when the tile asks for 1e30 or
        // infinity.
        EXPECT_LE(flying(), 3) << c.name;
        for (int step = 0; step < 2000; ++step)
            roost_update(step);
        // The whole pool is checked and not the active list, because by now the particles should
        // have landed and gone back to the free list.
        for (const roost_particle& p : roost_particles)
            for (int k = 0; k < 3; ++k) {
                ASSERT_TRUE(std::isfinite(p.position[k])) << c.name;
                ASSERT_TRUE(std::isfinite(p.velocity[k])) << c.name;
            }
        EXPECT_EQ(flying(), 0) << c.name;
        for (float h : ground->heights)
            ASSERT_TRUE(std::isfinite(h)) << c.name;
    }
}

}  // namespace
