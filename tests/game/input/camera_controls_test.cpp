/*
 * Steps the free camera and the chase orbit directly, with no window, and checks how held controls
 * turn into movement. A step stands for 1/128 s, so the expected values follow from step counts.
 * Both cameras are globals, so each test resets the one it uses before stepping it. One test also
 * builds a small ODE world to give the free camera a body to face.
 */
#include "game/input/camera_controls.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

control_values with(control_index i, float v)
{
    control_values c{};
    c[size_t(i)] = v;
    return c;
}

TEST(FreeCamera, GlidesToAStopInFiveThirdsOfASecond)
{
    free_camera = {};
    free_camera.speed = 100;
    int steps = 0;
    // The cap ends the loop even if the camera never comes to rest.
    while (free_camera.speed > 0 && steps < 1000) {
        free_camera_step({}, nullptr, 0, nullptr);
        steps++;
    }
    // 5/3 s is 213.3 steps, so the speed reaches zero in the 214th.
    EXPECT_EQ(steps, 214);
    EXPECT_EQ(free_camera.speed, 0);
    EXPECT_GT(free_camera.z, 100 * 5 / 3.0f / 2 - 1); // straight ahead, about half the way at 100
}

TEST(FreeCamera, PitchStopsAtEightyOneDegrees)
{
    free_camera = {};
    for (int k = 0; k < 2000; k++)
        free_camera_step(with(control_shift, 1), nullptr, 0, nullptr);
    EXPECT_EQ(free_camera.pitch, free_camera_pitch_limit);
    EXPECT_FLOAT_EQ(free_camera_pitch_limit, 1.4137167f);
    for (int k = 0; k < 4000; k++)
        free_camera_step(with(control_shift, -1), nullptr, 0, nullptr);
    EXPECT_EQ(free_camera.pitch, -free_camera_pitch_limit);
}

TEST(FreeCamera, TurnRatesGrowByPiPerSecondSquared)
{
    free_camera = {};
    free_camera_step(with(control_steer, 1), nullptr, 0, nullptr);
    EXPECT_FLOAT_EQ(free_camera.yaw_rate, pi / 128);
    for (int k = 0; k < 200; k++)
        free_camera_step(with(control_steer, 1), nullptr, 0, nullptr);
    // 201 steps of growth alone would give about 1.57 pi; the rate instead stops at 3 pi / 8,
    // which it reaches after 48 steps.
    EXPECT_FLOAT_EQ(free_camera.yaw_rate, 3 * pi / 8);
    EXPECT_GE(free_camera.yaw, -pi);
    EXPECT_LE(free_camera.yaw, pi);
}

TEST(ChaseOrbit, SteerTurnsItAndTheDistanceKeepsAQuarterFoot)
{
    chase_orbit = {};
    chase_orbit_step(with(control_steer, 1));
    EXPECT_FLOAT_EQ(chase_orbit.angle, pi / 512);
    // One more step of pi / 512 overshoots pi by pi / 1024. The angle goes to exactly -pi,
    // dropping the overshoot, and the step back does the same the other way.
    chase_orbit.angle = pi - pi / 1024;
    chase_orbit_step(with(control_steer, 1));
    EXPECT_EQ(chase_orbit.angle, -pi);
    chase_orbit_step(with(control_steer, -1));
    EXPECT_EQ(chase_orbit.angle, pi);

    for (int k = 0; k < 1000; k++)
        chase_orbit_step(with(control_throttle, 1));
    EXPECT_EQ(chase_orbit.distance, 0.25f);
    chase_orbit_step(with(control_front_brake, 1));
    EXPECT_EQ(chase_orbit.distance, 0.25f + 1.0f / 64);
    chase_orbit_step(with(control_shift, 1));
    EXPECT_FLOAT_EQ(chase_orbit.height, 5 + 1.0f / 128);
    chase_orbit = {};
}

} // namespace

namespace {

// A body beside the camera: holding sit/dab turns the camera to face it.
TEST(FreeCamera, SitDabTurnsTowardTheViewedBike)
{
    dInitODE2(0);
    dWorldID world = dWorldCreate();
    dBodyID body = dBodyCreate(world);
    dBodySetPosition(body, 10, 10, 0);
    free_camera = {};
    control_values c{};
    c[control_sit_dab] = 1;
    for (int k = 0; k < 2000; k++)
        free_camera_step(c, body, 0, nullptr);
    // The body is 10 to the side and 10 up from a camera at the origin, hence a quarter turn of
    // yaw and 45 degrees of pitch.
    EXPECT_NEAR(free_camera.yaw, pi / 2, 0.01);
    EXPECT_NEAR(free_camera.pitch, pi / 4, 0.01);
    // Not held: the body is ignored and the camera keeps still.
    free_camera = {};
    free_camera_step({}, body, 0, nullptr);
    EXPECT_EQ(free_camera.yaw_rate, 0);
    dWorldDestroy(world);
    dCloseODE();
    free_camera = {};
}

} // namespace
