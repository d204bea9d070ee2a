// Models drawn for real: both passes into the frame, the level of detail
// and skinning seen in the pixels, the lit pass's material and counters,
// and what is left out when wholly outside the view.
#include "foundation/model/model.h"
#include "foundation/model/model_internal.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/gl/shaders.h"
#include "support/gl_test_context.h"
#include "support/scratch_folder.h"

namespace {

// A floor of side 2 in the x-z plane facing up, as four triangles around
// a centre vertex (index 4), shifted along x by `x`.
std::string floor_submesh(const char* header, float x, const char* weights = "")
{
    std::string s = std::string(header) + " 5 4\n";
    const float corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}};
    for (const auto& c : corners)
        s += std::to_string(c[0] + x) + " 0 " + std::to_string(c[1]) + "  0 1 0  0 0 " + weights + "\n";
    s += "0 4 1\n1 4 2\n2 4 3\n3 4 0\n";
    return s;
}

// Perspective from 5 feet above the origin looking straight down; world +y
// comes towards the viewer.
void view_from_above()
{
    gl_test_frustum_view(0.4);
    glTranslatef(0, 0, -5);
    glRotatef(90, 1, 0, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

const float eye_above[3] = {0, 5, 0};
const float origin[3] = {0, 0, 0};
const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct model_draw_fixture : testing::Test {
    gl_test_log log;
    scratch_folder dir;
    int saved_no_vertex_arrays = no_vertex_arrays;
    void SetUp() override
    {
        REQUIRE_GL();
        gl_init_extensions();
        lod_scale = 1;
        lod_bias = 0;
    }
    void TearDown() override
    {
        no_vertex_arrays = saved_no_vertex_arrays;
        shader_free();
        gl_init_extensions();
    }
    model* load(const std::string& name, const std::string& text)
    {
        return model_load(dir.write(name, text).c_str());
    }
};

TEST_F(model_draw_fixture, LitPassDrawsIntoTheFrameEveryWay)
{
    // Display list (rigid, lit), then arrays and immediate drawing of a
    // skinned one without a pose.
    model* rigid = load("rigid.qb", "QB1\n" + floor_submesh("8 1 1 1 1", 0));
    model* skinned = load("skinned.qb", "QB2 1 s\n" + floor_submesh("8 1 1 1 1", 0, "1"));
    ASSERT_TRUE(rigid && skinned);
    EXPECT_NE(rigid->display_list, 0u);
    EXPECT_EQ(skinned->display_list, 0u);
    struct way {
        const char* label;
        model* m;
        int immediate;
    };
    for (const way& w : {way{"display list", rigid, 0}, way{"arrays", skinned, 0},
                         way{"immediate", skinned, 1}}) {
        SCOPED_TRACE(w.label);
        no_vertex_arrays = w.immediate;
        view_from_above();
        int faces = model_faces_drawn, vertices = model_vertices_drawn;
        model_draw_lit_rigid(w.m, eye_above, origin, identity);
        EXPECT_EQ(model_faces_drawn - faces, 4);
        EXPECT_EQ(model_vertices_drawn - vertices, 5);
        std::vector<uint8_t> frame = gl_test_read_frame();
        EXPECT_EQ(gl_test_pixel(frame, 32, 32)[0], 255);
        EXPECT_EQ(gl_test_pixel(frame, 1, 1)[0], 0);  // the floor ends inside the view
    }
}

TEST_F(model_draw_fixture, EnvironmentPassOnTheCpuLooksUpTheCentreStraightDown)
{
    // Without shaders the coordinates come from the CPU; the centre vertex
    // lies straight below the eye and reflects straight up.
    gl_caps.has_fragment_shader = 0;
    model* m = load("env.qb", "QB1\n" + floor_submesh("-1 1 1 1 1", 0));
    ASSERT_TRUE(m);
    EXPECT_EQ(model_has_env(m), 1);
    EXPECT_EQ(m->display_list, 0u);
    view_from_above();
    GLuint tex = gl_test_centre_map(3);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    int faces = model_faces_drawn;
    model_draw_lit_rigid(m, eye_above, origin, identity);
    EXPECT_EQ(model_faces_drawn, faces);  // nothing lit in it
    model_draw_env_rigid(m, eye_above, origin, identity);
    EXPECT_EQ(model_faces_drawn - faces, 4);
    EXPECT_FLOAT_EQ(m->uvs[8], 0.5f);
    EXPECT_FLOAT_EQ(m->uvs[9], 0.5f);
    std::array<uint8_t, 4> c = gl_test_pixel(gl_test_read_frame(), 32, 32);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 255);
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &tex);
}

TEST_F(model_draw_fixture, EnvironmentPassWithShaders)
{
    if (!gl_caps.has_fragment_shader || !gl_caps.has_vertex_shader)
        GTEST_SKIP() << "driver without GLSL";
    ASSERT_EQ(shader_init(), 1);
    model* m = load("env.qb", "QB1\n" + floor_submesh("-1 1 0.5 1 0.5", 0));
    ASSERT_TRUE(m);
    EXPECT_NE(m->display_list, 0u);  // the shader finds the coordinates
    view_from_above();
    GLuint tex = gl_test_centre_map(3);
    // Eye +z (back at the viewer) onto the map's +y.
    const float envmat[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    shader_set_envmat(envmat);
    shader_use(shader_env);
    model_draw_env_rigid(m, eye_above, origin, identity);
    shader_use(shader_fixed);
    std::array<uint8_t, 4> c = gl_test_pixel(gl_test_read_frame(), 32, 32);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 255);  // colour (alpha r, alpha g, alpha b): green kept whole
    glDeleteTextures(1, &tex);
}

TEST_F(model_draw_fixture, LitPassSetsTheSpecularMaterialAndStopsAtTheFirstReflective)
{
    model* m = load("mixed.qb", "QB1\n" + floor_submesh("0 0.5 0.25 0.5 0.75", 0) +
                                    floor_submesh("-1 1 1 1 1", 0) +
                                    floor_submesh("8 1 1 1 1", 0));
    ASSERT_TRUE(m);
    view_from_above();
    int faces = model_faces_drawn;
    model_draw_lit_rigid(m, eye_above, origin, identity);
    EXPECT_EQ(model_faces_drawn - faces, 4);  // the lit one after the reflective is never drawn
    float shininess = 0, specular[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(shininess, 0.125f);
    EXPECT_FLOAT_EQ(specular[0], 0.25f);
    EXPECT_FLOAT_EQ(specular[1], 0.5f);
    EXPECT_FLOAT_EQ(specular[2], 0.75f);
    EXPECT_FLOAT_EQ(specular[3], 1);  // alpha only for reflective submeshes
}

TEST_F(model_draw_fixture, SkinnedModelFollowsABoneRotation)
{
    // A floor off to the left (x -2.5..-0.5) on one bone; a half turn about
    // the y axis through the origin carries it to the right.
    model* m = load("rider.qb", "QB2 1 rider\n" + floor_submesh("8 1 1 1 1", -1.5f, "1"));
    ASSERT_TRUE(m);
    const float pivots[1][3] = {{0, 0, 0}};
    const float moves[1][3] = {{0, 0, 0}};
    const float still[1][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    const float half_turn[1][9] = {{-1, 0, 0, 0, 1, 0, 0, 0, -1}};
    view_from_above();
    model_draw_lit(m, eye_above, origin, identity, pivots, moves, still, 1);
    std::vector<uint8_t> frame = gl_test_read_frame();
    EXPECT_EQ(gl_test_pixel(frame, 12, 32)[0], 255);
    EXPECT_EQ(gl_test_pixel(frame, 52, 32)[0], 0);
    view_from_above();
    model_draw_lit(m, eye_above, origin, identity, pivots, moves, half_turn, 1);
    frame = gl_test_read_frame();
    EXPECT_EQ(gl_test_pixel(frame, 12, 32)[0], 0);
    EXPECT_EQ(gl_test_pixel(frame, 52, 32)[0], 255);
}

TEST_F(model_draw_fixture, LevelOfDetailChoosesWhatIsDrawn)
{
    // The head covers the left of the view, its LOD 1 file the right.
    dir.write("far_lod1.qb", "QB1\n" + floor_submesh("8 1 1 1 1", 1.5f));
    model* m = load("far.qb", "QB1\n" + floor_submesh("8 1 1 1 1", -1.5f));
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->next_lod);
    const float eye_near[3] = {0, 1, 0};  // closer than 2 feet: the head
    const float eye_far[3] = {0, 2, 0};   // from 2 feet: LOD 1
    view_from_above();
    model_draw_lit_rigid(m, eye_near, origin, identity);
    std::vector<uint8_t> frame = gl_test_read_frame();
    EXPECT_EQ(gl_test_pixel(frame, 12, 32)[0], 255);
    EXPECT_EQ(gl_test_pixel(frame, 52, 32)[0], 0);
    view_from_above();
    model_draw_lit_rigid(m, eye_far, origin, identity);
    frame = gl_test_read_frame();
    EXPECT_EQ(gl_test_pixel(frame, 12, 32)[0], 0);
    EXPECT_EQ(gl_test_pixel(frame, 52, 32)[0], 255);
}

TEST_F(model_draw_fixture, WireDrawingOutlinesTheHeadSubmesh)
{
    model* m = load("wire.qb", "QB1\n" + floor_submesh("8 1 1 1 1", 0));
    ASSERT_TRUE(m);
    view_from_above();
    mesh_draw_wire(m);
    std::vector<uint8_t> frame = gl_test_read_frame();
    int lit = 0;
    for (int x = 0; x < gl_test_width; ++x)
        lit += gl_test_pixel(frame, x, 32)[0] == 255;
    // Crossing the floor's middle row meets a few edges, not a filled span.
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 12);
}

}  // namespace

TEST(model_cull, OnlySubmeshesWhollyOutsideTheViewAreLeftOut)
{
    REQUIRE_GL();
    gl_init_extensions();
    scratch_folder dir;
    model* m = model_load(dir.write("cull.qb", "QB1\n" + floor_submesh("8 1 1 1 1", 0)).c_str());
    ASSERT_TRUE(m);
    // The view ends 2 feet right of the centre at the floor's depth.
    struct placed {
        float x, y;
        int outside, right_edge_lit;
    };
    for (const placed& p : {placed{0, 0, 0, 0}, placed{2.9f, 0, 0, 1}, placed{3.3f, 0, 0, 0},
                            placed{4, 0, 1, 0}, placed{0, 6, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "x " << p.x << " y " << p.y);
        view_from_above();
        glTranslatef(p.x, p.y, 0);
        double planes[6][4];
        model_view_planes(planes);
        EXPECT_EQ(model_outside_view(*m, planes), p.outside);
        int faces = model_faces_drawn;
        model_draw_lit_rigid(m, eye_above, origin, identity);
        EXPECT_EQ(model_faces_drawn - faces, 4);  // counted whether sent or not
        std::vector<uint8_t> frame = gl_test_read_frame();
        EXPECT_EQ(gl_test_pixel(frame, gl_test_width - 1, 32)[0], p.right_edge_lit ? 255 : 0);
    }
}
