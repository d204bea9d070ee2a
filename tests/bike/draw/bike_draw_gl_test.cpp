// Bike drawing on a real context: which parts each view draws (boxes whose
// face counts are distinct powers of two), the texture units and programs
// of the surface textures, and a faded rider read back.
#include "bike/draw/bike_draw.h"

#include "bike/bike_fixture.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/gl/shaders.h"
#include "foundation/gl/view.h"
#include "foundation/model/model.h"
#include "support/render_frame.h"
#include "track/objects/lighting.h"

#include <initializer_list>

namespace {

// The parts, each with its own face count.
enum part : int {
    // Each value is both the index into the fixture's parts array and the shift in part_faces, so
    // the values must run from 0 without gaps and part_count must stay last.
    part_frame,
    part_fork_upper,
    part_fork_lower,
    part_swingarm,
    part_front_wheel,
    part_rear_wheel,
    part_body,
    part_body_fp,
    part_head,
    part_front_plate,
    part_side_plates,
    part_rider_plate,
    part_count
};

constexpr int part_faces(int p)
{
    // Gives 16 for part_frame, 1024 for part_body and 32768 for part_rider_plate. Since each part
    // owns one bit, a sum of distinct parts can come from no other set of parts.
    return 16 << p;
}

int faces_of(std::initializer_list<int> parts)
{
    // The parts listed must differ: {part_frame, part_frame} would give 32, which already stands
    // for part_fork_upper alone.
    int n = 0;
    for (int p : parts)
        n += part_faces(p);
    return n;
}

struct BikeDrawGL : BikeTest {
    bike_ptr b;
    std::array<model*, part_count> parts{};
    gl_caps_record saved_caps;

    void SetUp() override
    {
        BikeTest::SetUp();
        // Runs before gl_caps is copied, so the copy that TearDown restores is the one taken after
        // the extensions were set up.
        gl_init_extensions();
        saved_caps = gl_caps;
        b = bike_make();
        for (int p = 0; p < part_count; ++p) {
            // The boxes are equal in size and differ only in face count, and each has its own file
            // name, p0.qb to p11.qb, so no part's file overwrites another's.
            std::string name = user_file("parts/p" + std::to_string(p) + ".qb",
                                         box_qb({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, part_faces(p)));
            parts[size_t(p)] = model_load(name.c_str());
            // A failure here ends SetUp and keeps the test body from running, but TearDown still
            // runs.
            ASSERT_NE(parts[size_t(p)], nullptr) << name;
        }
    }
    void TearDown() override
    {
        shader_free();
        // Both globals outlive the fixture. Restoring them here also covers a test that an ASSERT
        // ends early, before its own lines put them back.
        gl_caps = saved_caps;
        draw_alpha = 1;
        // Destroys the bike before the base fixture is torn down; left to the member's destructor,
        // it would go only afterwards.
        b.reset();
        BikeTest::TearDown();
    }
    void use_parts(bool fp_body, bool body = true)
    {
        // Assigns all twelve pointers on each call, null included, so nothing carries over from
        // the previous case. The two body models are the only ones a caller can leave out.
        bike& k = *b;
        k.frame_model = parts[part_frame];
        k.fork_upper_model = parts[part_fork_upper];
        k.fork_lower_model = parts[part_fork_lower];
        k.swingarm_model = parts[part_swingarm];
        k.front_wheel_model = parts[part_front_wheel];
        k.rear_wheel_model = parts[part_rear_wheel];
        k.body_model = body ? parts[part_body] : nullptr;
        k.body_fp_model = fp_body ? parts[part_body_fp] : nullptr;
        k.head_model = parts[part_head];
        k.front_plate_model = parts[part_front_plate];
        k.side_plates_model = parts[part_side_plates];
        k.rider_plate_model = parts[part_rider_plate];
    }
    int faces_drawn(int view)
    {
        const float eye[3] = {0, 5, 10};
        // The counter is a global that drawing adds to; zeroing it makes the result the faces of
        // this one bike_draw call.
        model_faces_drawn = 0;
        bike_draw(b.get(), view, eye);
        return model_faces_drawn;
    }
};

TEST_F(BikeDrawGL, EachViewDrawsItsParts)
{
    // Worked out: bike_only is 16 + 32 + 8192 + 16384 = 24624, crash_adds is 64 + 128 + 256 + 512
    // = 960, and outside is 24624 + 960 + 1024 + 4096 + 32768 = 63472.
    const int bike_only = faces_of({part_frame, part_fork_upper, part_front_plate, part_side_plates});
    const int crash_adds =
        faces_of({part_fork_lower, part_swingarm, part_front_wheel, part_rear_wheel});
    const int outside = bike_only + crash_adds + faces_of({part_body, part_head, part_rider_plate});
    struct view_case {
        int view, crashed, fp_body, faces;
    };
    // View 0 expects the same parts whether crashed or not, and never the fp body. View 1 expects
    // no rider parts. View 2 expects the fp body, or the plain body when there is none: 24624 +
    // 2048 = 26672 against 24624 + 1024 = 25648. In views 1 and 2 the fork lower, swingarm and
    // wheels appear only after a crash.
    const view_case cases[] = {
        {0, 0, 0, outside},
        {0, 0, 1, outside},
        {0, 1, 1, outside},
        {1, 0, 0, bike_only},
        {1, 0, 1, bike_only},
        {1, 1, 0, bike_only + crash_adds},
        {1, 1, 1, bike_only + crash_adds},
        {2, 0, 0, bike_only + part_faces(part_body)},
        {2, 0, 1, bike_only + part_faces(part_body_fp)},
        {2, 1, 0, bike_only + crash_adds + part_faces(part_body)},
        {2, 1, 1, bike_only + crash_adds + part_faces(part_body_fp)},
    };
    for (const view_case& c : cases) {
        use_parts(c.fp_body);
        b->crash_countdown = c.crashed ? 100 : 0;
        // The difference between the two numbers names the wrong part: 4096 too few means that the
        // head is missing.
        EXPECT_EQ(faces_drawn(c.view), c.faces)
            << "view " << c.view << " crashed " << c.crashed << " fp body " << c.fp_body;
    }
    // Without a body model the outside view still poses and draws the plate.
    use_parts(true, false);
    // The last table case left the countdown at 100. The expected count is 63472 - 1024 = 62448,
    // which also shows that the fp body, though set, does not step in for the missing body in this
    // view.
    b->crash_countdown = 0;
    EXPECT_EQ(faces_drawn(0), outside - part_faces(part_body));
}

// The texture bound on a unit and whether 2-D texturing is on there.
struct unit_state {
    int bound, enabled;
    bool operator==(const unit_state&) const = default;
};

unit_state unit_of(int unit)
{
    // Both queries below report on the active unit only, so the unit is selected first. Unit 0 is
    // made active again before returning, so that later texture calls don't land on the unit just
    // examined.
    gl_caps.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    unit_state s{bound, glIsEnabled(GL_TEXTURE_2D) ? 1 : 0};
    gl_caps.glActiveTextureARB(GL_TEXTURE0_ARB);
    return s;
}

void units_clear()
{
    // Counts down so that unit 0 is the active one when the loop ends.
    for (int u = 2; u >= 0; --u) {
        gl_caps.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + u));
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

TEST_F(BikeDrawGL, SurfaceTexturesSelectProgramAndUnits)
{
    // The check comes first because units_clear touches units 0 to 2 and the programs expected
    // below need GLSL.
    if (!gl_caps.has_fragment_shader || !gl_caps.has_vertex_shader || gl_caps.texture_units < 3)
        GTEST_SKIP() << "driver without GLSL or three texture units";
    ASSERT_EQ(shader_init(), 1);
    // One texel serves all three textures: nothing is drawn here, and only the texture names are
    // compared.
    const uint8_t texel[3] = {10, 20, 30};
    const unsigned d = gl_test_texture(1, 1, 3, texel), n = gl_test_texture(1, 1, 3, texel),
                   s = gl_test_texture(1, 1, 3, texel);
    struct bind_case {
        unsigned normal, specular;
        int program;
        unit_state unit1, unit2;
    };
    // The normal map decides the path. With it, a specular map picks the program that uses both;
    // without it, the specular map is ignored and units 1 and 2 stay off.
    const bind_case cases[] = {
        {n, s, shader_norm_spec_lit, {int(n), 1}, {int(s), 1}},
        {n, 0, shader_norm_lit, {int(n), 1}, {0, 0}},
        {0, s, shader_lit, {0, 0}, {0, 0}},
    };
    for (const bind_case& c : cases) {
        // Each case starts from empty units and the fixed pipeline, so a pass can't come from what
        // the previous case left bound.
        units_clear();
        shader_use(shader_fixed);
        bind_surface_textures(d, c.normal, c.specular);
        EXPECT_EQ(shader_current(), c.program) << c.normal << " " << c.specular;
        GLint program = 0;
        // shader_current gives the shader code's own record; this asks the driver whether a
        // program is really in use.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_NE(program, 0);
        EXPECT_EQ(unit_of(0).bound, int(d));
        // A disabled unit may keep its old binding; only an enabled one must match.
        unit_state u1 = unit_of(1), u2 = unit_of(2);
        EXPECT_EQ(u1.enabled, c.unit1.enabled) << c.normal << " " << c.specular;
        EXPECT_EQ(u2.enabled, c.unit2.enabled) << c.normal << " " << c.specular;
        if (c.unit1.enabled) {
            EXPECT_EQ(u1.bound, c.unit1.bound);
        }
        if (c.unit2.enabled) {
            EXPECT_EQ(u2.bound, c.unit2.bound);
        }
    }

    // Without fragment shaders only the diffuse texture is bound.
    units_clear();
    shader_use(shader_fixed);
    gl_caps.has_fragment_shader = 0;
    bind_surface_textures(d, n, s);
    EXPECT_EQ(shader_current(), shader_fixed);
    // Starts at -1 so that the expected 0 must have come from the query.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(unit_of(0).bound, int(d));
    // Here the binding is compared as well as the enable flag: units_clear zeroed both, and n and
    // s must not have been bound at all.
    EXPECT_EQ(unit_of(1), (unit_state{0, 0}));
    EXPECT_EQ(unit_of(2), (unit_state{0, 0}));
    gl_caps.has_fragment_shader = saved_caps.has_fragment_shader;
    units_clear();
    glDeleteTextures(1, &d);
    glDeleteTextures(1, &n);
    glDeleteTextures(1, &s);
}

TEST_F(BikeDrawGL, HalfAlphaRiderReadsHalfwayToTheBackground)
{
    render_frame frame;
    ASSERT_TRUE(frame.open());
    // The rider body is rigid here (no bones), so it stands in world
    // coordinates: a box 20 ft ahead of a camera at the origin.
    std::string name = user_file("parts/rider.qb", box_qb({-2, -2, -22}, {2, 2, -18}));
    bike& k = *b;
    use_parts(false);
    // Leaves the body as the only model, so no other part can cover the pixel that is read.
    // use_parts(false) has already cleared the fp body.
    k.frame_model = k.fork_upper_model = k.fork_lower_model = k.swingarm_model = nullptr;
    k.front_wheel_model = k.rear_wheel_model = k.head_model = nullptr;
    k.front_plate_model = k.side_plates_model = k.rider_plate_model = nullptr;
    k.body_model = model_load(name.c_str());
    ASSERT_NE(k.body_model, nullptr);
    k.body_texture = 0;

    // White ambient light only: the opaque box is the material's white.
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    // With diffuse and specular black, the shade doesn't depend on the angle of the faces. The
    // scene ambient is set to black too, as OpenGL's default of 0.2 would add to the light's own.
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    lighting.sky_env = 0;
    const rgb background = {40, 80, 120};
    // Clears colour and depth on every call, so the half-alpha box blends with the background.
    // Over the white box of the first call it would read white again.
    auto centre = [&](float alpha) {
        view_set_projection(render_frame::width, render_frame::height, 110);
        glClearColor(float(background[0]) / 255, float(background[1]) / 255,
                     float(background[2]) / 255, 1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_alpha = alpha;
        const float eye[3] = {0, 0, 0};
        bike_draw(b.get(), bike_view_outside, eye);
        draw_alpha = 1;
        return frame_pixel(frame.read(), 512, 384);
    };
    rgb opaque = centre(1), half = centre(0.5f);
    EXPECT_EQ(opaque, (rgb{255, 255, 255}));
    // Expected values are (255 + 40) / 2 = 147.5, then 167.5 and 187.5. The tolerance of 2 leaves
    // room for rounding to 8 bits.
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(half[c], (opaque[c] + background[c]) / 2.0, 2) << rgb_text(half);
    // GL state stays in the context after a test ends, and TearDown resets none of this.
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    frame.close();
    glViewport(0, 0, gl_test_width, gl_test_height);
}

}  // namespace
