// The model shader programs, built for real on the test's GL context.
#include "foundation/gl/shaders.h"

#include "foundation/gl/gl_caps.h"
#include "support/gl_test_context.h"

namespace {

// Builds the shader programs before each fixture test and frees them afterwards, skipping where
// the driver has no GLSL. The tests pick a program with shader_use, then either ask GL for its
// state or draw a quad and read the centre pixel. They finish on shader_fixed, so no program stays
// bound for the next step. The last test stands outside the fixture, because it needs shader_init
// to fail where SetUp demands success.
struct shader_fixture : testing::Test {
    gl_test_log log;
    void SetUp() override
    {
        REQUIRE_GL();
        // This fills gl_caps, which the check below and shader_init depend on.
        gl_init_extensions();
        if (!gl_caps.has_fragment_shader || !gl_caps.has_vertex_shader)
            GTEST_SKIP() << "driver without GLSL";
        ASSERT_EQ(shader_init(), 1) << log.text();
    }
    // GoogleTest runs TearDown even when SetUp skipped, so shader_free must also cope with nothing
    // having been built.
    void TearDown() override { shader_free(); }
};

// Asks GL itself, not the module's own record, so a test can compare the two.
GLhandleARB current_program()
{
    GLint p = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &p);
    return GLhandleARB(p);
}

// Selects the program, asks GL for its handle and goes back to fixed function. The two switches
// can move shader_changes, so keep this out of code that compares that counter.
GLhandleARB program_of(int index)
{
    shader_use(index);
    GLhandleARB p = current_program();
    shader_use(shader_fixed);
    return p;
}

TEST_F(shader_fixture, AllFiveBuildAsDistinctPrograms)
{
    std::vector<GLhandleARB> seen;
    // Index 0 is left out because it is fixed function and has no program object.
    for (int i = 1; i < shader_count; ++i) {
        GLhandleARB p = program_of(i);
        EXPECT_NE(p, 0u) << i;
        // Comparing with all earlier handles covers the ten pairs of five programs.
        for (GLhandleARB q : seen)
            EXPECT_NE(p, q) << i;
        seen.push_back(p);
    }
    EXPECT_EQ(current_program(), 0u);
    // No compile or link failure was logged.
    EXPECT_EQ(log.text().find("status for"), std::string::npos) << log.text();
}

TEST_F(shader_fixture, UseCountsOnlyRealChanges)
{
    // The counter runs on across tests, so the checks compare with its value at the start.
    int before = shader_changes;
    shader_use(3);
    // Selecting the program already in use must not count.
    shader_use(3);
    EXPECT_EQ(shader_changes, before + 1);
    EXPECT_EQ(shader_current(), 3);
    // Valid indices are 0 to 5. 6 and -1 lie just outside, and must leave both the counter and the
    // current program alone.
    shader_use(6);
    shader_use(-1);
    EXPECT_EQ(shader_changes, before + 1);
    EXPECT_EQ(shader_current(), 3);
    // Going back to fixed function is a real change too, so the count reaches two.
    shader_use(shader_fixed);
    EXPECT_EQ(shader_changes, before + 2);
    EXPECT_EQ(current_program(), 0u);
}

TEST_F(shader_fixture, SamplersPointAtTheirUnits)
{
    struct sampler_case {
        int program;
        const char* name;
        int unit;
    };
    const sampler_case cases[] = {
        {shader_lit, "tex", 0},           {shader_norm_lit, "tex", 0},
        {shader_norm_lit, "nmap", 1},     {shader_norm_env, "nmap", 1},
        {shader_norm_spec_lit, "nmap", 1}, {shader_norm_spec_lit, "smap", 2},
    };
    for (const sampler_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.program << " " << c.name);
        GLhandleARB p = program_of(c.program);
        // The location is -1 when the linked program has no active uniform of that name, and there
        // is then nothing to query.
        GLint at = gl_caps.glGetUniformLocationARB(p, c.name);
        ASSERT_GE(at, 0);
        // Starting at -1 keeps a query that writes nothing from passing as unit 0.
        GLint unit = -1;
        gl_caps.glGetUniformivARB(p, at, &unit);
        EXPECT_EQ(unit, c.unit);
    }
}

TEST_F(shader_fixture, EnvmatIsUploadedTransposedToBothPrograms)
{
    // Nine different values make any swapped or untransposed element show up.
    const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    shader_set_envmat(m);
    // The upload has to leave fixed function selected, both in the module's record and in GL.
    EXPECT_EQ(shader_current(), shader_fixed);
    EXPECT_EQ(current_program(), 0u);
    for (int i : {shader_env, shader_norm_env}) {
        GLhandleARB p = program_of(i);
        GLint at = gl_caps.glGetUniformLocationARB(p, "envmat");
        ASSERT_GE(at, 0);
        float got[9] = {};
        gl_caps.glGetUniformfvARB(p, at, got);
        // GL hands a matrix back column by column, so the second value is the 4 that starts the
        // second row of m.
        const float column_major[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
        for (int k = 0; k < 9; ++k)
            EXPECT_FLOAT_EQ(got[k], column_major[k]) << i << " " << k;
    }
}

// A quad straight ahead lit head-on: "lit" gives ambient + diffuse times
// the texture, with no fog at density 0.
TEST_F(shader_fixture, LitProgramLightsAQuad)
{
    glViewport(0, 0, gl_test_width, gl_test_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With no perspective, a quad from -1 to 1 fills the window, and z = -5 lies inside the depth
    // range.
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float light_dir[4] = {0, 0, 1, 0};
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    const float black[4] = {0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    // GL transforms a light position by the modelview matrix current at this call, so the identity
    // must be loaded first. The final 0 makes it a direction, here equal to the quad's normal, so
    // the diffuse factor is 1.
    glLightfv(GL_LIGHT0, GL_POSITION, light_dir);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, grey);
    // Black ambient and specular leave the diffuse term alone to light the quad.
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 10);
    glFogf(GL_FOG_DENSITY, 0);
    const uint8_t red[4] = {255, 0, 0, 255};
    GLuint tex = gl_test_texture(1, 1, 4, red);
    shader_use(shader_lit);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, -5);
    glVertex3f(1, -1, -5);
    glVertex3f(1, 1, -5);
    glVertex3f(-1, 1, -5);
    glEnd();
    shader_use(shader_fixed);
    std::array<uint8_t, 4> c = gl_test_pixel(gl_test_read_frame(), 32, 32);
    // 0.5 x 1 x 255 is 127.5. The zero green and blue below come from the red texture, as the grey
    // light alone would raise all three.
    EXPECT_NEAR(c[0], 128, 3);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 0);
    glDeleteTextures(1, &tex);
}

// A reflection straight along the map's +y samples the map's centre.
TEST_F(shader_fixture, EnvProgramSamplesTheCentreStraightUp)
{
    gl_test_frustum_view(0.1);
    GLuint tex = gl_test_centre_map(4);
    // The view ray off a quad facing the eye comes back along eye +z; turn
    // that onto the map's +y.
    const float m[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    // The rows (1,0,0), (0,0,1), (0,-1,0) turn (0,0,1) into (0,1,0). Uploaded without the
    // transpose, the same numbers would give (0,-1,0) and miss the centre.
    shader_set_envmat(m);
    shader_use(shader_env);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(-1, -1, -5);
    glVertex3f(1, -1, -5);
    glVertex3f(1, 1, -5);
    glVertex3f(-1, 1, -5);
    glEnd();
    shader_use(shader_fixed);
    std::array<uint8_t, 4> c = gl_test_pixel(gl_test_read_frame(), 32, 32);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 255);
    glDeleteTextures(1, &tex);
}

// Only the specular term lights the quad (black diffuse and ambient), at
// rdl = 0.894: the map's exponent 0.125 at alpha 0 gives 0.986, alpha 1
// hands the exponent back to the material's 1 and gives 0.894.
TEST_F(shader_fixture, SpecularMapAlphaChoosesTheExponent)
{
    // The program reads three maps at once, on units 0, 1 and 2.
    if (gl_caps.texture_units < 3)
        GTEST_SKIP() << "fewer than three texture units";
    const uint8_t white[4] = {255, 255, 255, 255};
    // In the usual packing of -1..1 into 0..255 this is a normal pointing straight out, so the map
    // leaves the quad's own normal in force.
    const uint8_t flat[4] = {128, 128, 255, 255};
    for (int alpha : {0, 255}) {
        SCOPED_TRACE(alpha);
        gl_test_frustum_view(0.1);
        // Normalised, the z part is 1 / sqrt(1.25) = 0.894, the value the expected results are
        // built on.
        const float light_dir[4] = {0, 0.5f, 1, 0};
        const float none[4] = {0, 0, 0, 1};
        const float full[4] = {1, 1, 1, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, light_dir);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, none);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_SPECULAR, full);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, none);
        glMaterialf(GL_FRONT, GL_SHININESS, 1);
        glFogf(GL_FOG_DENSITY, 0);
        const uint8_t spec[4] = {255, 255, 255, uint8_t(alpha)};
        // The array order is the unit order: colour at 0, normals at 1, specular at 2, matching
        // the samplers.
        GLuint maps[3] = {gl_test_texture(1, 1, 4, white), gl_test_texture(1, 1, 4, flat), gl_test_texture(1, 1, 4, spec)};
        // Counting down leaves unit 0 active, which code that binds a single texture expects.
        for (int unit = 2; unit >= 0; --unit) {
            gl_caps.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
            glBindTexture(GL_TEXTURE_2D, maps[unit]);
        }
        shader_use(shader_norm_spec_lit);
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        // A vertex attribute holds until it is set again, so one call serves all four corners. The
        // vector lies in the quad's plane, at right angles to the normal.
        gl_caps.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, 1, 0, 0);
        glTexCoord2f(0, 0);
        glVertex3f(-1, -1, -5);
        glVertex3f(1, -1, -5);
        glVertex3f(1, 1, -5);
        glVertex3f(-1, 1, -5);
        glEnd();
        shader_use(shader_fixed);
        std::array<uint8_t, 4> c = gl_test_pixel(gl_test_read_frame(), 32, 32);
        // 0.986 x 255 is about 251 and 0.894 x 255 about 228, so a tolerance of 3 cannot confuse
        // the two exponents.
        EXPECT_NEAR(c[0], alpha == 0 ? 251 : 228, 3);
        for (int unit = 2; unit >= 0; --unit) {
            gl_caps.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glDeleteTextures(3, maps);
    }
}

TEST(ShaderInit, WithoutShaderExtensionsEveryIndexIsFixedFunction)
{
    REQUIRE_GL();
    gl_test_log log;
    gl_init_extensions();
    // The flag is cleared after detection and before shader_init, so the failure also happens on
    // drivers that do have shaders.
    gl_caps.has_vertex_shader = 0;
    EXPECT_EQ(shader_init(), 0);
    for (int i = 0; i < shader_count; ++i) {
        shader_use(i);
        // -1 is no valid answer, so a query that wrote nothing would fail the check.
        GLint p = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &p);
        EXPECT_EQ(p, 0) << i;
    }
    shader_free();
    // gl_caps is shared by the tests, so detection runs again to put the cleared flag back.
    gl_init_extensions();
}

}  // namespace
