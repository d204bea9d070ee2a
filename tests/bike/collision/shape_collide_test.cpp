#include "bike/collision/shape_collide.h"

#include "bike/collision/contact_surface.h"
#include "bike/collision/terrain_contact.h"
#include "collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

shape_sphere ball(float x, float y, float z, float radius, float friction = 1, float spring = 25000,
                  float damper = 2500)
{
    return {x, y, z, radius, friction, spring, damper};
}

using ShapeCollide = ode_fixture;

TEST_F(ShapeCollide, SpheresJustTouchingMakeNoContact)
{
    dBodyID a = make_body(1, 0, 0, 0), b = make_body(1, 2, 0, 0);
    EXPECT_EQ(collide_sphere_sphere(ball(0, 0, 0, 1), a, ball(2, 0, 0, 1), b, 0, nullptr), 0);
    EXPECT_EQ(dBodyGetNumJoints(a), 0);
    EXPECT_EQ(collide_sphere_sphere(ball(0, 0, 0, 1), a, ball(1.999f, 0, 0, 1), b, 0, nullptr), 1);
    EXPECT_EQ(dBodyGetNumJoints(a), 1);
    // Neither body: the overlap is only reported.
    EXPECT_EQ(
        collide_sphere_sphere(ball(0, 0, 0, 1), nullptr, ball(1, 0, 0, 1), nullptr, 0, nullptr), 1);
    // A broken centre touches nothing.
    EXPECT_EQ(
        collide_sphere_sphere(ball(std::nanf(""), 0, 0, 1), a, ball(1, 0, 0, 1), b, 0, nullptr), 0);
}

struct pair_case {
    shape_sphere a, b;
    sphere_pair_spring want;
};

TEST(ShapePairSpring, TheWeakerOfEachNegativeAsZero)
{
    const pair_case cases[] = {
        {ball(0, 0, 0, 1, 0.6f, 20000, 3000),
         ball(0, 0, 0, 1, 1, 25000, 2000),
         {20000, 2000, 0.6f}},
        {ball(0, 0, 0, 1, -1, -5, 100), ball(0, 0, 0, 1, 1, 25000, -2), {0, 0, 0}},
        {ball(0, 0, 0, 1, 2, 0, 0), ball(0, 0, 0, 1, 3, 10, 20), {0, 0, 2}},
    };
    for (const pair_case& c : cases) {
        sphere_pair_spring got = collide_pair_spring(c.a, c.b);
        EXPECT_EQ(got.kp, c.want.kp);
        EXPECT_EQ(got.kd, c.want.kd);
        EXPECT_EQ(got.mu, c.want.mu);
    }
}

// In a repeat the pair pushes with kp * depth, at most 1000 lbf, equal and
// opposite at the middle of the overlap.
TEST_F(ShapeCollide, RepeatPushesWithClampedForces)
{
    const float depths_and_pushes[][2] = {{0.1f, 1000}, {0.01f, 250}};
    for (auto [depth, push] : depths_and_pushes) {
        dBodyID a = make_body(1, 0, 0, 0), b = make_body(1, 2 - depth, 0, 0);
        EXPECT_EQ(
            collide_sphere_sphere(ball(0, 0, 0, 1), a, ball(2 - depth, 0, 0, 1), b, 1, nullptr), 1);
        EXPECT_EQ(dBodyGetNumJoints(a), 0);
        const dReal *fa = dBodyGetForce(a), *fb = dBodyGetForce(b);
        EXPECT_NEAR(fb[0], push, push * 1e-5) << depth;
        EXPECT_NEAR(fa[0], -push, push * 1e-5) << depth;
        EXPECT_EQ(fa[1], 0);
        EXPECT_EQ(fb[2], 0);
        // The force acts at the middle of the overlap: no torque about
        // either centre on the line of centres.
        EXPECT_NEAR(dBodyGetTorque(a)[2], 0, 1e-9);
        dBodyDestroy(a);
        dBodyDestroy(b);
    }
}

TEST_F(ShapeCollide, RepeatSkipsADisabledBody)
{
    dBodyID a = make_body(1, 0, 0, 0), b = make_body(1, 1.9f, 0, 0);
    dBodyDisable(a);
    collide_sphere_sphere(ball(0, 0, 0, 1), a, ball(1.9f, 0, 0, 1), b, 1, nullptr);
    EXPECT_EQ(dBodyGetForce(a)[0], 0);
    EXPECT_GT(dBodyGetForce(b)[0], 0);
}

TEST_F(ShapeCollide, CoincidentCentresPushStraightUp)
{
    dBodyID a = make_body(1, 3, 0, 0), b = make_body(1, 3, 0, 0);
    wheel_contact record{};
    EXPECT_EQ(collide_sphere_sphere(ball(3, 0, 0, 0.5f), a, ball(3, 0, 0, 0.5f), b, 1, &record), 1);
    EXPECT_EQ(record.normal, (bike_vec3{0, 1, 0}));
    EXPECT_EQ(record.point, (bike_vec3{3, 0, 0}));
    EXPECT_EQ(record.depth, 1);
    EXPECT_NEAR(dBodyGetForce(b)[1], 1000, 1e-6);
    EXPECT_NEAR(dBodyGetForce(a)[1], -1000, 1e-6);
    // As a joint, one step later both bodies are still finite.
    collide_sphere_sphere(ball(3, 0, 0, 0.5f), a, ball(3, 0, 0, 0.5f), b, 0, nullptr);
    dWorldStep(physics_world, contact_step);
    dJointGroupEmpty(contact_group);
    for (dBodyID body : {a, b})
        for (int k = 0; k < 3; k++)
            EXPECT_TRUE(std::isfinite(dBodyGetPosition(body)[k]));
}

TEST_F(ShapeCollide, NoSpringAndNoDamperMakesNoJoint)
{
    dBodyID a = make_body(1, 0, 0, 0), b = make_body(1, 1, 0, 0);
    EXPECT_EQ(collide_sphere_sphere(ball(0, 0, 0, 1, 1, 0, 0), a, ball(1, 0, 0, 1), b, 0, nullptr),
              1);
    EXPECT_EQ(collide_sphere_sphere(ball(0, 0, 0, 1, 1, -3, 1), a, ball(1, 0, 0, 1, 1, 5, -1), b, 0,
                                    nullptr),
              1);
    EXPECT_EQ(dBodyGetNumJoints(a), 0);
    collide_sphere_sphere(ball(0, 0, 0, 1, 1, 0, 0), a, ball(1, 0, 0, 1), b, 1, nullptr);
    EXPECT_EQ(dBodyGetForce(a)[0], 0);
}

TEST_F(ShapeCollide, PairJointPushesTheSecondBodyAway)
{
    dBodyID a = make_body(1, 0, 0, 0), b = make_body(1, 1.5f, 0, 0);
    dWorldSetGravity(physics_world, 0, 0, 0);
    ASSERT_EQ(collide_sphere_sphere(ball(0, 0, 0, 1), a, ball(1.5f, 0, 0, 1), b, 0, nullptr), 1);
    dJointID j = dBodyGetJoint(a, 0);
    EXPECT_EQ(dJointGetBody(j, 0), b);
    EXPECT_EQ(dJointGetBody(j, 1), a);
    dWorldStep(physics_world, contact_step);
    dJointGroupEmpty(contact_group);
    EXPECT_GT(dBodyGetLinearVel(b)[0], 0);
    EXPECT_LT(dBodyGetLinearVel(a)[0], 0);
}

TEST_F(ShapeCollide, ShapesPlacedByTheirPosesAndBounds)
{
    test_shape left({ball(0.5f, 0, 0, 0.5f)}), right({ball(0, 0, 0.5f, 0.5f)});
    dBodyID a = make_body(1, 0, 0, 0), b = make_body(1, 1.8f, 0, 0);
    // Turned a quarter about y: b's sphere at local +z sits at world -x.
    const std::array<float, 9> quarter{0, 0, -1, 0, 1, 0, 1, 0, 0};
    const std::array<float, 3> pa{0, 0, 0}, pb{1.8f, 0, 0};
    EXPECT_EQ(
        collide_shape_shape(left.copy, a, pa, identity_rotation, right.copy, b, pb, quarter, 0), 1);
    EXPECT_FLOAT_EQ(right.world[0].x, 1.3f);
    EXPECT_EQ(dBodyGetNumJoints(a), 1);
    // Beyond the two bounding radii nothing is placed or tested.
    const std::array<float, 3> far{2.1f, 0, 0};
    EXPECT_EQ(
        collide_shape_shape(left.copy, a, pa, identity_rotation, right.copy, b, far, quarter, 0),
        0);
    EXPECT_FLOAT_EQ(right.world[0].x, 1.3f);
}

// A wheel meets a statue as a tube round its rim.
struct ShapeWheel : ode_fixture {
    dBodyID body = nullptr;
    wheel w{};
    void SetUp() override
    {
        ode_fixture::SetUp();
        body = make_body(1, 0, 3, 0);
        w = make_wheel(body, 0.75f, 0.25f);
    }
};

TEST_F(ShapeWheel, StatueHoldsTheWheelAgainstTheWorld)
{
    // The statue's sphere sits just under the rim's lowest point.
    test_shape post({ball(0, 0, 0, 0.5f)});
    const std::array<float, 3> at{0, 3 - 0.75f - 0.25f - 0.5f + 0.1f, 0};
    ASSERT_EQ(collide_shape_wheel(post.copy, nullptr, at, identity_rotation, w, 0), 1);
    ASSERT_EQ(dBodyGetNumJoints(body), 1);
    dJointID j = dBodyGetJoint(body, 0);
    EXPECT_EQ(dJointGetBody(j, 0), nullptr);
    EXPECT_EQ(dJointGetBody(j, 1), body);
    // In the air the wheel takes the touch as its contact, pointing from
    // the wheel to the statue.
    EXPECT_NEAR(w.contact.depth, 0.1f, 1e-5);
    EXPECT_NEAR(w.contact.normal[1], -1, 1e-6);
    EXPECT_NEAR(w.contact.point[1], 3 - 0.75f - 0.25f + 0.05f, 1e-5);
    EXPECT_EQ(w.contact.feedback.f1[1], 0);
    // The world side does not move: the wheel is pushed up off the statue.
    dWorldSetGravity(physics_world, 0, 0, 0);
    dWorldStep(physics_world, contact_step);
    dJointGroupEmpty(contact_group);
    EXPECT_GT(dBodyGetLinearVel(body)[1], 0);
}

TEST_F(ShapeWheel, GroundContactIsKept)
{
    auto t = make_terrain(2, 2, [](float, float) { return 2.1f; });
    dBodySetPosition(body, 4, 3, 4);
    ASSERT_EQ(contact_wheel_terrain(*t, w, 1), 1);
    wheel_contact ground = w.contact;
    test_shape post({ball(0, 0, 0, 0.5f)});
    const std::array<float, 3> at{4, 3, 4 + 0.75f + 0.25f + 0.4f};
    ASSERT_EQ(collide_shape_wheel(post.copy, nullptr, at, identity_rotation, w, 0), 1);
    EXPECT_EQ(w.contact.depth, ground.depth);
    EXPECT_EQ(w.contact.normal, ground.normal);
    EXPECT_EQ(dBodyGetNumJoints(body), 2);
}

TEST_F(ShapeWheel, TheDeepestSphereAndOnlyWithinReach)
{
    // Two spheres beside the tyre along +z, the second deeper.
    test_shape pair({ball(0, 0, 0, 0.3f), ball(0, 0, -0.1f, 0.3f)});
    const std::array<float, 3> at{0, 3, 0.75f + 0.25f + 0.3f - 0.05f};
    ASSERT_EQ(collide_shape_wheel(pair.copy, nullptr, at, identity_rotation, w, 0), 1);
    EXPECT_NEAR(w.contact.depth, 0.15f, 1e-5);
    EXPECT_NEAR(w.contact.normal[2], 1, 1e-6);
    // Just beyond the reach of tube, rim and the shape's bounding radius 0.4.
    const std::array<float, 3> away{0, 3, 0.75f + 0.25f + 0.4f + 0.01f};
    w.contact.depth = 0;
    EXPECT_EQ(collide_shape_wheel(pair.copy, nullptr, away, identity_rotation, w, 0), 0);
    EXPECT_EQ(w.contact.depth, 0);
}

}  // namespace
