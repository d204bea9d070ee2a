#pragma once
// Small worlds for the collision tests: the physics world with its contact
// group, a terrain made from a height function with its ground materials
// read from "tileinfo" text, sphere-set shapes built in memory, and a wheel
// on a body.
#include "bike/physics/bike.h"
#include "bike/physics/physics_world.h"
#include "foundation/files/stream.h"
#include "support/scratch_folder.h"
#include "track/objects/shape.h"
#include "track/terrain/materials.h"
#include "track/terrain/terrain.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ode_fixture : testing::Test {
    void SetUp() override
    {
        physics_open();
        ASSERT_NE(physics_world, nullptr);
    }
    void TearDown() override
    {
        physics_contact_group_destroy();
        physics_close();
    }

    dBodyID make_body(float mass, float x, float y, float z)
    {
        dBodyID b = dBodyCreate(physics_world);
        dMass m;
        dMassSetSphereTotal(&m, mass, 0.5);
        dBodySetMass(b, &m);
        dBodySetPosition(b, x, y, z);
        return b;
    }
};

// A field of N = 2 * 2^level + 1 points per side, heights from h(x, z), every
// tile of type 0, the tile types from the "tileinfo" text (by default none:
// every type has friction 1 and rolling resistance (5, 15) at any speed).
inline std::unique_ptr<terrain> make_terrain(int level, float spacing,
                                             const std::function<float(float, float)>& h,
                                             const std::string& tileinfo = "")
{
    auto t = std::make_unique<terrain>();
    t->max_level = level;
    t->grid_size = terrain_grid_size(level);
    t->spacing = spacing;
    t->tile_size = 2 * spacing;
    t->field_size = 2 * spacing * float(1 << level);
    t->heights.resize(size_t(t->grid_size) * size_t(t->grid_size));
    for (int j = 0; j < t->grid_size; j++)
        for (int i = 0; i < t->grid_size; i++)
            t->heights[size_t(j * t->grid_size + i)] = h(float(i) * spacing, float(j) * spacing);
    t->tilemap.assign(size_t(1) << (2 * level), 0);
    scratch_folder folder;
    file_handle f(file_open(folder.write("tileinfo", tileinfo).c_str(), "rb"));
    EXPECT_TRUE(f && tileinfo_read(t.get(), f.get()));
    return t;
}

// A master with its spheres at body coordinates and one copy of it.
struct test_shape {
    std::vector<shape_sphere> local, world;
    shape master{}, copy{};

    explicit test_shape(std::vector<shape_sphere> spheres) : local(spheres), world(spheres)
    {
        float bound = 0;
        for (const shape_sphere& s : local)
            bound = std::max(bound, std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z) + s.radius);
        master = {"test.shp", int(local.size()), local.data(), nullptr, bound};
        copy = {"test.shp", int(world.size()), world.data(), &master, bound};
    }
    test_shape(const test_shape&) = delete;
    test_shape& operator=(const test_shape&) = delete;
};

constexpr std::array<float, 9> identity_rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};

inline std::array<float, 3> body_position(dBodyID b)
{
    const dReal* p = dBodyGetPosition(b);
    return {float(p[0]), float(p[1]), float(p[2])};
}

inline std::array<float, 9> body_rotation(dBodyID b)
{
    const dReal* r = dBodyGetRotation(b);
    return {float(r[0]), float(r[1]), float(r[2]), float(r[4]), float(r[5]),
            float(r[6]), float(r[8]), float(r[9]), float(r[10])};
}

inline wheel make_wheel(dBodyID body, float rim, float tube)
{
    wheel w{};
    w.body = body;
    w.axle[0] = 1;
    w.rim_radius = rim;
    w.tube_radius = tube;
    return w;
}
