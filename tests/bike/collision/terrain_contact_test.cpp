/*
 * Ground contacts are tested here from the bare sphere query up to bodies that settle or roll on
 * the terrain. A contact call finds the overlap and, for a body, adds a joint to the shared
 * contact group; for a wheel it also fills the record in the wheel. The world step then solves
 * those joints and writes their forces to the wheel's feedback. Tests that step therefore go in a
 * fixed order: make contacts, step the world, empty the group, so that no joint outlives its step.
 * The surface and friction tests need no world and compare computed values directly.
 */
#include "bike/collision/terrain_contact.h"

#include "bike/collision/contact_surface.h"
#include "bike/physics/bike_info.h"
#include "collision_fixture.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "support/gl_test_context.h"
#include "track/terrain/terrain_files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

float flat(float, float) { return 0; }

// The slope along x stays below 3 * 0.21 + 2 * 0.05 + 0.1 = 0.83, so the ground is tilted but
// never steep.
float hills(float x, float z)
{
    return 3 * std::sin(x * 0.21f) + 2 * std::cos(z * 0.17f + x * 0.05f) + 0.1f * x;
}

// A small sphere resting 0.02 into the ground anywhere well inside a
// triangle finds that triangle: the walk splits cells along the height
// query's diagonal and the depth is measured along that triangle's normal.
void expect_walk_matches_height_query(const terrain& t, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> along(0, t.field_size);
    int tested = 0;
    while (tested < 200) {
        float x = along(rng), z = along(rng);
        // u and v are the place within the cell, from 0 to 1 along x and z.
        float u = x / t.spacing - std::floor(x / t.spacing);
        float v = z / t.spacing - std::floor(z / t.spacing);
        // The diagonal changes direction from cell to cell. With column + row even it is the line
        // u = v, with an odd sum u + v = 1. At spacing 2 the point (3, 1) lies in column 1, row 0,
        // an odd cell, with u = v = 0.5, so it is on the diagonal and its distance is 0.
        int odd = (int(x / t.spacing) + int(z / t.spacing)) & 1;
        float to_diagonal =
            (odd ? std::fabs(u + v - 1) : std::fabs(u - v)) * t.spacing / std::sqrt(2.0f);
        float to_border = std::fmin(std::fmin(u, 1 - u), std::fmin(v, 1 - v)) * t.spacing;
        // The sphere below cuts its triangle's plane in a circle of radius sqrt(0.04² - 0.02²),
        // about 0.035. A margin of 0.05 keeps that circle inside one triangle, so no neighbour's
        // normal is a fair answer. Skipped points do not count towards the 200.
        if (std::fmin(to_diagonal, to_border) < 0.05f)
            continue;
        tested++;
        float n[3];
        terrain_normal_at(t, x, z, n);
        float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        geom_vec normal{n[0] / len, n[1] / len, n[2] / len};
        // The centre is raised along the normal, not straight up, so its distance to the plane is
        // 0.02 on any slope and the radius of 0.04 leaves a depth of 0.02.
        geom_vec centre = geom_vec{x, terrain_height_at(t, x, z), z} + normal * 0.02f;
        geom_contact c;
        ASSERT_EQ(collide_sphere_terrain(t, centre, 0.04f, &c), 1) << x << " " << z;
        EXPECT_NEAR(c.depth, 0.02f, 1e-4) << x << " " << z;
        EXPECT_NEAR(c.normal.x, normal.x, 1e-3) << x << " " << z;
        EXPECT_NEAR(c.normal.y, normal.y, 1e-3) << x << " " << z;
        EXPECT_NEAR(c.normal.z, normal.z, 1e-3) << x << " " << z;
    }
}

TEST(TerrainWalk, MatchesTheHeightQuerysTriangles)
{
    // The fixed seed gives the same points on each run. The terrain is a temporary that lives
    // until the call returns.
    expect_walk_matches_height_query(*make_terrain(4, 2, hills), 12345);
}

TEST(TerrainWalk, MatchesTheHeightQueryOnPinegully)
{
    REQUIRE_GL();
    scratch_folder home;
    setenv("RV_HOME", RV_RUN_DIR, 1);
    setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    // The folders and the file index are reset after each change of the environment, here and at
    // the end, so that lookups made under one setting do not serve the other.
    data_folders_test_reset();
    file_index_test_reset();
    terrain t{};
    ASSERT_EQ(terrain_load(&t, "@pinegully"), 1);
    expect_walk_matches_height_query(t, 2026);
    terrain_free(&t);
    unsetenv("RV_HOME");
    unsetenv("XDG_DATA_HOME");
    data_folders_test_reset();
    file_index_test_reset();
}

TEST(TerrainWalk, FarOrBrokenCentresTouchNothing)
{
    auto t = make_terrain(2, 2, flat);
    geom_contact c;
    // A NaN or an infinity has no valid conversion to a cell number, so such input has to end in
    // "no contact" before any height is read.
    const float nan = std::nanf("");
    for (geom_vec p : {geom_vec{nan, 0, 1}, geom_vec{1, nan, 1}, geom_vec{1, 0, INFINITY},
                       geom_vec{-2e6f, 0, 1}, geom_vec{1, 0, 3e6f}})
        EXPECT_EQ(collide_sphere_terrain(*t, p, 0.5f, &c), 0);
    EXPECT_EQ(collide_sphere_terrain(*t, {1, 0, 1}, nan, &c), 0);
    // Beyond the border the border heights continue.
    EXPECT_EQ(collide_sphere_terrain(*t, {-30, 0.25f, 40}, 0.5f, &c), 1);
    // The field is 16 ft wide, so x = -30 and z = 40 are both outside it. The ground still counts
    // as height 0 there: 0.5 - 0.25 = 0.25.
    EXPECT_NEAR(c.depth, 0.25f, 1e-6);
}

using TerrainContact = ode_fixture;

TEST_F(TerrainContact, TyreJustOnTheGroundMakesNoContact)
{
    auto t = make_terrain(2, 2, [](float, float) { return 3.0f; });
    dBodyID b = make_body(1, 4, 3 + 0.75f + 0.25f, 4);
    wheel w = make_wheel(b, 0.75f, 0.25f);
    // A stale depth is planted so that the 0 below shows that a miss clears the record of an
    // earlier contact.
    w.contact.depth = 0.5f;
    EXPECT_EQ(contact_wheel_terrain(*t, w, 1), 0);
    EXPECT_EQ(w.contact.depth, 0);
    EXPECT_EQ(dBodyGetNumJoints(b), 0);
}

TEST_F(TerrainContact, WheelRecordAndJoint)
{
    auto t = make_terrain(2, 2, flat);
    // The axle is 0.9 above the ground and the tyre reaches 1.0 down, hence the depth of 0.1 and
    // the contact point at height -0.1.
    dBodyID b = make_body(1, 4, 0.75f + 0.25f - 0.1f, 4);
    dBodySetLinearVel(b, 0, 0, 3);
    wheel w = make_wheel(b, 0.75f, 0.25f);
    ASSERT_EQ(contact_wheel_terrain(*t, w, 1), 1);
    EXPECT_NEAR(w.contact.depth, 0.1f, 1e-5);
    EXPECT_NEAR(w.contact.point[1], -0.1f, 1e-5);
    EXPECT_FLOAT_EQ(w.contact.normal[1], 1);
    EXPECT_FLOAT_EQ(w.contact.point_velocity[2], 3);
    ASSERT_EQ(dBodyGetNumJoints(b), 1);
    dJointID j = dBodyGetJoint(b, 0);
    EXPECT_EQ(dJointGetType(j), dJointTypeContact);
    // ODE pushes the first body along the contact normal, so the wheel comes first with the normal
    // pointing up, and the world is the null second body.
    EXPECT_EQ(dJointGetBody(j, 0), b);
    EXPECT_EQ(dJointGetBody(j, 1), nullptr);
    // The joint holds a pointer into the wheel, so the wheel must stay where it is until the step
    // has written the forces.
    EXPECT_EQ(dJointGetFeedback(j), &w.contact.feedback);
}

// ODE's softness from a spring kp and damper kd over a step h: cfm = 1 / (h * kp + kd) and erp = h
// * kp / (h * kp + kd). With h = 1/128, half compression gives 4000 / 128 + 487.5 = 518.75, so cfm
// = 1.92771e-3 and erp = 31.25 / 518.75 = 0.0602410.
struct spring_case {
    float depth;
    double cfm, erp;
};

TEST(ContactSurface, TyreSpringStiffensWithCompression)
{
    const float tube = 0.25f;
    const spring_case cases[] = {
        {0.25f, 3.71014e-4, 0.0724638},   // full: kp 25000, kd 2500
        {0.5f, 3.71014e-4, 0.0724638},    // beyond full
        {0.125f, 1.92771e-3, 0.0602410},  // half: kp 4000, kd 487.5
    };
    for (const spring_case& c : cases) {
        dContact k =
            contact_wheel_ground({c.depth, {0, 0, 0}, {0, 1, 0}}, tube, {0, 0, 5}, {1, 0, 0}, 1);
        EXPECT_NEAR(k.surface.soft_cfm, c.cfm, c.cfm * 1e-5) << c.depth;
        EXPECT_NEAR(k.surface.soft_erp, c.erp, c.erp * 1e-5) << c.depth;
        EXPECT_EQ(k.surface.mode, 0x301A);
        EXPECT_EQ(k.geom.depth, c.depth);
    }
    dContact shape = contact_shape_ground({0.1f, {1, 2, 3}, {0, 1, 0}}, 0.7f);
    // Ten times the cfm of a fully pressed tyre at the same erp: kp 2500 and kd 250.
    EXPECT_NEAR(shape.surface.soft_cfm, 3.71014e-3, 3.71014e-3 * 1e-5);
    EXPECT_NEAR(shape.surface.soft_erp, 0.0724638, 0.0724638 * 1e-5);
    EXPECT_EQ(shape.surface.mode, 0x3018);
    EXPECT_FLOAT_EQ(float(shape.surface.mu), 0.7f);
    EXPECT_EQ(shape.geom.g1, nullptr);
    EXPECT_EQ(shape.geom.g2, nullptr);
    // Negative friction is taken as 0.
    EXPECT_EQ(contact_shape_ground({0.1f, {1, 2, 3}, {0, 1, 0}}, -0.5f).surface.mu, 0);
}

TEST(ContactSurface, FrictionDirection)
{
    geom_contact c{0.1f, {0, 0, 0}, {0, 1, 0}};
    // Sliding along x: across the slide.
    dContact k = contact_wheel_ground(c, 0.25f, {4, 0, 0}, {0, 0, 1}, 1);
    // The direction is normal x slide: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    EXPECT_NEAR(k.fdir1[0], 0, 1e-6);
    EXPECT_NEAR(k.fdir1[2], -1, 1e-6);
    // Standing still: n x axle, the rolling direction.
    k = contact_wheel_ground(c, 0.25f, {0, 0, 0}, {2, 0, 0}, 1);
    // The axle has length 2, so the result also shows that the direction is scaled to unit length.
    EXPECT_NEAR(k.fdir1[0], 0, 1e-6);
    EXPECT_NEAR(k.fdir1[1], 0, 1e-6);
    EXPECT_NEAR(k.fdir1[2], -1, 1e-6);
    // Axle along the normal and no slide: no direction at all.
    k = contact_wheel_ground(c, 0.25f, {0, 0, 0}, {0, 1, 0}, 1);
    // Normal x axle is zero here and cannot be scaled to unit length. The mode loses the bit 2,
    // ODE's dContactFDir1, which leaves the choice of direction to ODE.
    EXPECT_EQ(k.surface.mode, 0x3018);
}

// Tile type 1 of the materials below: friction 1 up to 2 ft/s, falling to
// 0.5 at 6 ft/s in the squared speed.
const char* const two_point_friction = "addtile\nfriction 1 2\nfriction 0.5 6\naddtile\n";

TEST(GroundCurves, FrictionAsTheContactsReadIt)
{
    auto t = make_terrain(1, 2, flat, two_point_friction);
    // At 4 ft/s the way between the points is (16 - 4) / (36 - 4) = 0.375, so friction is 1 - 0.5
    // * 0.375 = 0.8125. Beyond the last point its value holds.
    const float friction[][2] = {{0, 1}, {1, 1}, {2, 1}, {4, 0.8125f}, {6, 0.5f}, {7, 0.5f}};
    for (auto [speed, mu] : friction) {
        EXPECT_FLOAT_EQ(terrain_friction_at(*t, 1, speed), mu) << speed;
        EXPECT_FLOAT_EQ(terrain_friction_at(*t, 0, speed), 1) << speed;
    }
}

// A tyre sliding sideways over the ground: the friction force is mu times
// the normal force, mu from the tile under the contact point and scaled by
// the friction factor.
TEST_F(TerrainContact, SlidingFrictionFollowsTheTileAndTheFactor)
{
    auto t = make_terrain(2, 2, flat, two_point_friction);
    t->tilemap[1 * 4 + 2] = 1;  // tile column 2, row 1: x 8..12, z 4..8
    const float cases[][3] = {{4, 1, 0.8125f}, {4, 0.8125f, 0.8125f * 0.8125f}, {1.5f, 1, 1}};
    for (auto [speed, factor, mu] : cases) {
        dWorldSetGravity(physics_world, 0, 0, 0);
        dBodyID b = make_body(20, 10, 0.75f + 0.25f - 0.05f, 6);  // heavy: keeps sliding
        dBodySetLinearVel(b, 0, 0, speed);
        wheel w = make_wheel(b, 0.75f, 0.25f);
        ASSERT_EQ(contact_wheel_terrain(*t, w, factor), 1);
        dBodySetForce(b, 0, 0, 0);  // leave out the rolling resistance
        dWorldStep(physics_world, contact_step);
        dJointGroupEmpty(contact_group);
        // The feedback lives in the wheel, so it can still be read after the group is emptied. The
        // tyre slides towards +z, so friction is negative in z and the sign is turned below.
        const dReal* f = w.contact.feedback.f1;
        EXPECT_GT(f[1], 0);
        EXPECT_NEAR(-f[2] / f[1], mu, 1e-4) << speed << " " << factor;
        dBodyDestroy(b);
    }
}

TEST_F(TerrainContact, RollingResistanceAgainstTheMotion)
{
    auto t = make_terrain(2, 2, flat);
    // Depth 0.125 of a 0.25 tube: F = 5 + (15 - 5) * 0.5 = 10.
    const float cases[][2] = {{0.5f, 5}, {10, 10}};
    for (auto [speed, force] : cases) {
        dBodyID b = make_body(1, 4, 0.75f + 0.25f - 0.125f, 4);
        dBodySetLinearVel(b, speed * 0.6f, 0, speed * 0.8f);
        wheel w = make_wheel(b, 0.75f, 0.25f);
        ASSERT_EQ(contact_wheel_terrain(*t, w, 1), 1);
        // Read before any step, because ODE clears a body's accumulated force when it steps.
        const dReal* f = dBodyGetForce(b);
        EXPECT_NEAR(f[0], -force * 0.6f, 1e-4) << speed;
        EXPECT_NEAR(f[1], 0, 1e-6) << speed;
        EXPECT_NEAR(f[2], -force * 0.8f, 1e-4) << speed;
        dBodyDestroy(b);
    }
}

// A one-slug ball comes to rest on its 2500 lbf/ft spring.
TEST_F(TerrainContact, SphereSettlesOnItsSpring)
{
    auto t = make_terrain(2, 2, flat);
    dBodyID b = make_body(1, 4, 0.5f + 1, 4);
    // The sphere's own spring and damper are 0, yet it must come to rest: the ground spring is not
    // taken from the shape.
    test_shape ball({{0, 0, 0, 0.5f, 1, 0, 0}});
    for (int step = 0; step < 1024; step++) {
        shape_collide_terrain(ball.copy, b, body_position(b), body_rotation(b), *t);
        dWorldStep(physics_world, contact_step);
        dJointGroupEmpty(contact_group);
    }
    // At rest the spring carries the weight of 32 lbf, so the depth is 32 / 2500 = 0.0128 ft,
    // checked to 2%.
    double depth = 0.5 - dBodyGetPosition(b)[1];
    EXPECT_NEAR(depth, 32.0 / 2500, 0.02 * 32 / 2500);
}

// A front wheel held upright by a slider: its ground force carries its
// weight, and the depth is where the progressive spring gives that force.
TEST_F(TerrainContact, WheelSettlesOnItsTyreSpring)
{
    auto t = make_terrain(2, 2, flat);
    const bike_info* info = bike_info_find("crf250(2009)");
    ASSERT_NE(info, nullptr);
    float R = info->front_rim_radius, r = info->front_tube_radius;
    float mass = info->front_rim_mass + info->front_hub_mass;
    dBodyID b = make_body(mass, 4, R + r + 0.2f, 4);
    // The slider is made outside the contact group, so emptying the group each step leaves it in
    // place. Its axis is set after attaching because ODE stores it relative to the attached
    // bodies.
    dJointID slider = dJointCreateSlider(physics_world, nullptr);
    dJointAttach(slider, b, nullptr);
    dJointSetSliderAxis(slider, 0, 1, 0);
    wheel w = make_wheel(b, R, r);
    for (int step = 0; step < 2048; step++) {
        contact_wheel_terrain(*t, w, 1);
        dWorldStep(physics_world, contact_step);
        dJointGroupEmpty(contact_group);
    }
    float d = w.contact.depth, c = d / r;
    float weight = mass * 32;
    EXPECT_NEAR(w.contact.feedback.f1[1], weight, 0.01 * weight);
    // The spring rate is 1000 + 24000 * c³ for compression c = depth / tube radius, which gives
    // the 4000 at half and 25000 at full used in the surface test.
    EXPECT_NEAR((1000 + 24000 * c * c * c) * d, weight, 0.01 * weight);
}

TEST_F(TerrainContact, ShapeWithoutABodyOnlyReports)
{
    auto t = make_terrain(2, 2, flat);
    // Placed at (4, 0.5, 4), the first sphere's centre is at height 0.3 and overlaps the ground by
    // 0.2. The second is at height 1.5 and stays clear by 1.0.
    test_shape two({{0, -0.2f, 0, 0.5f, 1, 0, 0}, {3, 1, 0, 0.5f, 1, 0, 0}});
    const std::array<float, 3> at{4, 0.5f, 4};
    EXPECT_EQ(shape_collide_terrain(two.copy, nullptr, at, identity_rotation, *t), 1);
    EXPECT_FLOAT_EQ(two.world[0].y, 0.3f);
    EXPECT_FLOAT_EQ(two.world[1].x, 7);
    // With a body, one joint for the one sphere that touches.
    dBodyID b = make_body(1, 4, 0.5f, 4);
    EXPECT_EQ(shape_collide_terrain(two.copy, b, at, identity_rotation, *t), 1);
    EXPECT_EQ(dBodyGetNumJoints(b), 1);
    const std::array<float, 3> high{4, 5, 4};
    EXPECT_EQ(shape_collide_terrain(two.copy, b, high, identity_rotation, *t), 0);
}

}  // namespace

namespace {

// A wheel rolling and a ball tumbling down hills, contacts made every step:
// two fresh worlds end bit for bit the same.
std::vector<dReal> roll_down_hills()
{
    physics_open();
    auto t = make_terrain(3, 2, hills);
    dBodyID tyre = dBodyCreate(physics_world), ball = dBodyCreate(physics_world);
    dMass m;
    dMassSetSphereTotal(&m, 0.5625, 0.8);
    dBodySetMass(tyre, &m);
    dMassSetSphereTotal(&m, 1, 0.5);
    dBodySetMass(ball, &m);
    // Both starts are on grid points, where the terrain's height equals hills() exactly. The tyre
    // reaches 1.17 from its axle, so it begins just above the ground.
    dBodySetPosition(tyre, 10, hills(10, 12) + 1.3f, 12);
    dBodySetPosition(ball, 14, hills(14, 8) + 0.8f, 8);
    dBodySetLinearVel(tyre, 6, 0, 2);
    dBodySetAngularVel(ball, 0, 0, -3);
    wheel w = make_wheel(tyre, 0.8333333f, 0.3333333f);
    test_shape pair({{0, 0.2f, 0, 0.4f, 0.8f, 0, 0}, {0.3f, -0.2f, 0.1f, 0.3f, 0.6f, 0, 0}});
    int tyre_steps = 0, ball_steps = 0;
    for (int step = 0; step < 512; step++) {
        tyre_steps += contact_wheel_terrain(*t, w, 0.9f);
        ball_steps +=
            shape_collide_terrain(pair.copy, ball, body_position(ball), body_rotation(ball), *t);
        dWorldStep(physics_world, contact_step);
        dJointGroupEmpty(contact_group);
    }
    std::vector<dReal> state;
    for (dBodyID b : {tyre, ball}) {
        state.insert(state.end(), dBodyGetPosition(b), dBodyGetPosition(b) + 3);
        // ODE keeps a rotation as three rows of four values, so 12 are copied.
        state.insert(state.end(), dBodyGetRotation(b), dBodyGetRotation(b) + 12);
        state.insert(state.end(), dBodyGetLinearVel(b), dBodyGetLinearVel(b) + 3);
    }
    state.push_back(w.contact.depth);
    // Both bodies must touch the ground in more than half of the steps; otherwise the comparison
    // would mostly cover free flight.
    EXPECT_GT(tyre_steps, 256);
    EXPECT_GT(ball_steps, 256);
    // The state is copied out first, because the position and velocity pointers lead into bodies
    // that go with the world.
    physics_contact_group_destroy();
    physics_close();
    return state;
}

TEST(TerrainContactRepeat, SameStartSameBodies)
{
    std::vector<dReal> first = roll_down_hills(), second = roll_down_hills();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes also tells 0 from -0, but would accept the same NaN in both runs, so the
    // loop below checks that the values are finite.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(dReal)), 0);
    for (dReal v : first)
        EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
