// The bike step's parts on posed bikes: when the rider is thrown and how he
// is seated again, the steering's examples, the drivetrain's gearing,
// shifting and antilock, and the stabiliser's turn on the spot.
#include "bike/collision/bike_collide.h"
#include "bike/physics/bike_engine.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_stabiliser.h"
#include "bike/physics/bike_steering.h"
#include "bike/physics/bike_step.h"
#include "bike/rider/rider_pose.h"
#include "track/objects/objgrid.h"
#include "track/objects/shape.h"
#include "track/objects/timing.h"

#include "bike/bike_fixture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Checks the bike's physics parts on bikes that the tests pose by hand. A test makes a bike,
// writes velocities, rotations, wheel contacts or controls straight into it, calls one part or the
// whole bike_step, and reads back the countdown, joint parameters, or the force and torque ODE has
// gathered on a body. Those sums stay until the world steps, so they can be compared with
// formulas. Many limits are pinned from both sides, with one value just under and one just over.
// One-step joints go into the shared contact_group.
constexpr double pi = 3.14159265358979323846;

// Giving the bodies one common velocity leaves the rider at rest relative to the frame, so a case
// can load the bike without tripping the rider-against-frame limit.
void all_bodies_moving(bike* b, double vx, double vy, double vz)
{
    for (dBodyID body : b->bodies)
        dBodySetLinearVel(body, vx, vy, vz);
}

// One sphere of radius 1 at the body's centre.
shape* ball_shape(BikeTest& t, const char* name)
{
    // The file is written first because shape_copy reads it back by name; the "@" in front of the
    // name selects the file just written. The tests free a statue made this way themselves and
    // leave a rider or frame shape with its bike.
    t.user_file(name, "1\n0 0 0 1 0.5 20000 2000\n");
    return shape_copy(("@" + std::string(name)).c_str());
}

race_clock_view at_clock(int clock)
{
    // Only the clock is set; the other fields of the view keep their defaults.
    race_clock_view v;
    v.race_clock = clock;
    return v;
}

// act poses the bike and runs the check under test, either a whole step or one collision call.
// crashed says whether the countdown must be running afterwards.
struct crash_case {
    const char* name;
    std::function<void(BikeTest&, bike*)> act;
    int crashed;
};

TEST_F(BikeTest, CrashThresholds)
{
    const crash_case cases[] = {
        {"rider against frame 30.9 ft/s",
         [](BikeTest&, bike* b) {
             // Only the rider moves, so his speed relative to the frame is the full 30.9 ft/s.
             // With the next case this puts the limit between 30.9 and 31.1.
             dBodySetLinearVel(b->bodies[bike_body_rider], 0, 0, 30.9);
             bike_step(b, at_clock(5));
         },
         0},
        {"rider against frame 31.1 ft/s",
         [](BikeTest&, bike* b) {
             dBodySetLinearVel(b->bodies[bike_body_rider], 0, 0, 31.1);
             bike_step(b, at_clock(5));
         },
         1},
        {"felt acceleration just under 43 g",
         [](BikeTest&, bike* b) {
             // Rider and frame move together here, so a crash can only come from the change of
             // speed, not from the rider leaving the frame.
             all_bodies_moving(b, 0, 0, 42.98);
             bike_step(b, at_clock(5));
         },
         0},
        {"felt acceleration just over 43 g",
         [](BikeTest&, bike* b) {
             all_bodies_moving(b, 0, 0, 43.0);
             bike_step(b, at_clock(5));
         },
         1},
        {"rider upside down on the ground at 4 ft/s",
         [](BikeTest& t, bike* b) {
             b->rider_shape = ball_shape(t, "r.shp");
             dMatrix3 r;
             // Half a turn about z points the rider's up axis down. The ball has radius 1 and its
             // centre is 0.9 above the ground, so it sinks in by 0.1 and touches.
             dRFromAxisAndAngle(r, 0, 0, 1, pi);
             dBodySetRotation(b->bodies[bike_body_rider], r);
             dBodySetPosition(b->bodies[bike_body_rider], 500, t.ground.min_height + 0.9, 500);
             dBodySetLinearVel(b->bodies[bike_body_rider], 4, 0, 0);
             // The collision call alone must start the crash or not; no bike_step runs in this
             // case.
             bike_collide_terrain(b);
         },
         0},
        {"rider upside down on the ground at 6 ft/s",
         [](BikeTest& t, bike* b) {
             b->rider_shape = ball_shape(t, "r.shp");
             dMatrix3 r;
             dRFromAxisAndAngle(r, 0, 0, 1, pi);
             dBodySetRotation(b->bodies[bike_body_rider], r);
             dBodySetPosition(b->bodies[bike_body_rider], 500, t.ground.min_height + 0.9, 500);
             dBodySetLinearVel(b->bodies[bike_body_rider], 6, 0, 0);
             bike_collide_terrain(b);
         },
         1},
        {"rider upright on the ground at 6 ft/s",
         [](BikeTest& t, bike* b) {
             // Same height and speed as the crashing case above, but without the half turn: at 6
             // ft/s it is the rider's attitude that decides.
             b->rider_shape = ball_shape(t, "r.shp");
             dBodySetPosition(b->bodies[bike_body_rider], 500, t.ground.min_height + 0.9, 500);
             dBodySetLinearVel(b->bodies[bike_body_rider], 6, 0, 0);
             bike_collide_terrain(b);
         },
         0},
        {"rider against a statue at 19.9 ft/s",
         [](BikeTest& t, bike* b) {
             b->rider_shape = ball_shape(t, "r.shp");
             shape* statue = ball_shape(t, "s.shp");
             const dReal* p = dBodyGetPosition(b->bodies[bike_body_rider]);
             // Two balls of radius 1 with centres 1.5 apart overlap by 0.5. The offset lies along
             // x, as does the velocity set below, so the whole speed counts as closing speed.
             std::array<float, 3> at = {float(p[0]) + 1.5f, float(p[1]), float(p[2])};
             std::array<float, 9> r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
             dBodySetLinearVel(b->bodies[bike_body_rider], 19.9, 0, 0);
             // The return value proves that the shapes touched; without it, a miss would look the
             // same as a hit too slow to crash.
             EXPECT_EQ(bike_collide_object(b, *statue, nullptr, at, r), 1);
             shape_free(statue);
         },
         0},
        {"rider against a statue at 20.1 ft/s",
         [](BikeTest& t, bike* b) {
             b->rider_shape = ball_shape(t, "r.shp");
             shape* statue = ball_shape(t, "s.shp");
             const dReal* p = dBodyGetPosition(b->bodies[bike_body_rider]);
             std::array<float, 3> at = {float(p[0]) + 1.5f, float(p[1]), float(p[2])};
             std::array<float, 9> r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
             dBodySetLinearVel(b->bodies[bike_body_rider], 20.1, 0, 0);
             EXPECT_EQ(bike_collide_object(b, *statue, nullptr, at, r), 1);
             shape_free(statue);
         },
         1},
    };
    for (const crash_case& c : cases) {
        // Each case gets a new bike, since a crash changes the joints and the countdown and would
        // leak into the next case.
        bike_ptr b = bike_make();
        bike_translate(b.get(), 500, 20, 500);  // in the air unless a case puts it down
        c.act(*this, b.get());
        EXPECT_EQ(b->crash_countdown > 0, c.crashed == 1) << c.name;
        if (c.crashed) {
            EXPECT_EQ(b->crash_countdown, bike_crash_steps) << c.name;
            // ODE returns null for a joint that is attached to nothing, so this shows the rider
            // was let go and not just that the countdown was set.
            EXPECT_EQ(dJointGetBody(b->joints[bike_joint_rider], 0), nullptr) << c.name;
        }
    }
}

TEST_F(BikeTest, ASecondHitLeavesTheCountdownAlone)
{
    bike_ptr b = bike_make();
    b->rider_shape = ball_shape(*this, "r.shp");
    bike_start_crash(b.get());
    // A value set by hand partway through the crash, so that a restart of the countdown would
    // show.
    b->crash_countdown = 300;
    shape* statue = ball_shape(*this, "s.shp");
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_rider]);
    std::array<float, 3> at = {float(p[0]) + 1.5f, float(p[1]), float(p[2])};
    std::array<float, 9> r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // 40 ft/s is about twice the speed that throws a seated rider against a statue, so only the
    // crash already running can keep the countdown from being set again.
    dBodySetLinearVel(b->bodies[bike_body_rider], 40, 0, 0);
    bike_collide_object(b.get(), *statue, nullptr, at, r);
    EXPECT_EQ(b->crash_countdown, 300);
    shape_free(statue);
}

TEST_F(BikeTest, CountdownWaitsWhileTheRiderMoves)
{
    bike_ptr b = bike_make();
    bike_translate(b.get(), 500, 20, 500);
    bike_start_crash(b.get());
    for (int n = 0; n < 50; ++n) {
        // The speed is set again before each step so that nothing done in the previous step can
        // slow the rider below the limit. At 2.5 ft/s the countdown must hold at its start value.
        dBodySetLinearVel(b->bodies[bike_body_rider], 0, 0, 2.5);
        bike_step(b.get(), at_clock(n));
        ASSERT_EQ(b->crash_countdown, bike_crash_steps) << n;
    }
    // Below the limit, which lies between 1.9 and 2.5, a single step takes exactly one off the
    // countdown.
    dBodySetLinearVel(b->bodies[bike_body_rider], 0, 0, 1.9);
    bike_step(b.get(), at_clock(50));
    EXPECT_EQ(b->crash_countdown, bike_crash_steps - 1);
}

TEST_F(BikeTest, RopesShrinkAndTheRiderIsSeatedAgain)
{
    // The length falls in a straight line from 5 at a count of 512 to 0 at 128 and stays 0 below
    // that. At 200 it is (200 - 128) / 384 * 5 = 0.9375.
    EXPECT_FLOAT_EQ(bike_crash_rope_length(512), 5);
    EXPECT_FLOAT_EQ(bike_crash_rope_length(200), 0.9375f);
    EXPECT_FLOAT_EQ(bike_crash_rope_length(128), 0);
    EXPECT_FLOAT_EQ(bike_crash_rope_length(3), 0);

    bike_ptr b = bike_make();
    // The bike is turned and moved away from where it was made, so a seat worked out in world axes
    // or at the origin would fail the checks below.
    bike_rotate(b.get(), 0, 1, 0, 0.7);
    bike_translate(b.get(), 400, 30, 300);
    bike_start_crash(b.get());
    dBodyID rider = b->bodies[bike_body_rider];
    // The rider is put off his seat and given an unrelated rotation; seating him has to replace
    // both.
    dBodySetPosition(rider, 405, 28, 301);
    dMatrix3 r;
    dRFromAxisAndAngle(r, 1, 2, 3, 1.1);
    dBodySetRotation(rider, r);
    // One count is left, so the next step brings it to 0 and has to seat the rider in that same
    // step.
    b->crash_countdown = 1;
    bike_step(b.get(), at_clock(900));
    ASSERT_EQ(b->crash_countdown, 0);

    dBodyID frame = b->bodies[bike_body_frame];
    const bike_info& i = b->info;
    dVector3 seat;
    // The info positions share one model space. Subtracting the frame's own position gives the
    // seat relative to the frame body, which ODE then turns and moves into the world.
    dBodyGetRelPointPos(frame, 0, double(i.rider_position[1]) - i.frame_position[1],
                        double(i.rider_position[2]) - i.frame_position[2], seat);
    // Compared exactly, not within a tolerance: the rider has to land on the very numbers ODE
    // gives for this point.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(dBodyGetPosition(rider)[k], seat[k]);
    // A dMatrix3 is stored as three rows of four numbers, so twelve are compared.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(dBodyGetRotation(rider)[k], dBodyGetRotation(frame)[k]);
    EXPECT_EQ(dJointGetBody(b->joints[bike_joint_rider], 0), rider);
    dVector3 anchor, local;
    // Attaching a joint again does not by itself bring its anchor back to the right place on a
    // bike that has moved. The anchor is read in the world and turned back into frame axes, where
    // it must sit at height 4.5 and z -50 of the model space.
    dJointGetHinge2Anchor(b->joints[bike_joint_rider], anchor);
    dBodyGetPosRelPoint(frame, anchor[0], anchor[1], anchor[2], local);
    EXPECT_NEAR(local[0], 0, 1e-9);
    EXPECT_NEAR(local[1], 4.5 - double(i.frame_position[1]), 1e-9);
    EXPECT_NEAR(local[2], -50 - double(i.frame_position[2]), 1e-9);
}

TEST_F(BikeTest, ForkAndShockForces)
{
    bike_ptr b = bike_make();
    float oil = b->fork_oil_level;
    // The air spring at full travel: the gap shrinks from 1 + oil to oil, and the force grows with
    // the ratio of the two. At other positions p the remaining gap is 1 + oil + p.
    float air = 82.46169f * ((1 + oil) / oil - 1);
    struct force_case {
        // p is the travel, 0 when extended and negative when pressed in; r is its rate, negative
        // while closing; want is the resulting push.
        float p, r, want;
    };
    // An extended fork gives nothing at any tested rate. Closing at 2 adds 2 * 60 of damping and
    // opening at 2 takes off 2 * 30. At 1/64 of travel only half the spring and air force is
    // given, so the force does not jump in at first contact.
    const force_case fork[] = {
        {0, 0, 0},
        {0, -5, 0},
        {-1, 0, (b->fork_preload + 1) * b->fork_spring + air},
        {-0.5f, -2, (b->fork_preload + 0.5f) * b->fork_spring + 2 * 60 +
                        82.46169f * ((1 + oil) / (1 + oil - 0.5f) - 1)},
        {-0.5f, 2, (b->fork_preload + 0.5f) * b->fork_spring - 2 * 30 +
                       82.46169f * ((1 + oil) / (1 + oil - 0.5f) - 1)},
        {-1.0f / 64, 0, 0.5f * ((b->fork_preload + 1.0f / 64) * b->fork_spring +
                                82.46169f * ((1 + oil) / (1 + oil - 1.0f / 64) - 1))},
    };
    for (force_case c : fork)
        EXPECT_NEAR(bike_fork_force(b.get(), c.p, c.r), c.want, 1e-2) << c.p << " " << c.r;
    // A lower oil level leaves a smaller air gap: a harder push at the bottom.
    float full_oil = bike_fork_force(b.get(), -1, 0);
    bike_set_fork(b.get(), 1, 1, 0.5f, 0.5f, 1);
    EXPECT_GT(bike_fork_force(b.get(), -1, 0), full_oil);

    float q0 = b->info.shock_rate_start;
    // The shock is tested at full angle, -0.55, and at half of it. The spring term carries q0 once
    // more as leverage, and damping carries it twice: once to turn the arm's rate into the shock's
    // and once to turn force back into torque. Closing uses 800 and opening 600.
    const force_case shock[] = {
        {0, 3, 0},
        {-0.55f, 0, (q0 + b->shock_preload) * b->shock_spring * q0},
        {-0.275f, -1, (q0 * 0.5f + b->shock_preload) * b->shock_spring * q0 + 800 * q0 * q0},
        {-0.275f, 1, (q0 * 0.5f + b->shock_preload) * b->shock_spring * q0 - 600 * q0 * q0},
    };
    for (force_case c : shock)
        EXPECT_NEAR(bike_shock_torque(b.get(), c.p, c.r), c.want, 1e-2) << c.p << " " << c.r;
}

TEST_F(BikeTest, FeedbackCompensationFromClockTwoWhileRiding)
{
    bike_ptr b = bike_make();
    // Feedback is written by hand, as if ODE had reported it from a step. The two forces add up to
    // 10 - 4 = 6, so the frame must get -6.
    b->joint_feedback[bike_joint_steering].f1[1] = 10;
    b->joint_feedback[bike_joint_steering].f2[1] = -4;
    dBodyID frame = b->bodies[bike_body_frame];
    // At clock 1 nothing may be added; clock 2 is the first that compensates.
    bike_compensate_feedback(b.get(), 1);
    EXPECT_EQ(dBodyGetForce(frame)[1], 0);
    bike_compensate_feedback(b.get(), 2);
    EXPECT_NEAR(dBodyGetForce(frame)[1], -6, 1e-12);
    const bike_info& i = b->info;
    // r1 x f1 + r2 x f2 about the frame, x components: -z * fy.
    double r1z = double(i.fork_upper_position[2]) - i.frame_position[2];
    EXPECT_NEAR(dBodyGetTorque(frame)[0], r1z * 10, 1e-9);
    // The force from the call above would still be there, since ODE keeps adding until the world
    // steps; it is cleared so that the crashed call can be read alone.
    dBodySetForce(frame, 0, 0, 0);
    b->crash_countdown = 10;
    bike_compensate_feedback(b.get(), 20);
    EXPECT_EQ(dBodyGetForce(frame)[1], 0);
}

TEST_F(BikeTest, StandstillHelpHoldsABikeOnBothWheels)
{
    struct hold_case {
        const char* name;
        float front_depth, rear_depth;
        float brake_fmax;
        int foot_down;
    };
    // With both wheels down the rear axle is held at 250. With only the front wheel down the foot
    // still goes out, but the axle stays free.
    const hold_case cases[] = {
        {"both wheels down", 0.1f, 0.1f, 250, 1},
        {"front wheel only", 0.1f, 0, 0, 1},
    };
    for (const hold_case& c : cases) {
        bike_ptr b = bike_make();
        bike_translate(b.get(), 500, 0, 500);
        bike_set_dab_when_stopped(b.get(), 1);
        // A depth above zero is what marks a wheel as touching, so contact can be set without
        // running a collision.
        b->front_wheel.contact.depth = c.front_depth;
        b->rear_wheel.contact.depth = c.rear_depth;
        bike_step(b.get(), at_clock(5));
        EXPECT_EQ(dJointGetHingeParam(b->joints[bike_joint_rear_axle], dParamFMax), c.brake_fmax)
            << c.name;
        EXPECT_EQ(b->front_brake, 0) << c.name;  // the controls come back as they were
        EXPECT_EQ(b->dab, 0) << c.name;
        // The blend is the lasting trace of the foot: dab itself is back at 0 after the step, but
        // the blend has already begun to rise.
        EXPECT_EQ(b->dab_blend > 0, c.foot_down == 1) << c.name;
    }
}

TEST_F(BikeTest, BackingUpWhileCrashedStillPushesAndTurns)
{
    bike_ptr b = bike_make();
    bike_translate(b.get(), 500, 20, 500);
    bike_start_crash(b.get());
    b->back_up = 1;  // set before the crash: the setter would refuse it now
    b->steer = 1;
    bike_step(b.get(), at_clock(32));
    EXPECT_EQ(b->dab, 0);
    // The push is toward +z, which is backward for a bike that has not been turned.
    EXPECT_GT(dBodyGetForce(b->bodies[bike_body_frame])[2], 1000);
    dJointID motor = nullptr;
    dBodyID frame = b->bodies[bike_body_frame];
    // The bike keeps no handle to this motor, so it is looked up by its type among the frame's
    // joints.
    for (int k = 0; k < dBodyGetNumJoints(frame); ++k)
        if (dJointGetType(dBodyGetJoint(frame, k)) == dJointTypeAMotor)
            motor = dBodyGetJoint(frame, k);
    ASSERT_NE(motor, nullptr);
    EXPECT_NEAR(dJointGetAMotorParam(motor, dParamVel), -pi / 4, 1e-9);
}

TEST_F(BikeTest, SteeringExamples)
{
    bike_ptr b = bike_make();
    bike_translate(b.get(), 500, 20, 500);
    const bike_info& i = b->info;
    // The steering axis, from the lower to the upper fork point. Turning the fork by 0.1 rad about
    // it gives a pure steering angle, and dividing by the length l gives the unit axis for the
    // expected torque, -75 * 0.1 = -7.5.
    double u[3] = {0, double(i.fork_upper_position[1]) - i.fork_lower_position[1],
                   double(i.fork_upper_position[2]) - i.fork_lower_position[2]};
    double l = std::hypot(u[1], u[2]);
    dMatrix3 r;
    dRFromAxisAndAngle(r, 0, u[1], u[2], 0.1);
    dBodySetRotation(b->bodies[bike_body_fork_upper], r);

    // In the air: the bars are pulled straight at -75 per radian.
    bike_step_steering(b.get());
    const dReal* t = dBodyGetTorque(b->bodies[bike_body_front_wheel]);
    EXPECT_NEAR(t[1], -7.5 * u[1] / l, 1e-3);
    EXPECT_NEAR(t[2], -7.5 * u[2] / l, 1e-3);
    EXPECT_EQ(b->landing_factor, b->landing_damping_factor);

    // The servo works on the difference between the wanted and the present angle, so the cases are
    // offsets from the angle measured here. An error of 0.02 rad gives exactly nothing, and the
    // output takes the sign of the error.
    double a = dJointGetHingeAngle(b->joints[bike_joint_steering]);
    EXPECT_EQ(bike_steer_servo(b.get(), float(a + 0.02)), 0);
    EXPECT_FLOAT_EQ(bike_steer_servo(b.get(), float(a + 0.25)), 2.0f / 3);
    EXPECT_FLOAT_EQ(bike_steer_servo(b.get(), float(a - 0.25)), -2.0f / 3);
    EXPECT_EQ(bike_steer_angle(b.get()), 0);  // standing still

    struct lean_rate_case {
        float lean, wanted, damping, rate;
    };
    // More damping lowers the top lean rate: 1.5 at 40, 1.25 at 60 and 1 at 100. The last case is
    // only 1/32 rad short of the wanted lean and gets 0.625, half the top rate at 60, so the bike
    // eases into its lean.
    for (lean_rate_case c : {lean_rate_case{0, -0.785f, 60, -1.25f}, {0, 0.785f, 40, 1.5f},
                             {0, 0.785f, 100, 1}, {0.5f, 0.5f + 0.03125f, 60, 0.625f}})
        EXPECT_NEAR(bike_arcade_lean_rate(c.lean, c.wanted, c.damping), c.rate, 1e-5)
            << c.lean << " " << c.damping;

    // Grip falls evenly with lean to either side: 1 - 0.375 * (pi/8) / (pi/4) = 0.8125. It reaches
    // 0.625 at pi/4 and stays there for larger angles such as 1.2.
    EXPECT_FLOAT_EQ(bike_arcade_grip(float(pi / 8)), 0.8125f);
    EXPECT_FLOAT_EQ(bike_arcade_grip(float(-pi / 4)), 0.625f);
    EXPECT_FLOAT_EQ(bike_arcade_grip(1.2f), 0.625f);
}

TEST_F(BikeTest, SteeringDampingLeavesTheAxleFree)
{
    bike_ptr b = bike_make();
    // The spin of 30 about x is the wheel rolling on its axle. Damping it would brake the bike, so
    // only the y and z parts may be resisted.
    dBodySetAngularVel(b->bodies[bike_body_front_wheel], 30, 0.5, -0.2);
    bike_step_steering_damping(b.get());
    const dReal* t = dBodyGetTorque(b->bodies[bike_body_front_wheel]);
    EXPECT_EQ(t[0], 0);
    EXPECT_NEAR(t[1], -45 * 0.5, 1e-9);
    EXPECT_NEAR(t[2], 45 * 0.2, 1e-9);
    // The frame gets the opposite torque, so the pair adds no turning to the bike as a whole.
    EXPECT_NEAR(dBodyGetTorque(b->bodies[bike_body_frame])[1], 45 * 0.5, 1e-9);
}

TEST_F(BikeTest, TotalRatiosAndTorqueTable)
{
    bike_ptr b = bike_make();
    const float want[5] = {26.621f, 21.740f, 18.013f, 15.247f, 12.941f};
    for (int g = 0; g < 5; ++g) {
        b->gear = g;
        EXPECT_NEAR(bike_total_ratio(b.get()), want[g], 0.001) << g;
    }
    struct torque_case {
        float rpm, throttle, torque;
    };
    // At closed throttle 0 and 249 RPM give the same torque and 250 gives another, so the table is
    // read in steps and not blended. Above its end the last entry holds, -11 at both 24250 and
    // 1e9, and a negative speed reads entry 0.
    const torque_case cases[] = {{0, 0, 2},      {249, 0, 2},     {250, 0, 1},   {1000, 0, 0},
                                 {8500, 1, 20.39f}, {24250, 1, -11}, {1e9f, 1, -11}, {-50, 1, 5}};
    for (torque_case c : cases) {
        // The cases are in RPM but the bike stores radians per second; the divisor is 60 / (2 pi).
        b->engine_speed = c.rpm / 9.549296585513721f;
        b->throttle = c.throttle;
        EXPECT_FLOAT_EQ(bike_engine_torque(b.get()), c.torque) << c.rpm;
    }
    // NaN fails every ordinary comparison, so a plain range check could let it through to the
    // table index. It has to end at entry 0.
    b->engine_speed = NAN;
    EXPECT_FLOAT_EQ(bike_engine_torque(b.get()), 5);  // table entry 0 at full throttle
}

TEST_F(BikeTest, AutomaticShiftingAndAntilock)
{
    bike_ptr b = bike_make();
    bike_set_auto_shift(b.get(), 1);
    bike_set_rear_brake_option(b.get(), 1);
    dMatrix3 r;
    dRFromAxisAndAngle(r, 1, 0, 0, -0.1);  // the rear suspension loaded
    // Arm and wheel get the same rotation, so the axle between them stays straight while the
    // suspension angle changes.
    dBodySetRotation(b->bodies[bike_body_swingarm], r);
    dBodySetRotation(b->bodies[bike_body_rear_wheel], r);
    // Sets the wheel's spin relative to the swingarm. The sign ODE gives the hinge rate depends on
    // how the joint was set up, so the spin is reversed if it reads negative.
    auto spin = [&](double rate) {
        const dReal* w = dBodyGetAngularVel(b->bodies[bike_body_swingarm]);
        dBodySetAngularVel(b->bodies[bike_body_rear_wheel], w[0] + rate, w[1], w[2]);
        if (dJointGetHingeAngleRate(b->joints[bike_joint_rear_axle]) < 0)
            dBodySetAngularVel(b->bodies[bike_body_rear_wheel], w[0] - rate, w[1], w[2]);
    };
    spin(80);  // 80 rad/s at the wheel: 20300 RPM in first, 16600 in second
    // Clock 33 must not shift although the engine is turning fast enough; 64, a multiple of 32,
    // may. The later shifting calls keep to multiples of 32 for this reason.
    bike_step_engine(b.get(), 33);
    EXPECT_EQ(b->gear, 0);
    bike_step_engine(b.get(), 64);
    EXPECT_EQ(b->gear, 1);

    // From here the rear wheel touches the ground, so the slip at the contact point matters: 2.1
    // ft/s holds the shift back and 1.9 lets it through.
    b->rear_wheel.contact.depth = 0.1f;
    b->rear_wheel.contact.point_velocity = {0, 0, 2.1f};
    bike_step_engine(b.get(), 96);
    EXPECT_EQ(b->gear, 1);  // spinning on the ground: wait
    b->rear_wheel.contact.point_velocity = {0, 0, 1.9f};
    bike_step_engine(b.get(), 128);
    EXPECT_EQ(b->gear, 2);

    // Gears count from 0, so 4 is the fifth and last.
    b->gear = 4;
    spin(200);
    bike_step_engine(b.get(), 160);
    EXPECT_EQ(b->gear, 4);  // no sixth gear

    // About 124 RPM in fifth, far too slow for it, yet one check drops a single gear and not
    // straight to first.
    spin(1);
    bike_step_engine(b.get(), 192);
    EXPECT_EQ(b->gear, 3);

    b->front_brake = b->rear_brake = 1;
    b->front_wheel.contact.depth = 0.1f;
    b->front_wheel.contact.point_velocity = {0, 0, 2.1f};
    b->rear_wheel.contact.point_velocity = {0, 0, 2.1f};
    // With full brakes and both contact points sliding at 2.1 ft/s, antilock lets both axles go;
    // at 1.9 the full 250 comes back. Clock 1 shows that braking is not tied to the shifting
    // clock.
    bike_step_engine(b.get(), 1);
    EXPECT_EQ(dJointGetHingeParam(b->joints[bike_joint_front_axle], dParamFMax), 0);
    EXPECT_EQ(dJointGetHingeParam(b->joints[bike_joint_rear_axle], dParamFMax), 0);
    b->front_wheel.contact.point_velocity = {0, 0, 1.9f};
    b->rear_wheel.contact.point_velocity = {0, 0, 1.9f};
    bike_step_engine(b.get(), 1);
    EXPECT_EQ(dJointGetHingeParam(b->joints[bike_joint_front_axle], dParamFMax), 250);
    EXPECT_EQ(dJointGetHingeParam(b->joints[bike_joint_rear_axle], dParamFMax), 250);
    b->rear_wheel.contact.depth = 0;  // stoppie guard: front down, rear up
    bike_step_engine(b.get(), 1);
    EXPECT_EQ(dJointGetHingeParam(b->joints[bike_joint_front_axle], dParamFMax), 0);
}

// The one-step angular motor on the frame, or null.
dJointID frame_motor(const bike* b)
{
    dBodyID frame = b->bodies[bike_body_frame];
    // The search is by type, which works because the bike's own joints on the frame include no
    // angular motor; the tests that expect null depend on that.
    for (int k = 0; k < dBodyGetNumJoints(frame); ++k) {
        dJointID j = dBodyGetJoint(frame, k);
        if (dJointGetType(j) == dJointTypeAMotor)
            return j;
    }
    return nullptr;
}

// Gives the stabiliser a course of one gate to turn toward. The timing data is global, so it is
// cleared before and after each test, and the helper moves the gate to suit each bike.
struct BikeStabiliser : BikeTest {
    void SetUp() override
    {
        BikeTest::SetUp();
        timing = {};
        timing.gates.resize(1);
        timing.gate_count = 1;
        timing.lap_sequence = {0, 0};  // first lap, then the normal lap
        timing.first_lap_length = timing.normal_lap_length = 1;
    }
    void TearDown() override
    {
        timing = {};
        BikeTest::TearDown();
    }
    // A stopped bike leaning 0.5 rad on both wheels, foot down, its next
    // gate at `heading` radians from straight behind, 100 ft away.
    bike_ptr leaning_bike(double heading)
    {
        bike_ptr b = bike_make();
        bike_rotate(b.get(), 0, 0, 1, 0.5);
        bike_translate(b.get(), 500, 0, 500);
        bike_set_dab_when_stopped(b.get(), 1);
        // The foot is put down by hand because these tests call the stabiliser directly, without
        // the bike_step that would decide it.
        b->dab = 1;
        b->gates_passed = 1;
        b->front_wheel.contact.depth = b->rear_wheel.contact.depth = 0.1f;
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
        // Heading 0 puts the gate at +z, behind the bike, and pi puts it straight ahead. It is
        // placed relative to the frame after the bike was moved, and at the frame's height, so
        // only the direction matters.
        timing.gates[0].point[0] = float(p[0] + 100 * std::sin(heading));
        timing.gates[0].point[1] = float(p[1]);
        timing.gates[0].point[2] = float(p[2] + 100 * std::cos(heading));
        return b;
    }
};

TEST_F(BikeStabiliser, TurnsOnTheSpotTowardTheCourse)
{
    bike_ptr behind = leaning_bike(0);
    bike_step_stabiliser(behind.get());
    dJointID m = frame_motor(behind.get());
    ASSERT_NE(m, nullptr);
    // With the gate straight behind, turning either way is equally short, so only the size of the
    // speed is checked.
    EXPECT_NEAR(std::fabs(dJointGetAMotorParam(m, dParamVel)), pi / 2, 1e-6);
    EXPECT_NEAR(dJointGetAMotorParam(m, dParamFMax), 320 * behind->total_mass, 1e-3);
    // The wheels share the bike's weight upward: the frame is not lifted.
    double lift = dBodyGetForce(behind->bodies[bike_body_front_wheel])[1] +
                  dBodyGetForce(behind->bodies[bike_body_rear_wheel])[1];
    // 32 ft/s2 times the mass is the bike's weight, and each wheel takes half of it.
    EXPECT_NEAR(lift, 32 * behind->total_mass, 1e-3);
    EXPECT_NEAR(dBodyGetForce(behind->bodies[bike_body_front_wheel])[1], 16 * behind->total_mass,
                1e-3);
    EXPECT_GT(behind->dab_blend, 0);

    // Destroys the first bike's one-step motor, as the end of a step would. m points to a dead
    // joint until it is read again.
    dJointGroupEmpty(contact_group);
    // The gate is now 5 degrees off straight ahead. The motor's strength drops to 4 * tan(5
    // degrees), about 0.35 of the full value, and the wheels are no longer lifted.
    bike_ptr ahead = leaning_bike(pi - 5 * pi / 180);
    bike_step_stabiliser(ahead.get());
    m = frame_motor(ahead.get());
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(dJointGetAMotorParam(m, dParamFMax),
                4 * std::tan(5 * pi / 180) * 320 * ahead->total_mass, 0.05);
    EXPECT_EQ(dBodyGetForce(ahead->bodies[bike_body_front_wheel])[1], 0);

    dJointGroupEmpty(contact_group);
    bike_ptr finished = leaning_bike(0);
    finished->finished = 1;
    bike_step_stabiliser(finished.get());
    EXPECT_EQ(frame_motor(finished.get()), nullptr);  // only the roll help
}

TEST_F(BikeStabiliser, NothingWithoutTheFootDownAndOnlyTheBlendInACrash)
{
    // leaning_bike puts the foot down, so it is lifted again here to leave everything else ready
    // for a turn.
    bike_ptr b = leaning_bike(0);
    b->dab = 0;
    bike_step_stabiliser(b.get());
    EXPECT_EQ(frame_motor(b.get()), nullptr);
    EXPECT_EQ(b->dab_blend, 0);
    const dReal* f = dBodyGetForce(b->bodies[bike_body_frame]);
    EXPECT_EQ(f[0], 0);

    b->dab = 1;
    b->crash_countdown = 100;
    bike_step_stabiliser(b.get());
    EXPECT_EQ(frame_motor(b.get()), nullptr);
    // The blend was still 0, so one call during a crash raises it by 8/128 = 0.0625 while the
    // motor stays away.
    EXPECT_FLOAT_EQ(b->dab_blend, 8.0f / 128);
}

TEST_F(BikeTest, StatueInTwoCellsIsTestedOnce)
{
    objgrid_create();
    float field = ground.field_size;
    // This is 7/32 of the field's width. The cells one foot to either side are looked up and must
    // differ, or the test would not span two cells.
    float boundary = field * (0.125f + 3.0f / 32);  // between columns 0 and 1
    int c0 = objgrid_cell(boundary - 1, field), c1 = objgrid_cell(boundary + 1, field);
    ASSERT_NE(c0, c1);
    int row = objgrid_cell(500, field);
    // Cells are stored row by row. Statue 3 is listed in both columns and 5 only in the second, so
    // a plain join of the lists would give 3 twice.
    array_append(objgrid[size_t(row * objgrid_side + c0)], 3);
    array_append(objgrid[size_t(row * objgrid_side + c1)], 3);
    array_append(objgrid[size_t(row * objgrid_side + c1)], 5);
    std::vector<int> near;
    bike_statues_near(boundary, 500, field, near);
    EXPECT_EQ(near, (std::vector<int>{3, 5}));
    // 100 ft back only column 0 is in reach. The same vector is passed again, so this also shows
    // that old entries are dropped and not added to.
    bike_statues_near(boundary - 100, 500, field, near);
    EXPECT_EQ(near, (std::vector<int>{3}));
    objgrid_free();
}

TEST_F(BikeTest, AThirdBikeMeetsAPairWithForces)
{
    std::vector<bike_ptr> bikes;
    for (int k = 0; k < 3; ++k) {
        bikes.push_back(bike_make());
        bike* b = bikes.back().get();
        b->frame_shape = ball_shape(*this, "f.shp");
        // The frame balls have radius 1 and stand 1.5 apart, so neighbours overlap by 0.5 while
        // the first and third, 3 apart, do not touch.
        bike_translate(b, 500 + k * 1.5, 20, 500);
    }
    dBodyID frame_b = bikes[1]->bodies[bike_body_frame];
    dBodyID frame_c = bikes[2]->bodies[bike_body_frame];
    // The frame already has the bike's own joints, so contacts show only as a rise above this
    // count.
    int joints_b = dBodyGetNumJoints(frame_b);
    EXPECT_EQ(bike_collide_bike(bikes[0].get(), bikes[1].get(), 77), 1);
    EXPECT_GT(dBodyGetNumJoints(frame_b), joints_b);
    EXPECT_EQ(bikes[0]->last_bike_contact, 77);
    EXPECT_EQ(bikes[1]->last_bike_contact, 77);

    int joints_c = dBodyGetNumJoints(frame_c);
    // The middle bike already met the first at clock 77, so this second pair on the same clock
    // gets forces instead of contact joints. The third bike stands at the larger x and is pushed
    // toward +x.
    EXPECT_EQ(bike_collide_bike(bikes[1].get(), bikes[2].get(), 77), 1);
    EXPECT_EQ(dBodyGetNumJoints(frame_c), joints_c);  // pushed apart by forces
    EXPECT_GT(dBodyGetForce(frame_c)[0], 0);
    EXPECT_EQ(bikes[2]->last_bike_contact, 77);
}

}  // namespace
