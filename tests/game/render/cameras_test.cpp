// Cameras and the scene's pure parts: the chase heading, first-person eye
// and pitch, the look-at axes, the ghost fade and the billboard order.
#include "game/render/billboards_draw.h"
#include "game/render/cameras.h"
#include "game/render/scene.h"

#include "track/objects/billboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ChaseHeading, SwingsFromTheNoseToTheTravelAndStaysFinite)
{
    const float nose[2] = {0, -1};  // north
    struct heading_case {
        float vx, vz;
        int rigid;
        float angle_degrees;  // from the nose toward +x
    };
    const heading_case cases[] = {
        {0, 0, 0, 0},       // standing: along the bike
        {20, 0, 0, 45},     // 20 ft/s, 90 degrees off: halfway
        {30, 0, 0, 90},     // from 30 ft/s the travel
        {40, 0, 0, 90},
        {40, 0, 1, 0},      // rigid: the nose
        {5, 0, 0, 0},       // below 10 ft/s the nose
    };
    for (const heading_case& c : cases) {
        const float v[2] = {c.vx, c.vz};
        std::array<float, 2> h = camera_chase_heading(nose, v, c.rigid, {1, 0});
        float angle = std::atan2(h[0], -h[1]) * 180 / float(M_PI);
        EXPECT_NEAR(angle, c.angle_degrees, 1e-4) << c.vx << " " << c.rigid;
    }
    // Nose straight up while standing: no horizontal heading, the previous stays.
    const float up[2] = {0, 0}, still[2] = {0, 0};
    std::array<float, 2> h = camera_chase_heading(up, still, 0, {0.6f, 0.8f});
    EXPECT_FLOAT_EQ(h[0], 0.6f);
    EXPECT_FLOAT_EQ(h[1], 0.8f);
    h = camera_chase_heading(up, still, 1, {0, 1});
    EXPECT_TRUE(std::isfinite(h[0]) && std::isfinite(h[1]));
}

TEST(FirstPersonCamera, EyePointAndPitch)
{
    std::array<float, 3> low = camera_first_person_point(0), high = camera_first_person_point(1);
    EXPECT_FLOAT_EQ(low[1], 0.5f);
    EXPECT_FLOAT_EQ(low[2], -0.4f);
    EXPECT_FLOAT_EQ(high[1], 1.058383f);
    EXPECT_FLOAT_EQ(high[2], -1.1933695f);

    dInitODE2(0);
    dWorldID w = dWorldCreate();
    dBodyID body = dBodyCreate(w);
    std::array<float, 9> r = camera_first_person_rotation(body, 40);
    // The view direction (minus the third column) pitched 40 degrees down.
    double a = 40 * M_PI / 180;
    EXPECT_NEAR(r[4], std::cos(a), 1e-6);
    EXPECT_NEAR(r[5], std::sin(a), 1e-6);
    EXPECT_NEAR(r[7], -std::sin(a), 1e-6);
    EXPECT_NEAR(r[8], std::cos(a), 1e-6);
    dWorldDestroy(w);
    dCloseODE();
}

TEST(LookAtCamera, NeverRollsUpToSteepPitch)
{
    const float eye[3] = {0, 0, 0};
    for (float pitch : {-1.5f, -0.7f, 0.0f, 0.7f, 1.5f}) {
        for (float yaw : {0.0f, 1.0f, 2.5f}) {
            const float target[3] = {std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                     std::cos(yaw) * std::cos(pitch)};
            std::array<float, 9> r = camera_look_at_rotation(eye, target);
            EXPECT_EQ(r[3], 0) << pitch << " " << yaw;  // right axis y
            EXPECT_GT(r[4], 0) << pitch << " " << yaw;  // up axis points up
            // It looks at the target.
            EXPECT_NEAR(-r[2], target[0], 1e-5);
            EXPECT_NEAR(-r[5], target[1], 1e-5);
            EXPECT_NEAR(-r[8], target[2], 1e-5);
        }
    }
}

TEST(GhostFade, HalfToFullOverTheFadeDistance)
{
    struct fade_case {
        float d, fade, expect;
    };
    const fade_case cases[] = {{3, 10, 0}, {7.5f, 10, 0.5f}, {10, 10, 1}, {40, 10, 1},
                               {0, 0, 1},  {5, 0, 1}};
    for (const fade_case& c : cases) {
        float f = render_ghost_fade(c.d, c.fade);
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_FLOAT_EQ(f, c.expect) << c.d << " " << c.fade;
    }
}

billboard board(float z, float x, unsigned texture)
{
    billboard b{};
    b.x = x;
    b.z = z;
    b.height = 4;
    b.aspect = 1;
    b.texture = texture;
    b.a = 255;
    return b;
}

std::vector<int> sorted(std::vector<billboard>& items, int lookahead)
{
    // Camera at the origin looking north (-z): backward axis +z, right +x.
    const float eye[3] = {0, 0, 0}, back[3] = {0, 0, 1}, right[3] = {1, 0, 0};
    int* order = billboards_sort(items, eye, back);
    billboards_batch(items, order, eye, right, lookahead);
    std::vector<int> out;
    for (int k = 0; order[k] != -1; ++k)
        out.push_back(order[k]);
    return out;
}

TEST(BillboardOrder, BackToFrontThenBatchedWhereUnseen)
{
    // Skip the particle pool: these lie beyond it.
    std::vector<billboard> items(2000);
    auto add = [&](float z, float x, unsigned t) {
        items.push_back(board(z, x, t));
        return int(items.size()) - 1;
    };
    int near = add(-40, 0, 1), far = add(-80, 0, 1), middle = add(-60, 0, 2), behind = add(10, 0, 1);
    (void)behind;
    // Middle in between: strict back to front.
    EXPECT_EQ(sorted(items, 8), (std::vector<int>{far, middle, near}));
    EXPECT_EQ(sorted(items, 1), (std::vector<int>{far, middle, near}));
    // Middle off to either side: the two of texture 1 batch.
    for (float x : {60.0f, -60.0f}) {
        items[size_t(middle)].x = x;
        EXPECT_EQ(sorted(items, 8), (std::vector<int>{far, near, middle})) << x;
        EXPECT_EQ(sorted(items, 1), (std::vector<int>{far, middle, near})) << x;
    }
}

}  // namespace
