// The projection's half extents, its matrices and the flat rectangle.
#include "foundation/gl/view.h"

#include "support/gl_test_context.h"

#include <algorithm>
#include <cmath>

namespace {

TEST(View, HalfExtentsKeepTheAngleAcrossA4To3Width)
{
    struct extent_case {
        float w, h;
        double fov;
        float half_w, half_h;
    };
    const extent_case cases[] = {
        {500, 500, 90, 1, 1},
        {1280, 720, 90, 1.333333f, 0.75f},
        {640, 480, 90, 1, 0.75f},
        {480, 640, 90, 1, 1.333333f},
        {800, 0, 90, 600, 0.75f},  // a height of 0 counts as 1
        {0, 0, 90, 1, 1},
        {0, 600, 90, 1, 600},
        {400, 400, 60, 0.577350f, 0.577350f},
    };
    for (const extent_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " fov " << c.fov);
        float hw, hh;
        view_half_extents(c.w, c.h, c.fov, &hw, &hh);
        EXPECT_TRUE(std::isfinite(hw) && std::isfinite(hh));
        EXPECT_NEAR(hw, c.half_w, 1e-5 * std::max(1.0f, c.half_w));
        EXPECT_NEAR(hh, c.half_h, 1e-5 * std::max(1.0f, c.half_h));
    }
}

TEST(View, ProjectionSetsViewportFrustumAndExtents)
{
    REQUIRE_GL();
    view_set_projection(1280, 720, 90);
    EXPECT_NEAR(view_half_width, 1.333333f, 1e-5);
    EXPECT_NEAR(view_half_height, 0.75f, 1e-5);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 1280);
    EXPECT_EQ(vp[3], 720);
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // Frustum -w/4..w/4 at near 0.25: x scale = 2n / (w/2) = 1 / w.
    EXPECT_NEAR(m[0], 1 / view_half_width, 1e-4);
    EXPECT_NEAR(m[5], 1 / view_half_height, 1e-4);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1);
    EXPECT_FLOAT_EQ(m[12], 0);
    // A point on the overlay plane at the corner of the half extents
    // projects to the window corner.
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    float x = view_half_width, z = -1;
    float clip_x = p[0] * x + p[8] * z, clip_w = p[11] * z;
    EXPECT_NEAR(clip_x / clip_w, 1, 1e-5);
}

TEST(View, DrawRectFillsItsArea)
{
    REQUIRE_GL();
    view_set_projection(gl_test_width, gl_test_height, 110);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -1);
    // The right half of the overlay plane, half-transparent red over black.
    draw_rect(1, 0, 0, 0.5f, 0, -view_half_height, view_half_width, view_half_height);
    std::vector<uint8_t> f = gl_test_read_frame();
    auto right = gl_test_pixel(f, 48, 32), left = gl_test_pixel(f, 16, 32);
    EXPECT_NEAR(right[0], 128, 2);
    EXPECT_EQ(right[1], 0);
    EXPECT_EQ(left[0], 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
