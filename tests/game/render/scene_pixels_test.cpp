// The scene read back at 1024 x 768 on the flat fixture track: sky, fog,
// a statue, billboards blending and batching, lens flares, faded ghosts
// and the chase camera over the ground.
#include "scene_fixture.h"

#include "bike/draw/bike_draw.h"
#include "bike/physics/bike_setup.h"
#include "foundation/image/texture_bind.h"
#include "foundation/model/model.h"
#include "game/render/cameras.h"

#include <cmath>

namespace {

// Screen row, from the top, of a point `height` ft above the eye at
// `distance` ft ahead of a level camera.
int row_of(float height, float distance)
{
    // Row 384 is the horizon and rows grow downward, hence the minus: -3 ft at 40 ft gives 384 +
    // 26.9, row 410.
    return int(std::floor(384 - height * pixels_per_unit / distance));
}

TEST_F(ScenePixels, SkyFacesWithOrWithoutFogAndTheClearColourWhenFugly)
{
    for (float density : {0.0f, 0.01f}) {
        set_fog(density, {1, 0, 0});
        std::vector<uint8_t> f = draw(level_eye());
        // Row 96 is 288 above the horizon, about 39 degrees up and still on the north face; row 0
        // is about 47 degrees up, past the 45 degree edge and on the upper face. The exact match
        // at both densities shows that fog leaves the sky alone.
        EXPECT_EQ(frame_pixel(f, 512, 96), sky_colour[sky_north]) << density;
        EXPECT_EQ(frame_pixel(f, 512, 0), sky_colour[sky_up]) << density;
    }
    options.fugly = 1;
    std::vector<uint8_t> f = draw(level_eye());
    // The fixture's clear colour (0.196078, 0.6, 0.8) times 255; a difference of 1 allows for
    // rounding.
    const rgb clear = {50, 153, 204};
    EXPECT_TRUE(rgb_near(frame_pixel(f, 512, 96), clear, 1)) << rgb_text(frame_pixel(f, 512, 96));
    EXPECT_TRUE(rgb_near(frame_pixel(f, 512, 0), clear, 1)) << rgb_text(frame_pixel(f, 512, 0));
}

TEST_F(ScenePixels, FogBlendsTheGroundByItsDistance)
{
    const std::array<float, 3> fog = {0.9f, 0.2f, 0.6f};
    std::vector<uint8_t> clear = draw(level_eye());
    set_fog(0.01f, fog);
    std::vector<uint8_t> fogged = draw(level_eye());
    for (int k : {18, 180}) {
        rgb c = frame_pixel(clear, 512, 384 + k), seen = frame_pixel(fogged, 512, 384 + k);
        // A ground point k rows below the horizon is 5 * 358.5 / k ft ahead: 99.6 ft for k = 18,
        // where 0.37 of the ground colour remains, and 10 ft for k = 180, where 0.91 does. The
        // distance is depth along the view axis, not the length of the slanted ray.
        double f = std::exp(-0.01 * 5 * pixels_per_unit / k);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(seen[i], f * c[i] + (1 - f) * 255 * fog[i], 3)
                << "k " << k << " clear " << rgb_text(c) << " fogged " << rgb_text(seen);
    }
    // Fog changes the ground: the case measures something.
    EXPECT_NE(frame_pixel(clear, 512, 384 + 18), frame_pixel(fogged, 512, 384 + 18));
}

TEST_F(ScenePixels, CubeStatueAheadShowsItsColourWithGroundBeside)
{
    std::array<float, 3> eye = level_eye();
    std::vector<uint8_t> bare = draw(eye);
    const rgb red = {200, 30, 30};
    cube_statue(eye[0], 0, eye[2] - 40, red);
    std::vector<uint8_t> f = draw(eye);
    // The cube's middle is 3 ft below the eye; its half width 2 ft.
    int y = row_of(-3, 40);
    // This is 17 pixels, so the side samples lie 25 from the centre. The cube's front face, at 38
    // ft, reaches only about 19, which leaves both samples on bare ground.
    int half = int(2 * pixels_per_unit / 40);
    EXPECT_TRUE(rgb_near(frame_pixel(f, 512, y), red, 2)) << rgb_text(frame_pixel(f, 512, y));
    for (int x : {512 - half * 3 / 2, 512 + half * 3 / 2}) {
        EXPECT_EQ(frame_pixel(f, x, y), frame_pixel(bare, x, y)) << x;
        EXPECT_FALSE(rgb_near(frame_pixel(f, x, y), red, 40)) << x;
    }
}

TEST_F(ScenePixels, HalfTransparentBillboardsBlendBackToFrontInAnyFileOrder)
{
    std::array<float, 3> eye = level_eye();
    const rgb near_colour = {220, 40, 40}, far_colour = {40, 40, 220};
    std::string near_tex = solid_ppm("near.ppm", near_colour), far_tex = solid_ppm("far.ppm", far_colour);
    // Both 10 ft high on the view axis: (512, 370) lies inside both.
    int y = 370;
    rgb sky = frame_pixel(draw(eye), 512, y);
    // The blend expected is far over sky, then near over that, whichever was added first. In blue,
    // with sky 150, this gives 185 and then 112; the opposite order would give about 158, well
    // outside the tolerance of 3.
    const double a = 128.0 / 255;
    for (int near_first : {1, 0}) {
        // Drops the pair of the round before, so that just two boards are blended.
        billboards.count = first_billboard;
        auto add = [&](float distance, const std::string& tex) {
            int i = track_add_billboard(eye[0], 0, eye[2] - distance, 10, 1, tex.c_str());
            EXPECT_NE(billboards[i].texture, 0u);
            billboards[i].a = 128;
        };
        if (near_first) {
            add(40, near_tex);
            add(60, far_tex);
        } else {
            add(60, far_tex);
            add(40, near_tex);
        }
        rgb seen = frame_pixel(draw(eye), 512, y);
        for (size_t c = 0; c < 3; ++c) {
            double behind = a * far_colour[c] + (1 - a) * sky[c];
            EXPECT_NEAR(seen[c], a * near_colour[c] + (1 - a) * behind, 3)
                << "near first " << near_first << " seen " << rgb_text(seen);
        }
    }
}

// The phase hook receives nothing but the phase number, so its counts are kept in globals for the
// test to read.
int billboard_binds = 0;
int binds_before_billboards = 0;

// Notes the running texture_changes at the statues phase and subtracts it at the billboards phase,
// which leaves the changes made for billboards without resetting the shared counter.
void count_billboard_binds(int phase)
{
    if (phase == render_phase_statues)
        binds_before_billboards = texture_changes;
    if (phase == render_phase_billboards)
        billboard_binds = texture_changes - binds_before_billboards;
}

TEST_F(ScenePixels, BillboardTextureChangesBatchOnlyWhereUnseen)
{
    std::array<float, 3> eye = level_eye();
    std::string t1 = solid_ppm("t1.ppm", {200, 200, 40}), t2 = solid_ppm("t2.ppm", {40, 200, 40});
    struct batch_case {
        float middle_x;
        int lookahead, binds;
    };
    // Far and near share t1, so drawing far, near, middle takes 2 binds and strict depth order
    // takes 3. At x = 60 or -60 the middle board is about 358 pixels off centre and clear of the
    // others, so near may go before it; at x = 0 they overlap and may not swap. Near is two places
    // after far, out of reach of a lookahead of 1.
    const batch_case cases[] = {{60, 8, 2}, {-60, 8, 2}, {0, 8, 3}, {60, 1, 3}};
    render_set_phase_hook(count_billboard_binds);
    for (const batch_case& c : cases) {
        billboards.count = first_billboard;
        // File order near, far, middle: the sort puts far, middle, near.
        track_add_billboard(eye[0], 0, eye[2] - 40, 10, 1, t1.c_str());
        track_add_billboard(eye[0], 0, eye[2] - 80, 10, 1, t1.c_str());
        track_add_billboard(eye[0] + c.middle_x, 0, eye[2] - 60, 10, 1, t2.c_str());
        billboard_optimize_lookahead = c.lookahead;
        draw(eye);
        // Shows that a lower bind count comes from batching and not from a board left out.
        EXPECT_EQ(billboards_drawn, 3);
        EXPECT_EQ(billboard_binds, c.binds) << c.middle_x << " lookahead " << c.lookahead;
    }
    // The fixture's TearDown restores neither the hook nor the lookahead, so both are put back
    // here for later tests.
    render_set_phase_hook(nullptr);
    billboard_optimize_lookahead = 8;
}

// White sky faces make the sun's pixel bright, so a flare that fails to show in these tests is
// held back by something else.
struct FlarePixels : ScenePixels {
    void SetUp() override
    {
        ScenePixels::SetUp();
        for (int f = 0; f < sky_face_count; ++f)
            set_sky(f, {255, 255, 255});
    }
    // The sun in direction (0, up, -1) and one element at placement
    // (0, -1), colour 0.25, with a white texture.
    void sun(float up)
    {
        flare fl;
        // The point is scaled to unit length, and up is the tangent of the sun's elevation: the
        // sun appears up * 358.5 rows above the horizon.
        float len = std::sqrt(up * up + 1);
        fl.point = {0, up / len, -1 / len};
        fl.direction = 1;
        fl.element_count = 1;
        fl.elements[0].place = {0, -1};
        fl.elements[0].color = {0.25f, 0.25f, 0.25f};
        fl.elements[0].size = 0.05f;
        fl.elements[0].texture = solid({255, 255, 255});
        lighting.flares = {fl};
    }
    // The frame with "Enable Lens Flares" Yes and No.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> on_off(const std::array<float, 3>& eye,
                                                                 const float* rotation = level_north)
    {
        // Both frames share eye and scene, so they can differ only by the flare. The setting stays
        // at No until the base TearDown restores it.
        settings.lens_flare.current = 1;
        std::vector<uint8_t> on = draw(eye, rotation);
        settings.lens_flare.current = 0;
        std::vector<uint8_t> off = draw(eye, rotation);
        return {on, off};
    }
};

TEST_F(FlarePixels, ElementAtTheMirrorPointOnlyWhenTheSunIsSeen)
{
    std::array<float, 3> eye = level_eye();
    // At 30 degrees the sun is 207 rows above the middle, row 177, and its mirror point is row
    // 591. That lies on the ground, where the added 0.25 * 255, about 64, is not lost in the white
    // sky.
    sun(std::tan(float(M_PI) / 6));
    auto [on, off] = on_off(eye);
    rgb lit = frame_pixel(on, 512, 591), bare = frame_pixel(off, 512, 591);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(lit[c] - bare[c], 64, 2) << rgb_text(lit) << " over " << rgb_text(bare);

    // Facing away from the sun.
    const float south[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    auto [away_on, away_off] = on_off(eye, south);
    EXPECT_TRUE(away_on == away_off);

    // The sun pixel behind a cube 40 ft toward the sun: dark, or lit white
    // (bright but near).
    float up = 40 * std::sin(float(M_PI) / 6), ahead = 40 * std::cos(float(M_PI) / 6);
    for (rgb colour : {rgb{30, 30, 30}, rgb{255, 255, 255}}) {
        statues.count = first_statue;
        // The cube's base is 2 ft under its middle, which puts the middle 20 ft above the eye, on
        // the line to the sun.
        cube_statue(eye[0], 5 + up - 2, eye[2] - ahead, colour);
        auto [hidden_on, hidden_off] = on_off(eye);
        EXPECT_EQ(frame_pixel(hidden_off, 512, row_of(up, ahead)), colour);
        EXPECT_TRUE(hidden_on == hidden_off) << rgb_text(colour);
    }
}

TEST_F(FlarePixels, HalfBrightHalfTheEdgeMarginFromTheTop)
{
    std::array<float, 3> eye = level_eye();
    // The tangent at the top edge of the view, as 768 / 1024 is 0.75. The margin, 1/32 of it, is
    // 12 rows; the sun sits 6 rows from the top, and half of the full 64 is expected.
    float half_height = 0.75f * std::tan(55 * float(M_PI) / 180);
    float margin = half_height / 32;
    sun(half_height - margin / 2);
    auto [on, off] = on_off(eye);
    int y = 768 - 768 / 128;  // the mirror point, as far from the bottom
    rgb lit = frame_pixel(on, 512, y), bare = frame_pixel(off, 512, y);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(lit[c] - bare[c], 32, 2) << rgb_text(lit) << " over " << rgb_text(bare);
}

// Two bikes stripped of their models, with a white box as the ghost's frame, so that the box is
// all there is to see of either.
struct GhostPixels : ScenePixels {
    model* box = nullptr;

    void SetUp() override
    {
        ScenePixels::SetUp();
        box = model_load(track_file("ghost.qb", box_qb({-1, -1, -1}, {1, 1, 1})).c_str());
        ASSERT_NE(box, nullptr);
        for (int s : {0, 1}) {
            bikes[s] = bike_create("crf250(2009)", s, "1", nullptr, nullptr, nullptr, nullptr);
            bike& k = *bikes[s];
            k.frame_model = k.fork_upper_model = k.fork_lower_model = k.swingarm_model = nullptr;
            k.front_wheel_model = k.rear_wheel_model = k.head_model = k.body_model = nullptr;
            k.body_fp_model = k.front_plate_model = k.side_plates_model = k.rider_plate_model = nullptr;
            k.bike_texture = 0;
        }
        race.slot_kind[0] = slot_local_player;
        race.slot_kind[1] = slot_from_outside;
        bikes[1]->frame_model = box;
    }
    void TearDown() override
    {
        // The bike may be absent if SetUp stopped at an ASSERT, since gtest still runs TearDown
        // then.
        if (bikes[1])
            bikes[1]->frame_model = nullptr;
        ScenePixels::TearDown();
    }
    // The ghost's frame body 20 ft ahead of the eye, the player's d ft to
    // its side (the ghost lifted out of sight for the background); the
    // pixel at the ghost's middle.
    rgb ghost_pixel(float d, bool shown = true)
    {
        for (int s : {0, 1}) {
            // Translations add up, so each call starts again from the reset pose.
            bike_reset_pose(bikes[s]);
            bike_translate(bikes[s], 256 + (s == 0 ? d : 0), ground + 20, 380);
        }
        const dReal* p = dBodyGetPosition(bike_get_frame_body(bikes[1]));
        // The eye is copied before the ghost is lifted away, so the background is taken from the
        // very same spot.
        std::array<float, 3> eye = {float(p[0]), float(p[1]), float(p[2]) + 20};
        if (!shown)
            bike_translate(bikes[1], 0, 200, 0);
        return frame_pixel(draw(eye), 512, 384);
    }
};

TEST_F(GhostPixels, GhostFadesWithItsDistanceFromThePlayer)
{
    // With 10 ft the ghost is expected to be gone at 3, half there at 7.5 and full at 10; a
    // distance of 0 turns fading off, even with both bikes in one place.
    settings.ghost_fade_distance.value = 10;
    rgb background = ghost_pixel(10, false);
    rgb opaque = ghost_pixel(10);
    EXPECT_EQ(opaque, (rgb{255, 255, 255}));
    EXPECT_NE(background, opaque);
    EXPECT_EQ(ghost_pixel(3), background);
    rgb half = ghost_pixel(7.5f);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(half[c], (opaque[c] + background[c]) / 2.0, 3) << rgb_text(half);
    settings.ghost_fade_distance.value = 0;
    for (float d : {0.0f, 3.0f, 7.5f})
        EXPECT_EQ(ghost_pixel(d), opaque) << d;
}

TEST_F(ScenePixels, ChaseEyeStaysAboveTheSmoothedGroundAndFinite)
{
    bikes[0] = bike_create("crf250(2009)", 0, "1", nullptr, nullptr, nullptr, nullptr);
    race.slot_kind[0] = slot_local_player;
    race.viewed_slot = 0;
    struct chase_case {
        float depth;  // ft below the ground
        float pitch;  // nose up, radians
    };
    // Depth 30 puts the bike under the terrain, so the ground must set the eye's height; a pitch
    // of 90 degrees leaves the nose no horizontal heading to follow.
    const chase_case cases[] = {{0, 0}, {30, 0}, {0, float(M_PI) / 2}, {30, float(M_PI) / 2}};
    for (const chase_case& c : cases) {
        bike_reset_pose(bikes[0]);
        bike_rotate(bikes[0], 1, 0, 0, c.pitch);
        bike_translate(bikes[0], 256, ground - c.depth, 256);
        dVector3 p;
        const std::array<float, 3>& centre = options.chase_center;
        dBodyGetRelPointPos(bike_get_frame_body(bikes[0]), centre[0], centre[1], centre[2], p);
        frame.bind();
        camera_chase_draw();
        const std::array<float, 3>& e = camera_position;
        // An ASSERT, so that a position that is not finite never reaches the terrain lookup below.
        ASSERT_TRUE(std::isfinite(e[0]) && std::isfinite(e[1]) && std::isfinite(e[2]));
        float below = terrain_height_smoothed(*current_terrain, e[0], e[2], 10) + 5;
        EXPECT_GE(e[1], below - 1e-4f) << c.depth << " " << c.pitch;
        // The eye must clear both the smoothed ground and the chase centre by 5 ft, while its
        // horizontal distance from the centre stays 10 ft however far it is raised.
        EXPECT_GE(e[1], float(p[1]) + 5 - 1e-4f) << c.depth << " " << c.pitch;
        EXPECT_NEAR(std::hypot(e[0] - p[0], e[2] - p[2]), 10, 1e-3) << c.depth << " " << c.pitch;
    }
}

}  // namespace
