// Bike drawing: the drawn rider frame's torso tilt, and drawing leaving
// every body exactly as it was.
#include "bike/draw/bike_draw.h"

#include "bike/bike_fixture.h"

#include <cmath>
#include <cstring>

namespace {

// Moves the rider body along the line between shoulders and grips so that
// they are `gap` ft apart.
void set_shoulder_gap(bike* b, double gap)
{
    // Shifts the rider without turning it. With the points 1 ft apart and a gap of 0.25, k is
    // -0.75, so the rider moves three quarters of the way along d towards the grip. Both points
    // are taken at x = 0, in the middle of the bike.
    const bike_info& i = b->info;
    dBodyID rider = b->bodies[bike_body_rider];
    dVector3 a, g;
    dBodyGetRelPointPos(rider, 0, i.left_shoulder[1], i.left_shoulder[2], a);
    dBodyGetRelPointPos(b->bodies[bike_body_fork_upper], 0, i.left_grip[1], i.left_grip[2], g);
    double d[3] = {a[0] - g[0], a[1] - g[1], a[2] - g[2]};
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Guards the division by len below. In this helper the ASSERT returns to the caller, which
    // carries on.
    ASSERT_GT(len, 0);
    const dReal* p = dBodyGetPosition(rider);
    double k = (gap - len) / len;
    dBodySetPosition(rider, p[0] + d[0] * k, p[1] + d[1] * k, p[2] + d[2] * k);
}

TEST_F(BikeTest, TorsoTiltTurnsTheDrawnFrameAboutTheLeftHip)
{
    bike_ptr b = bike_make();
    const bike_info& i = b->info;
    struct tilt_case {
        double gap, degrees;
    };
    // The tangent of the tilt falls evenly with the gap: 0.375 at 0.25 ft (20.556 degrees), 0.1875
    // at 0.75 ft (about 10.62 degrees) and 0 at 1.25 ft.
    const tilt_case cases[] = {{0.25, 20.556}, {0.75, std::atan(0.375 * 0.5) * 180 / M_PI}, {1.25, 0}};
    for (const tilt_case& c : cases) {
        // Puts the rider back first, so each gap is set from the same pose.
        bike_reset_pose(b.get());
        set_shoulder_gap(b.get(), c.gap);
        rider_frame body = rider_body_frame(b.get());
        rider_frame drawn = bike_drawn_rider_frame(b.get());
        const float* r = body.rotation.data();
        const float* t = drawn.rotation.data();
        // x unchanged; the angle between the y axes about it.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(t[k * 3], r[k * 3], 1e-6) << c.gap;
        // Elements 1, 4 and 7 are the y column of a row-major 3x3 matrix. Rounding can lift the
        // dot product just above 1, where acos gives NaN, hence the min below.
        double cosine = t[1] * r[1] + t[4] * r[4] + t[7] * r[7];
        EXPECT_NEAR(std::acos(std::min(1.0, cosine)) * 180 / M_PI, c.degrees, 1e-3) << c.gap;
        for (int row = 0; row < 3; ++row) {
            // Takes the hip into world space, position plus rotation times the local point. It
            // must agree in both frames, which makes the hip the pivot of the tilt.
            auto hip = [&](const rider_frame& f) {
                const float* m = f.rotation.data();
                return f.position[size_t(row)] + m[row * 3] * i.left_hip[0] +
                       m[row * 3 + 1] * i.left_hip[1] + m[row * 3 + 2] * i.left_hip[2];
            };
            EXPECT_NEAR(hip(drawn), hip(body), 1e-5) << c.gap;
        }
    }
}

// ODE stores a rotation as three rows of four, hence 12. With dReal members only, the struct has
// no padding that could upset memcmp.
struct body_bits {
    dReal position[3], rotation[12], quaternion[4];
};

body_bits bits_of(dBodyID body)
{
    body_bits s;
    std::memcpy(s.position, dBodyGetPosition(body), sizeof s.position);
    std::memcpy(s.rotation, dBodyGetRotation(body), sizeof s.rotation);
    std::memcpy(s.quaternion, dBodyGetQuaternion(body), sizeof s.quaternion);
    return s;
}

TEST_F(BikeTest, DrawingLeavesEveryBodyBitIdentical)
{
    bike_ptr b = bike_make();
    bike_rotate(b.get(), 0.3, 1, 0.2, 0.7);
    // The 0.25 ft gap brings in the full torso tilt, so the drawn rider frame differs from the
    // body's own while the body must stay put.
    set_shoulder_gap(b.get(), 0.25);
    body_bits before[bike_body_count];
    for (int k = 0; k < bike_body_count; ++k)
        before[k] = bits_of(b->bodies[size_t(k)]);
    const float eye[3] = {0, 5, 10};
    for (int view : {0, 1, 2})
        bike_draw(b.get(), view, eye);
    for (int k = 0; k < bike_body_count; ++k) {
        body_bits after = bits_of(b->bodies[size_t(k)]);
        EXPECT_EQ(std::memcmp(&before[k], &after, sizeof after), 0) << "body " << k;
    }
}

TEST(BikeMishap, OnlyWhileNotFinished)
{
    bike b{};
    // Columns are mishap, finished and the expected result. Any non-zero mishap must give exactly
    // 1, and finished overrides it.
    const int cases[][3] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        b.mishap = c[0];
        b.finished = c[1];
        EXPECT_EQ(bike_has_mishap(&b), c[2]) << c[0] << " " << c[1];
    }
}

}  // namespace
