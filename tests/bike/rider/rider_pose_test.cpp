// Rider pose: lean angles, the horizontal pull, two-bone limbs, the foot
// targets of a crash and the head's look at rest.
#include "bike/rider/rider_pose.h"

#include "bike/bike_fixture.h"

#include <cmath>

namespace {

// Each case sets a pure turn about one axis, in radians. A turn about z is roll and must come back
// as the lean with its sign, so 0.3 gives 0.3. Yaw about y and pitch about x must give 0, even
// when a quarter turn of pitch stands the forward axis on end and leaves it no horizontal
// direction.
TEST_F(BikeTest, LeanAngles)
{
    bike_ptr b = bike_make();
    dBodyID frame = b->bodies[bike_body_frame];
    struct lean_case {
        double ax, ay, az, angle, lean;
    };
    const lean_case cases[] = {
        {0, 1, 0, 0, 0},      {0, 0, 1, 0.3, 0.3},  {0, 0, 1, -0.3, -0.3},
        {0, 1, 0, 2.0, 0},    {1, 0, 0, 0.4, 0},    {1, 0, 0, M_PI / 2, 0},  // forward axis vertical
        {1, 0, 0, -M_PI / 2, 0},
    };
    for (const lean_case& c : cases) {
        dMatrix3 r;
        dRFromAxisAndAngle(r, c.ax, c.ay, c.az, c.angle);
        dBodySetRotation(frame, r);
        float lean = body_lean_angle(frame);
        EXPECT_TRUE(std::isfinite(lean));
        EXPECT_NEAR(lean, c.lean, 1e-6) << c.ax << c.ay << c.az << " " << c.angle;
    }
}

TEST_F(BikeTest, PullTowardATargetVelocity)
{
    bike_ptr b = bike_make();
    dBodyID frame = b->bodies[bike_body_frame];
    // The speed 0.875 lies midway between 0.25 and 1.5, and half of k is expected there. Speeds of
    // 0.2 and 0.249 give nothing, and 1.5 and 4 both give the full 100. Vertical speed alone gives
    // no force.
    struct pull_case {
        double vx, vy, vz;
        double fx, fz;  // for k = 100
    };
    const pull_case cases[] = {
        {0.2, 0, 0, 0, 0},       {1.5, 0, 0, -100, 0},  {0, 0, -4, 0, 100},
        {0.875, 0, 0, -50, 0},   {0, 2, 0, 0, 0},       {0, 0.249, 0, 0, 0},
    };
    const float still[3] = {0, 0, 0};
    for (const pull_case& c : cases) {
        // ODE adds forces up until the world is stepped, and nothing steps here, so each case must
        // clear the force left by the one before.
        dBodySetForce(frame, 0, 0, 0);
        dBodySetLinearVel(frame, c.vx, c.vy, c.vz);
        body_pull_toward(frame, 100, still);
        const dReal* f = dBodyGetForce(frame);
        EXPECT_NEAR(f[0], c.fx, 1e-9) << c.vx << " " << c.vy << " " << c.vz;
        EXPECT_EQ(f[1], 0);
        EXPECT_NEAR(f[2], c.fz, 1e-9) << c.vx << " " << c.vy << " " << c.vz;
    }
}

TEST(TwoBone, JointsAndTheirLimits)
{
    float root[3] = {0, 0, 0}, pole[3] = {0, 5, 0};
    float joint[3];
    float end[3] = {2, 0, 0};
    // With both bones √2 long and the ends 2 apart, the joint lies 1 along and 1 off the line,
    // since 1² + 1² = 2. The pole above picks +1 over -1.
    solve_two_bone(joint, root, std::sqrt(2.0f), end, std::sqrt(2.0f), pole);
    EXPECT_NEAR(joint[0], 1, 1e-5);
    EXPECT_NEAR(joint[1], 1, 1e-5);

    float far[3] = {10, 0, 0};  // beyond reach: solved at 0.95 of the length
    // The bones reach 2 in all, so the end is taken at 1.9. Equal bones put the joint over the
    // middle, at 0.95.
    solve_two_bone(joint, root, 1, far, 1, pole);
    EXPECT_NEAR(std::hypot(joint[0], joint[1]), 1, 1e-5);
    EXPECT_NEAR(joint[0], 0.95f, 1e-5);

    float near[3] = {0.5f, 0, 0};  // closer than |a - b|: straight along the line
    // The bones differ by 2 but the ends are only 0.5 apart, so no triangle exists.
    solve_two_bone(joint, root, 1, near, 3, pole);
    for (float c : joint)
        EXPECT_TRUE(std::isfinite(c));
    EXPECT_EQ(joint[1], 0);

    float on_line[3] = {3, 0, 0};  // pole on the root-to-end line
    // The bones can reach here, but a pole on the line names no side to bend to, so only finite
    // results are asked for.
    solve_two_bone(joint, root, 1, end, 1.5f, on_line);
    for (float c : joint)
        EXPECT_TRUE(std::isfinite(c));

    solve_two_bone(joint, root, 2, root, 1, pole);  // root and end together
    EXPECT_NEAR(joint[1], 2, 1e-6);
    EXPECT_EQ(joint[0], 0);

    float shared[3] = {0, 5, 0};  // the joint written into the pole's storage
    // The same triangle as the first case. The right answer needs the pole to be read before the
    // joint is written over it.
    solve_two_bone(shared, root, std::sqrt(2.0f), end, std::sqrt(2.0f), shared);
    EXPECT_NEAR(shared[1], 1, 1e-5);
}

TEST_F(BikeTest, CrashFeetFollowTheLooseFeet)
{
    bike_ptr b = bike_make();
    b->loose_feet[0].position = {3, 1, 2};
    b->loose_feet[1].position = {-3, 1, 2};
    float l[3], r[3], wl, wr;
    // At 512 the feet have gone over to the loose feet completely, with full weight.
    b->crash_countdown = 512;
    rider_contact_targets(b.get(), l, &wl, r, &wr);
    EXPECT_EQ(l[0], 3);
    EXPECT_EQ(r[0], -3);
    EXPECT_EQ(wl, 1);
    EXPECT_EQ(wr, 1);

    b->crash_countdown = 64;  // spread pegs, 1/128 of the way to the loose feet
    rider_contact_targets(b.get(), l, &wl, r, &wr);
    const bike_info& i = b->info;
    // At t = 0.5 the backward shift is 4 × 0.5 / 3 = 0.667. It would meet its cap of 1 at t =
    // 0.75.
    float t = 0.5f, spread = 0, up = 1.75f * 1, back = 4 * t / 3 > 1 ? 1 : 4 * t / 3;
    float peg[3] = {i.left_peg[0] - spread + i.frame_position[0],
                    i.left_peg[1] + up + i.frame_position[1],
                    i.left_peg[2] + back + i.frame_position[2]};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(l[k], peg[k] + (b->loose_feet[0].position[size_t(k)] - peg[k]) / 128, 1e-5) << k;

    b->crash_countdown = 0;  // riding: on the pegs, weight 0
    rider_contact_targets(b.get(), l, &wl, r, &wr);
    EXPECT_NEAR(l[1], i.left_peg[1] + i.frame_position[1], 1e-6);
    EXPECT_EQ(wl, 0);
}

TEST_F(BikeTest, FeetGoDownWhileDabbing)
{
    bike_ptr b = bike_make();
    bike_translate(b.get(), 500, 0, 500);
    // Every body gets the same velocity, so the bike moves as one piece.
    for (dBodyID body : b->bodies)
        dBodySetLinearVel(body, 0, 0, -30);  // riding forward at speed
    b->dab_blend = 1;
    float l[3], r[3], wl, wr;
    rider_contact_targets(b.get(), l, &wl, r, &wr);
    EXPECT_EQ(wl, 1);
    EXPECT_EQ(wr, 1);
    EXPECT_NEAR(l[1], ground.min_height + 0.125f, 1e-5);
    EXPECT_NEAR(r[1], ground.min_height + 0.125f, 1e-5);
    const bike_info& i = b->info;
    // Each foot lands half a hip spacing outside its own hip, which leaves the feet two spacings
    // apart.
    float spacing = i.right_hip[0] - i.left_hip[0];
    // Floats near 500 are about 0.00003 apart, hence a looser tolerance than for the heights.
    EXPECT_NEAR(l[0], 500 + i.left_hip[0] - spacing / 2, 1e-4);
    EXPECT_NEAR(r[0], 500 + i.right_hip[0] + spacing / 2, 1e-4);
}

TEST_F(BikeTest, HeadLooksAheadAtRest)
{
    bike_ptr b = bike_make();
    float neck[3], head[9];
    rider_head_pose(b.get(), rider_body_frame(b.get()), neck, head);
    // Entries 1, 4 and 7 form one column of the matrix, a unit vector tipped about 0.59 rad from
    // vertical in the plane of y and z.
    EXPECT_NEAR(head[1], 0, 1e-5);
    EXPECT_NEAR(head[4], 0.859697f, 1e-5);
    EXPECT_NEAR(head[7], -0.510804f, 1e-5);
    EXPECT_NEAR(neck[1], 4.5f + b->info.head_point[1], 1e-5);
}

TEST_F(BikeTest, LimbsReachGripsAndFeet)
{
    bike_ptr b = bike_make();
    float joints[9][3], rotations[9][9];
    rider_frame body = rider_body_frame(b.get());
    // Arms and legs share the arrays: elbows at 0 and 1, shoulders at 2 and 3, knees at 4 and 5,
    // hips at 6 and 7. Both calls must run before the checks below.
    rider_arm_pose(b.get(), body, joints, rotations);
    rider_leg_pose(b.get(), body, joints, rotations);
    const bike_info& i = b->info;
    // Upper arm from shoulder to elbow: the elbow lies one upper arm away.
    for (int side = 0; side < 2; ++side) {
        const float* shoulder = joints[2 + side];
        const float* elbow = joints[side];
        EXPECT_NEAR(std::hypot(elbow[0] - shoulder[0], elbow[1] - shoulder[1], elbow[2] - shoulder[2]),
                    i.upper_arm_length, 1e-4);
        const float* hip = joints[6 + side];
        const float* knee = joints[4 + side];
        EXPECT_NEAR(std::hypot(knee[0] - hip[0], knee[1] - hip[1], knee[2] - hip[2]),
                    i.thigh_length, 1e-4);
    }
    for (int bone = 0; bone < 8; ++bone) {
        const float* r = rotations[bone];
        // Checks that each row has unit length, so no rotation scales its bone. Right angles
        // between the rows are not tested.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(std::hypot(r[axis * 3], r[axis * 3 + 1], r[axis * 3 + 2]), 1, 1e-4)
                << bone << " " << axis;
    }
}

}  // namespace
