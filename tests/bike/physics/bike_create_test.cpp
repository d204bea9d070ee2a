// A bike in the physics world: masses, joints at their rest values, a
// world step that moves nothing without gravity, the rest pose re-seating a
// moved rider, whole-bike moves, and creating and destroying many bikes.
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_timing.h"
#include "bike/bike_fixture.h"
#include "foundation/image/texture.h"

#include <cmath>

namespace {

using vec = std::array<double, 3>;

vec rest(const bike_vec3& p)
{
    return {p[0], p[1], p[2]};
}

vec diff(const bike_vec3& a, const bike_vec3& b)
{
    // Widening the first operand makes the subtraction run in double.
    return {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
}

vec unit(vec v)
{
    // The vector must not be zero, or the division has no meaning. {0, 1, 1} becomes about {0,
    // 0.7071, 0.7071}.
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

void expect_near3(const dReal* got, const vec& want, double tolerance, const char* what)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[size_t(k)], tolerance) << what << " [" << k << "]";
}

TEST_F(BikeTest, NewBikeMassesOptionsAndGearing)
{
    bike_ptr b = bike_make();
    EXPECT_NEAR(b->total_mass, 12.68625, 1e-4);
    // Bits 2 and 3 are set and all others are clear.
    EXPECT_EQ(b->option_bits, 0x0C);
    EXPECT_FLOAT_EQ(b->final_drive, 51.0f / 13.0f);
    EXPECT_EQ(b->slot, 0);
    EXPECT_FLOAT_EQ(b->max_dab_speed, 30);
    // The expected spring is the midpoint of the two figures, about 604.77.
    EXPECT_FLOAT_EQ(b->fork_spring, (510.6964f + 698.8477f) / 2);
    EXPECT_FLOAT_EQ(b->fork_oil_level, 0.4166667f);
    EXPECT_FLOAT_EQ(b->rider_forward_damping, 0.5f);
    EXPECT_EQ(b->robot_last_grip_limit_tick, -1000000);
    EXPECT_EQ(b->last_bike_contact, -1);

    bike_ptr small = bike_make("cr125");
    EXPECT_NEAR(small->total_mass, 12.248125, 1e-4);
    EXPECT_TRUE(bike_is_two_stroke(small.get()));
    EXPECT_STREQ(bike_get_model_name(small.get()), "cr125");
}

TEST_F(BikeTest, UnknownModelFallsBackOnce)
{
    bike_ptr b = bike_make("cr125x");
    EXPECT_STREQ(b->info.model_name, "cr125");
    // The count must be exactly 1: the fallback has to be reported, and not repeated while the
    // bike is being made.
    EXPECT_EQ(console_count_prefix("bike info for 'cr125x' not found using 'cr125' instead"), 1);
}

TEST_F(BikeTest, JointsReadBackTheirRestValues)
{
    bike_ptr b = bike_make();
    const bike_info& i = b->info;
    const auto& j = b->joints;
    dVector3 v;
    // Points from the lower fork to the upper one. Steering and fork slide share this axis, and
    // the comparison is signed, so a reversed axis fails.
    vec fork_axis = unit(diff(i.fork_upper_position, i.fork_lower_position));

    dJointGetHingeAnchor(j[bike_joint_front_axle], v);
    expect_near3(v, rest(i.front_axle), 1e-9, "front axle anchor");
    dJointGetHingeAxis(j[bike_joint_front_axle], v);
    expect_near3(v, {1, 0, 0}, 1e-9, "front axle axis");
    dJointGetHingeAnchor(j[bike_joint_rear_axle], v);
    expect_near3(v, rest(i.rear_axle), 1e-9, "rear axle anchor");
    dJointGetHingeAnchor(j[bike_joint_steering], v);
    expect_near3(v, rest(i.fork_upper_position), 1e-9, "steering anchor");
    dJointGetHingeAxis(j[bike_joint_steering], v);
    expect_near3(v, fork_axis, 1e-9, "steering axis");
    dJointGetSliderAxis(j[bike_joint_fork_slide], v);
    expect_near3(v, fork_axis, 1e-9, "fork axis");
    dJointGetHingeAnchor(j[bike_joint_swingarm_pivot], v);
    expect_near3(v, rest(i.pivot), 1e-9, "pivot");
    dJointGetHinge2Anchor(j[bike_joint_rider], v);
    // The anchor lies 54.12 ft along z from the rider's rest point at z = 4.12. With so long an
    // arm, a small turn about the x axis moves the rider almost straight up or down: 0.01 rad is
    // about 0.54 ft.
    expect_near3(v, {0, 4.5, -50}, 1e-9, "rider anchor");
    dJointGetHinge2Axis1(j[bike_joint_rider], v);
    expect_near3(v, unit({0, 1, 1}), 1e-9, "rider axis 1");
    dJointGetHinge2Axis2(j[bike_joint_rider], v);
    expect_near3(v, {1, 0, 0}, 1e-9, "rider axis 2");

    // ODE measures these angles from the pose in which the joint was set up, so zero means that
    // the bodies stood at rest when the joints were made.
    for (int k : {bike_joint_front_axle, bike_joint_rear_axle, bike_joint_steering,
                  bike_joint_swingarm_pivot})
        EXPECT_NEAR(dJointGetHingeAngle(j[k]), 0, 1e-12) << k;
    EXPECT_NEAR(dJointGetSliderPosition(j[bike_joint_fork_slide]), 0, 1e-12);
    EXPECT_NEAR(dJointGetHinge2Angle1(j[bike_joint_rider]), 0, 1e-12);

    // Steering stops at 45 degrees to either side.
    EXPECT_NEAR(dJointGetHingeParam(j[bike_joint_steering], dParamLoStop), -M_PI / 4, 1e-15);
    EXPECT_NEAR(dJointGetHingeParam(j[bike_joint_steering], dParamHiStop), M_PI / 4, 1e-15);
    EXPECT_NEAR(dJointGetSliderParam(j[bike_joint_fork_slide], dParamLoStop), -1, 1e-15);
    // The wider tolerance leaves room for -0.55 having been held as a float, which is off by about
    // 1e-8.
    EXPECT_NEAR(dJointGetHingeParam(j[bike_joint_swingarm_pivot], dParamLoStop), -0.55, 1e-7);
    // Equal low and high stops leave the first rider axis no travel.
    EXPECT_EQ(dJointGetHinge2Param(j[bike_joint_rider], dParamLoStop), 0);
    EXPECT_EQ(dJointGetHinge2Param(j[bike_joint_rider], dParamHiStop), 0);

    // The joints' bodies in the orders the rest of the bike relies on.
    EXPECT_EQ(dJointGetBody(j[bike_joint_rider], 0), b->bodies[bike_body_rider]);
    EXPECT_EQ(dJointGetBody(j[bike_joint_rider], 1), b->bodies[bike_body_frame]);
    EXPECT_EQ(dJointGetBody(j[bike_joint_fork_slide], 0), b->bodies[bike_body_fork_upper]);
    EXPECT_EQ(dJointGetBody(j[bike_joint_front_axle], 1), b->bodies[bike_body_front_wheel]);
    // The wheel record must refer to the very body that the axle joint holds.
    EXPECT_EQ(b->front_wheel.body, b->bodies[bike_body_front_wheel]);
    EXPECT_FLOAT_EQ(b->rear_wheel.rim_radius, 0.75f);
}

TEST_F(BikeTest, OneStepWithoutGravityMovesNothing)
{
    bike_ptr b = bike_make();
    // With gravity off, what could still move a body is a joint correcting its own error, so this
    // shows that the joints fit the rest positions.
    dWorldSetGravity(physics_world, 0, 0, 0);
    std::array<vec, bike_body_count> before;
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* p = dBodyGetPosition(b->bodies[k]);
        // Copies the numbers, because the pointer from dBodyGetPosition follows the body and would
        // show the new position after the step.
        before[size_t(k)] = {p[0], p[1], p[2]};
    }
    dWorldStep(physics_world, physics_step_length);
    for (int k = 0; k < bike_body_count; ++k)
        expect_near3(dBodyGetPosition(b->bodies[k]), before[size_t(k)], 1e-9, "body");
}

TEST_F(BikeTest, RestPoseReseatsAMovedDetachedRider)
{
    bike_ptr b = bike_make();
    // Attaching to no bodies takes the joint out of the simulation, so the reset has to attach it
    // again as well as move the rider.
    dJointAttach(b->joints[bike_joint_rider], nullptr, nullptr);
    dBodyID rider = b->bodies[bike_body_rider];
    const dReal* p = dBodyGetPosition(rider);
    dBodySetPosition(rider, p[0] + 1, p[1], p[2]);
    // Gives the countdown, gear and gate times values other than zero, so the checks for zero
    // below prove that the reset cleared them.
    b->crash_countdown = 300;
    b->gear = 3;
    bike_set_gate_time(b.get(), 2, 100);
    bike_reset_pose(b.get());

    dVector3 v;
    dJointGetHinge2Anchor(b->joints[bike_joint_rider], v);
    expect_near3(v, {0, 4.5, -50}, 1e-9, "rider anchor");
    // The x coordinate must return from 1 to 0.
    expect_near3(dBodyGetPosition(rider), {0, 4.5, 4.12}, 1e-6, "rider");
    EXPECT_EQ(dJointGetBody(b->joints[bike_joint_rider], 0), rider);
    EXPECT_EQ(b->crash_countdown, 0);
    EXPECT_EQ(b->gear, 0);
    EXPECT_EQ(b->gate_ticks.count, 0);
    EXPECT_NEAR(dJointGetHinge2Angle1(b->joints[bike_joint_rider]), 0, 1e-12);
}

TEST_F(BikeTest, RotateAfterResetGivesEveryBodyTheSameOrientation)
{
    bike_ptr b = bike_make();
    bike_reset_pose(b.get());
    // The turn is 0.75 radians about the vertical axis. The reset before it gives all the bodies a
    // common starting orientation.
    bike_rotate(b.get(), 0, 1, 0, 0.75);
    bike_translate(b.get(), 100, 5, 200);
    const dReal* r0 = dBodyGetRotation(b->bodies[0]);
    // Compared exactly, without a tolerance: bodies given the same turn from the same start must
    // agree to the last bit.
    for (dBodyID body : b->bodies)
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(dBodyGetRotation(body)[k], r0[k]);
    // Rotation about the origin then the offset: the frame's rest point moved.
    dMatrix3 r;
    dRFromAxisAndAngle(r, 0, 1, 0, 0.75);
    const bike_vec3& f = b->info.frame_position;
    dVector3 want;
    dReal fp[3] = {f[0], f[1], f[2]};
    // The expected point is the rest position turned about the origin, with the offset added
    // after. Translating first would have turned the offset as well.
    dMultiply0_331(want, r, fp);
    expect_near3(dBodyGetPosition(b->bodies[bike_body_frame]),
                 {want[0] + 100, want[1] + 5, want[2] + 200}, 1e-9, "frame");
}

TEST_F(BikeTest, DisabledBodiesStayThroughAStep)
{
    bike_ptr b = bike_make();
    bike_disable_bodies(b.get());
    // Gravity is on here, so only the disabled state keeps the frame at its rest height.
    dWorldStep(physics_world, physics_step_length);
    expect_near3(dBodyGetPosition(b->bodies[bike_body_frame]), {0, 1.98, 3.6}, 1e-6, "frame");
    bike_enable_bodies(b.get());
    dWorldStep(physics_world, physics_step_length);
    // The same step with the bodies enabled must drop the frame by more than 1e-4 ft, which shows
    // that the first half of the test had a force to resist.
    EXPECT_LT(dBodyGetPosition(b->bodies[bike_body_frame])[1], 1.98 - 1e-4);
}

TEST_F(BikeTest, ExtrapolationMovesFromTheLastStateAndLiftsOutOfTheGround)
{
    bike_ptr b = bike_make();
    bike_translate(b.get(), 500, 0, 500);  // rear wheel bottom at 1.04 - 0.75 ft
    // These stored positions are the base that bike_extrapolate starts from, so they must be
    // filled in before the first call.
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* p = dBodyGetPosition(b->bodies[k]);
        b->previous_positions[size_t(k)] = {float(p[0]), float(p[1]), float(p[2])};
    }
    dBodySetLinearVel(b->bodies[bike_body_frame], 12.8, 0, 0);
    // 12.8 ft/s for 10 ticks gives 1 ft, so a tick counts as 1/128 s.
    bike_extrapolate(b.get(), 10);  // ground at -20: no lift
    expect_near3(dBodyGetPosition(b->bodies[bike_body_frame]), {501, 1.98, 503.6}, 1e-5, "frame");
    bike_extrapolate(b.get(), 20);  // from the stored state, not from the last call
    // Had the second call continued from the first one's result, x would be 503.
    expect_near3(dBodyGetPosition(b->bodies[bike_body_frame]), {502, 1.98, 503.6}, 1e-5, "frame");

    bike_fixture_terrain(ground, 1024, 1);  // the test point 0.29 ft is 0.71 ft under
    bike_extrapolate(b.get(), 10);
    // The lift is 1 - 0.29 = 0.71 ft, which puts the frame at a height of 2.69.
    expect_near3(dBodyGetPosition(b->bodies[bike_body_frame]), {501, 1.98 + 0.71, 503.6}, 1e-5,
                 "lifted frame");
    // Extrapolation changes positions only; the velocity must survive it.
    EXPECT_DOUBLE_EQ(dBodyGetLinearVel(b->bodies[bike_body_frame])[0], 12.8);
}

TEST_F(BikeTest, NumberIsCutToSevenAndNullIsEmpty)
{
    // Eight characters go in and the last one is dropped.
    bike_ptr b = bike_make("crf250(2009)", "12345678");
    EXPECT_STREQ(bike_get_number(b.get()), "1234567");
    // A null number must be accepted and read back as an empty string, not as null.
    bike_ptr none = bike_make("crf250(2009)", nullptr);
    EXPECT_STREQ(bike_get_number(none.get()), "");
    EXPECT_NE(b->plate_texture, 0u);
}

TEST_F(BikeTest, ManyCreatesAndDestroysGiveBackTheirTextureMemory)
{
    // One bike is made and destroyed before the baseline is read, so textures that are loaded once
    // and kept don't count as growth. release() hands over the pointer, so the bike isn't
    // destroyed a second time by bike_ptr.
    bike_destroy(bike_make().release());
    long long after_first = texture_memory;
    for (int k = 0; k < 200; ++k) {
        // The numbers run from 0 to 199, so no two bikes share a plate text. Each bike is
        // destroyed at the end of its pass, before the next is made.
        bike_ptr b = bike_make("crf250(2009)", std::to_string(k).c_str());
        ASSERT_NE(b->plate_texture, 0u);
    }
    // An exact match is needed: a single plate texture left behind by any of the 200 bikes would
    // show.
    EXPECT_EQ(texture_memory, after_first);
}

}  // namespace
