// Statues drawn for real under Xvfb: the lit pass with its maps in the
// fixed-function and shader paths, the environment pass, the distance
// cull and the texture-change count.
#include "objects_fixture.h"

#include "foundation/gl/gl_caps.h"
#include "support/gl_test_context.h"
#include "foundation/gl/shaders.h"
#include "foundation/image/texture.h"
#include "foundation/image/texture_bind.h"
#include "track/objects/lighting.h"

#include <cstdlib>

namespace {

using namespace objects_test;

// A 4 x 4 ft wall in the statue's x-y plane facing +z, as one submesh
// with that header ("shininess alpha r g b").
std::string wall_submesh(const char* header)
{
    return std::string(header) + " 4 2\n"
                                 "-2 0 0 0 0 1 0 0\n"
                                 "2 0 0 0 0 1 1 0\n"
                                 "2 4 0 0 0 1 1 1\n"
                                 "-2 4 0 0 0 1 0 1\n"
                                 "0 1 2\n0 2 3\n";
}

std::string solid_ppm(uint8_t r, uint8_t g, uint8_t b)
{
    return ppm_bytes(4, 4, [=](int, int) { return std::array<uint8_t, 3>{r, g, b}; });
}

class statue_draw : public objects_world {
protected:
    gl_caps_record saved_caps;
    float eye[3] = {512, 12, 510};
    statue_view view{eye, 50, 1};

    void SetUp() override
    {
        objects_world::SetUp();
        REQUIRE_GL();
        gl_init_extensions();
        saved_caps = gl_caps;
        lighting.sky_env = 0;
        write_track_file("wall.qb", "QB1\n" + wall_submesh("0 1 0 0 0"));
        write_track_file("wall.ppm", solid_ppm(200, 100, 50));
        write_track_file("chrome.qb", "QB1\n" + wall_submesh("-1 1 1 1 1"));
        write_track_file("env.ppm", solid_ppm(0, 80, 0));
    }
    void TearDown() override
    {
        shader_free();
        gl_caps = saved_caps;
        lighting.sky_env = 0;
        objects_world::TearDown();
    }

    // The camera at `eye` looking along -z; light 0 shines from behind it
    // at full strength with no ambient, so a lit face shows its texture.
    void frame(float half_extent = 0.5f)
    {
        glViewport(0, 0, gl_test_width, gl_test_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-half_extent, half_extent, -half_extent, half_extent, 1, 5000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float towards[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, towards);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        glFogf(GL_FOG_DENSITY, 0);  // the shaders always fog
        glTranslatef(-eye[0], -eye[1], -eye[2]);
        glClearColor(0, 0, 0, 1);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::array<uint8_t, 4> centre()
    {
        return gl_test_pixel(gl_test_read_frame(), gl_test_width / 2, gl_test_height / 2);
    }

    int near_colour(std::array<uint8_t, 4> c, int r, int g, int b)
    {
        return std::abs(c[0] - r) <= 3 && std::abs(c[1] - g) <= 3 && std::abs(c[2] - b) <= 3;
    }
};

TEST_F(statue_draw, LitTextureCoversTheCentreWithoutShaders)
{
    gl_caps.has_fragment_shader = 0;
    int i = track_add_statue(512, 0, 500, 0, "@objtest/wall.qb", "@objtest/wall.ppm", nullptr);
    ASSERT_TRUE(statues[i].mesh);
    ASSERT_NE(statues[i].texture, 0u);
    frame();
    texture_changes = 0;
    render_statues(view);
    std::array<uint8_t, 4> c = centre();
    EXPECT_TRUE(near_colour(c, 200, 100, 50)) << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    EXPECT_EQ(texture_changes, 2);  // the wall's texture, the (absent) reflection map

    // Nothing around it.
    std::array<uint8_t, 4> corner = gl_test_pixel(gl_test_read_frame(), 0, 0);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
}

TEST_F(statue_draw, LitTextureCoversTheCentreWithEveryShaderProgram)
{
    if (!gl_caps.has_fragment_shader || !gl_caps.has_vertex_shader || gl_caps.texture_units < 3)
        GTEST_SKIP() << "driver without GLSL or three texture units";
    ASSERT_EQ(shader_init(), 1);
    // A model of its own: compiled now, with the tangents the programs need.
    write_track_file("wall-shaded.qb", "QB1\n" + wall_submesh("0 1 0 0 0"));
    // A flat normal map and a black specular map leave the colour alone.
    write_track_file("flat.ppm", solid_ppm(200, 100, 50));
    write_track_file("flat_norm.ppm", solid_ppm(128, 128, 255));
    write_track_file("bumpy.ppm", solid_ppm(200, 100, 50));
    write_track_file("bumpy_norm.ppm", solid_ppm(128, 128, 255));
    write_track_file("bumpy_spec.ppm", solid_ppm(0, 0, 0));
    struct program_case {
        const char* texture;
        int normal, specular;
    };
    const program_case cases[] = {
        {"@objtest/wall.ppm", 0, 0}, {"@objtest/flat.ppm", 1, 0}, {"@objtest/bumpy.ppm", 1, 1}};
    for (const program_case& p : cases) {
        SCOPED_TRACE(p.texture);
        track_objects_free();
        track_objects_create();
        int i = track_add_statue(512, 0, 500, 0, "@objtest/wall-shaded.qb", p.texture, nullptr);
        EXPECT_EQ(statues[i].normal_map != 0, p.normal);
        EXPECT_EQ(statues[i].specular_map != 0, p.specular);
        frame();
        texture_changes = 0;
        render_statues(view);
        std::array<uint8_t, 4> c = centre();
        EXPECT_TRUE(near_colour(c, 200, 100, 50)) << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
        // Diffuse, each map bound and unbound again, the reflection map.
        EXPECT_EQ(texture_changes, 1 + 2 * p.normal + 2 * p.specular + 1);
        EXPECT_EQ(shader_current(), shader_fixed);
    }
}

TEST_F(statue_draw, EnvironmentPassAddsTheReflectionMap)
{
    gl_caps.has_fragment_shader = 0;
    unsigned env = tex_load("@objtest/env.ppm");
    ASSERT_NE(env, 0u);
    track_add_statue(512, 0, 500, 0, "@objtest/chrome.qb", "@objtest/wall.ppm", nullptr);
    frame();
    lighting.sky_env = env;
    render_statues(view);
    std::array<uint8_t, 4> c = centre();
    EXPECT_TRUE(near_colour(c, 0, 80, 0)) << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);

}

TEST_F(statue_draw, FarStatuesAreCulledAtLowDetail)
{
    gl_caps.has_fragment_shader = 0;
    track_add_statue(512, 0, 500, 0, "@objtest/wall.qb", "@objtest/wall.ppm", nullptr);
    eye[2] = 1100;  // 600 ft away; the narrow view still fills with the wall
    struct cull_case {
        double detail;
        int drawn;
    };
    for (const cull_case& c : {cull_case{5, 0}, cull_case{6, 1}, cull_case{11, 1}}) {
        view.model_detail = c.detail;
        frame(0.001f);
        render_statues(view);
        std::array<uint8_t, 4> p = centre();
        EXPECT_EQ(near_colour(p, 200, 100, 50), c.drawn) << c.detail << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
}

}  // namespace
