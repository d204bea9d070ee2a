#pragma once
// For bike tests: a physics world of the test's own, scratch data folders
// (the user folder empty but for what the test writes, no installation
// data), a GL context for the number plates and a flat fixture terrain.
#include "bike/collision/bike_collide.h"
#include "bike/physics/bike.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/physics_world.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "support/gl_test_context.h"
#include "track/terrain/materials.h"
#include "track/terrain/terrain.h"
#include "support/scratch_folder.h"

#include <filesystem>
#include <memory>
#include <span>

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

