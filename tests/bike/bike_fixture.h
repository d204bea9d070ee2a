#pragma once
// For bike tests: a physics world of the test's own, scratch data folders
// (the user folder empty but for what the test writes, no installation
// data), a GL context for the number plates and a flat fixture terrain.
#include "bike/collision/bike_collide.h"
#include "bike/physics/bike.h"
#include "bike/physics/bike_digest.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/physics_world.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "support/gl_test_context.h"
#include "track/terrain/materials.h"
#include "track/terrain/terrain.h"
#include "support/scratch_folder.h"

#include <array>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

struct bike_deleter {
    void operator()(bike* b) const { bike_destroy(b); }
};
using bike_ptr = std::unique_ptr<bike, bike_deleter>;

inline bike_ptr bike_make(const char* model = "crf250(2009)", const char* number = "7")
{
    return bike_ptr(bike_create(model, 0, number, nullptr, nullptr, nullptr, nullptr));
}

// A flat square terrain of side `side` ft at height `height`, 16 x 16
// tiles of type 0 with the default ground (friction 1).
inline void bike_fixture_terrain(terrain& t, float side, float height)
{
    t = terrain{};
    t.max_level = 4;
    t.grid_size = terrain_grid_size(t.max_level);
    t.spacing = side / float(t.grid_size - 1);
    t.field_size = side;
    t.tile_size = 2 * t.spacing;
    t.heights.assign(size_t(t.grid_size) * size_t(t.grid_size), height);
    t.tilemap.assign(size_t(1) << (2 * t.max_level), 0);
    t.min_height = t.max_height = height;
    scratch_folder folder;
    file_handle f(file_open(folder.write("tileinfo", "").c_str(), "rb"));
    EXPECT_TRUE(f && tileinfo_read(&t, f.get()));
}

// One race step for the bikes, in the race's order: each against the
// track, the pairs, the world step, each bike's own step.
inline void bike_fixture_race_step(std::span<bike* const> bikes, int clock)
{
    for (bike* b : bikes)
        bike_collide_track(b, clock);
    for (size_t i = 0; i < bikes.size(); ++i)
        for (size_t j = i + 1; j < bikes.size(); ++j)
            bike_collide_bike(bikes[i], bikes[j], clock);
    dWorldStep(physics_world, physics_step_length);
    dJointGroupEmpty(contact_group);
    race_clock_view view;
    view.race_clock = clock;
    for (bike* b : bikes)
        bike_step(b, view);
}

// Groups of four bikes, two riding at two, each group 60 ft from the next,
// `lift` ft above the ground.
inline std::vector<bike_ptr> bike_fixture_groups(int count, double lift)
{
    const char* models[4] = {"crf250(2009)", "cr125", "kx250f(2009)", "125sx"};
    std::vector<bike_ptr> owned;
    for (int k = 0; k < count; ++k) {
        owned.push_back(bike_make(models[k % 4]));
        bike* b = owned.back().get();
        int group = k / 4, in = k % 4;
        bike_rotate(b, 0, 1, 0, in % 2 ? 3.141592653589793 : 0.05 * group);
        bike_translate(b, 100 + 60 * group + (in / 2) * 1.5, lift + 0.05 * group, 500 + (in % 2) * 10);
        bike_set_clutch(b, 1);
        bike_set_auto_shift(b, 1);
    }
    return owned;
}

// The groups' controls for one step, from a fixed table per slot; some
// riders are thrown.
inline void bike_fixture_group_controls(std::span<bike* const> bikes, int clock)
{
    for (size_t i = 0; i < bikes.size(); ++i) {
        bike* b = bikes[i];
        int k = int(i);
        bike_set_throttle(b, (clock / 64 + k) % 3 == 0 ? 0.2f : 1);
        bike_set_steer(b, float(((clock / 97 + k) % 5) - 2) * 0.4f);
        bike_set_lean(b, k % 2 ? -1 : 0.5f);
        if (clock == 300 + 40 * (k % 4) && k % 3 == 0 && b->crash_countdown == 0)
            bike_start_crash(b);
    }
}

// What a scene of bikes did: every step's digest of all bodies, the bike
// contacts and the riders thrown.
struct bike_scene_tally {
    std::vector<std::array<uint8_t, rmd160_digest_size>> digests;
    int bike_contacts = 0;
    int crashes = 0;
    std::vector<int> was_crashed;
};

inline void bike_fixture_tally(bike_scene_tally& out, std::span<bike* const> bikes, int clock)
{
    out.was_crashed.resize(bikes.size());
    rmd160_state d;
    rmd160_init(&d);
    for (size_t k = 0; k < bikes.size(); ++k) {
        bike* b = bikes[k];
        bike_digest_bodies(&d, b);
        out.bike_contacts += b->last_bike_contact == clock;
        out.crashes += b->crash_countdown > 0 && !out.was_crashed[k];
        out.was_crashed[k] = b->crash_countdown > 0;
    }
    rmd160_final(&d);
    out.digests.push_back(d.digest);
}

struct BikeTest : testing::Test {
    scratch_folder home;
    scratch_folder install;
    gl_test_log log;
    terrain ground;
    terrain* saved_terrain = current_terrain;

    void SetUp() override
    {
        REQUIRE_GL();
        setenv("XDG_DATA_HOME", home.path.c_str(), 1);
        setenv("RV_HOME", install.path.c_str(), 1);
        data_folders_test_reset();
        file_index_test_reset();
        console_clear();
        physics_open();
        ASSERT_NE(physics_world, nullptr);
        bike_fixture_terrain(ground, 1024, -20);
        current_terrain = &ground;
    }
    void TearDown() override
    {
        current_terrain = saved_terrain;
        physics_contact_group_destroy();
        physics_close();
        std::filesystem::remove_all(home.path + "/Rutvale");
        unsetenv("RV_HOME");
        unsetenv("XDG_DATA_HOME");
        data_folders_test_reset();
        file_index_test_reset();
    }
    // Writes a file into the user folder; returns its "@" name.
    std::string user_file(const std::string& name, const std::string& bytes)
    {
        std::filesystem::path p = home.path + "/Rutvale/" + name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return "@" + name;
    }
    // One sphere for each bike part, "x y z radius friction spring damper",
    // so bikes touch the ground and each other in a few simple places.
    void write_sphere_shapes()
    {
        const char* body = "0.6 0.6 25000 2500\n";
        auto one = [&](const char* name, const char* centre, const char* radius) {
            user_file(name, std::string("1\n") + centre + " " + radius + " " + body);
        };
        one("generic_frame.shp", "0 0 0", "0.8");
        one("generic_fork_upper.shp", "0 0.2 0", "0.4");
        one("generic_fork_lower.shp", "0 0 0", "0.3");
        one("generic_swingarm.shp", "0 0 0", "0.4");
        one("generic_rider.shp", "0 0.3 0", "1.0");
        one("front_wheel.shp", "0 0 0", "1.0");
        one("rear_wheel.shp", "0 0 0", "0.9");
    }
};

