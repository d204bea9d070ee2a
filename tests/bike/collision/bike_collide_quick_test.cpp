// The quick tests of the collision drivers (each bike's reach kept for the
// step, whole bikes out of reach of a statue or of another bike's shape
// passed over) give the same bodies bit for bit as testing every part.
#include "bike/collision/bike_collide.h"
#include "bike/physics/bike_setup.h"
#include "track/objects/objgrid.h"
#include "track/objects/shape.h"
#include "track/objects/statue.h"

#include "bike/bike_fixture.h"

#include <cmath>
#include <vector>

namespace {

constexpr int scene_bikes = 12;

// The fixture's flat ground, made finer (2 ft between points) and bumpy, so
// that a shape meets cells of different heights.
void bumpy_terrain(terrain& t)
{
    bike_fixture_terrain(t, 1024, 0);
    t.max_level = 8;
    t.grid_size = terrain_grid_size(t.max_level);
    t.spacing = t.field_size / float(t.grid_size - 1);
    t.tile_size = 2 * t.spacing;
    t.heights.resize(size_t(t.grid_size) * size_t(t.grid_size));
    for (int j = 0; j < t.grid_size; ++j)
        for (int i = 0; i < t.grid_size; ++i)
            t.heights[size_t(j) * size_t(t.grid_size) + size_t(i)] =
                0.3f * float(std::sin(0.9 * i) * std::cos(0.7 * j));
    t.tilemap.assign(size_t(1) << (2 * t.max_level), 0);
    t.min_height = -0.3f;
    t.max_height = 0.3f;
}

struct BikeCollideQuick : BikeTest {
    void SetUp() override
    {
        BikeTest::SetUp();
        bumpy_terrain(ground);
        write_sphere_shapes();
        // Frame, rider and posts of several spheres, so that a sphere may
        // reach another shape's bound and miss its spheres.
        const char* body = " 0.6 25000 2500\n";
        user_file("generic_frame.shp", std::string("4\n0 0 0.8 0.5") + body + "0 0 -0.8 0.5" + body +
                                           "0 0.4 0 0.5" + body + "0 -0.3 0 0.4" + body);
        user_file("generic_rider.shp",
                  std::string("3\n0 0.3 0 0.6") + body + "0 1.0 0 0.5" + body + "0 -0.3 0.2 0.5" + body);
        user_file("post.shp", "3\n0 0.5 0 0.5 0.5 20000 2000\n0 1.5 0 0.5 0.5 20000 2000\n"
                              "0.5 2.5 0 0.4 0.5 20000 2000\n");
        statues_create();
        objgrid_create();
    }
    void TearDown() override
    {
        bike_collide_plain = 0;
        objgrid_free();
        statues_free();
        BikeTest::TearDown();
    }
};

struct scene_result : bike_scene_tally {
    std::vector<int> statue_ticks;
};

// Posts: a row across each group's path, a few feet ahead, and some far
// from every bike; two are turned and tilted.
void place_posts()
{
    statues.count = 0;
    for (int k = 0; k < 16; ++k) {
        statue s{};
        s.collision = shape_copy("@post.shp");
        ASSERT_NE(s.collision, nullptr);
        s.x = k < 12 ? 104.0f + 60 * float(k / 4) + 1.5f * float(k % 4) : 900.0f - 20 * float(k);
        s.y = 0;
        s.z = k < 12 ? 503.5f + 2 * float(k % 2) : 900;
        const float upright[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const float tilted[9] = {0.8f, 0.6f, 0, -0.6f, 0.8f, 0, 0, 0, 1};
        std::copy(k % 5 == 3 ? tilted : upright, (k % 5 == 3 ? tilted : upright) + 9, s.rotation);
        ASSERT_TRUE(array_append(statues, s));
    }
    objgrid_rebuild();
}

// Three groups of four bikes, two riding at two, driven by a fixed table
// per slot into the posts and each other; some riders are thrown.
scene_result scene(int plain, int steps)
{
    physics_contact_group_destroy();
    physics_close();
    physics_open();
    bike_collide_plain = plain;
    for (statue& s : statues) {
        shape_free(s.collision);
        s.collision = nullptr;
    }
    place_posts();
    std::vector<bike_ptr> owned = bike_fixture_groups(scene_bikes, 0.4);
    std::vector<bike*> bikes;
    for (const bike_ptr& b : owned)
        bikes.push_back(b.get());
    scene_result out;
    for (int clock = 0; clock < steps; ++clock) {
        bike_fixture_group_controls(bikes, clock);
        bike_fixture_race_step(bikes, clock);
        bike_fixture_tally(out, bikes, clock);
    }
    for (const statue& s : statues)
        out.statue_ticks.push_back(s.last_contact_tick);
    return out;
}

TEST_F(BikeCollideQuick, QuickTestsGiveTheBodiesOfTestingEveryPart)
{
    const int steps = 900;
    scene_result plain = scene(1, steps);
    EXPECT_GT(plain.bike_contacts, 0);
    EXPECT_GT(plain.crashes, 0);
    int posts_hit = 0;
    for (int tick : plain.statue_ticks)
        posts_hit += tick > 0;
    EXPECT_GT(posts_hit, 2);
    EXPECT_EQ(plain.statue_ticks.back(), 0);  // the far posts stay untouched
    scene_result quick = scene(0, steps);
    ASSERT_EQ(quick.digests.size(), plain.digests.size());
    for (size_t k = 0; k < plain.digests.size(); ++k)
        ASSERT_EQ(quick.digests[k], plain.digests[k]) << "step " << k;
    EXPECT_EQ(quick.bike_contacts, plain.bike_contacts);
    EXPECT_EQ(quick.crashes, plain.crashes);
    EXPECT_EQ(quick.statue_ticks, plain.statue_ticks);
}

// The reach kept for a step follows a rider moved within it: a bike whose
// rider is put beside another bike meets it at the same race clock.
TEST_F(BikeCollideQuick, AReachKeptForAStepFollowsAMovedRider)
{
    bike_ptr a = bike_make(), b = bike_make();
    bike_translate(a.get(), 500, 20, 500);
    bike_translate(b.get(), 500, 20, 520);
    EXPECT_EQ(bike_collide_bike(a.get(), b.get(), 5), 0);
    const dReal* p = dBodyGetPosition(a->bodies[bike_body_frame]);
    dBodySetPosition(b->bodies[bike_body_rider], p[0] + 1, p[1], p[2]);
    EXPECT_EQ(bike_collide_bike(a.get(), b.get(), 5), 1);
    EXPECT_EQ(b->last_bike_contact, 5);
}

}  // namespace
