// The terrain mesh, read back: no cracks from above and obliquely in both
// drawing paths, culling, the frame count, and which ground texture each
// node shows.
#include "track/terrain/mesh.h"

#include "foundation/image/mip_image.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"
#include "track/terrain/detail.h"
#include "track/terrain/ground_textures.h"
#include "track/terrain/lod.h"
#include "terrain_fixture.h"

#include <climits>
#include <cmath>
#include <random>

namespace {

struct Mesh : testing::Test {
    int saved_arrays = no_vertex_arrays;
    int saved_level = ground_texture_level;
    std::vector<unsigned> textures;

    void SetUp() override { REQUIRE_GL(); }
    void TearDown() override
    {
        no_vertex_arrays = saved_arrays;
        ground_texture_level = saved_level;
        for (unsigned tid : textures)
            glDeleteTextures(1, &tid);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    unsigned solid(uint8_t r, uint8_t g, uint8_t b)
    {
        std::vector<uint8_t> chain(mip_chain_pixels(4, 4) * 3);
        for (size_t k = 0; k < chain.size(); k += 3)
            chain[k] = r, chain[k + 1] = g, chain[k + 2] = b;
        unsigned tid = tex_create(chain, 4, 4, 3);
        textures.push_back(tid);
        return tid;
    }

    // A 16 x 16 picture whose colour tells where it was sampled.
    unsigned gradient()
    {
        std::vector<uint8_t> chain(mip_chain_pixels(16, 16) * 3);
        for (size_t k = 0; k < chain.size(); k += 3) {
            size_t p = k / 3;
            chain[k] = uint8_t(p % 16 * 16), chain[k + 1] = uint8_t(p / 16 % 16 * 16), chain[k + 2] = uint8_t(p * 7);
        }
        unsigned tid = tex_create(chain, 16, 16, 3);
        textures.push_back(tid);
        return tid;
    }
};

// A field ready to draw: node errors, refined bitmap, low-detail textures.
void ready(terrain* t, float tolerance)
{
    t->error_tolerance = tolerance;
    size_t nodes = size_t(terrain_node_count(t->max_level));
    t->node_error.assign(nodes, 0);
    t->node_error_next.assign(nodes, 0);
    t->refined.assign((nodes + 7) / 8, 0);
    t->lod_level = t->max_level;
    ASSERT_EQ(terrain_errors_update(t, terrain_unlimited_budget), 1);
    int low = 1 << (t->max_level - 6);
    t->low_textures.assign(size_t(low * low), 0);
}

// Eye at `eye` looking along `dir`, 60 degrees across, depth 0.1 .. 2000.
void look(terrain* t, std::array<float, 3> eye, std::array<float, 3> dir)
{
    float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    for (float& c : dir)
        c /= len;
    t->camera = eye;
    t->view_dir = dir;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float w = 0.1f * std::tan(float(M_PI) / 6);
    glFrustum(-w, w, -w, w, 0.1, 2000);
    // Side = dir x up, up' = side x dir; up is z when looking straight
    // up or down.
    std::array<float, 3> up = std::fabs(dir[1]) > 0.99f ? std::array<float, 3>{0, 0, 1}
                                                       : std::array<float, 3>{0, 1, 0};
    std::array<float, 3> s = {dir[1] * up[2] - dir[2] * up[1], dir[2] * up[0] - dir[0] * up[2],
                              dir[0] * up[1] - dir[1] * up[0]};
    float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& c : s)
        c /= sl;
    std::array<float, 3> u = {s[1] * dir[2] - s[2] * dir[1], s[2] * dir[0] - s[0] * dir[2],
                              s[0] * dir[1] - s[1] * dir[0]};
    float m[16] = {s[0], u[0], -dir[0], 0, s[1], u[1], -dir[1], 0, s[2], u[2], -dir[2], 0, 0, 0, 0, 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
    glTranslatef(-eye[0], -eye[1], -eye[2]);
}

std::vector<uint8_t> draw_frame(terrain* t)
{
    glViewport(0, 0, gl_test_width, gl_test_height);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    terrain_draw(t);
    glFinish();
    return gl_test_read_frame();
}

int magenta_pixels(const std::vector<uint8_t>& frame)
{
    int k = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        k += frame[i] == 255 && frame[i + 1] == 0 && frame[i + 2] == 255;
    return k;
}

TEST_F(Mesh, NoCracksFromAboveOrObliquely)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> h(0, 20);
    auto t = terrain_test_field(6, 2, [&](int, int) { return h(rng); });
    ready(t.get(), 0.5f);
    struct view_case {
        std::array<float, 3> eye, dir;
    };
    float top = t->max_height;
    const view_case views[] = {
        {{128, top + 150, 128}, {0, -1, 0}}, {{50, top + 50, 200}, {0, -1, 0}},
        // Steep enough that every ray meets the ground inside the field.
        {{128, top + 3, 128}, {1, -1.8f, 0.3f}}, {{80, top + 4, 90}, {0.5f, -2.0f, 1}},
        {{190, top + 2, 180}, {-1, -2.2f, -0.7f}}, {{70, top + 3, 190}, {0.2f, -2.0f, -1}},
    };
    for (const view_case& v : views) {
        look(t.get(), v.eye, v.dir);
        no_vertex_arrays = 0;
        std::vector<uint8_t> arrays = draw_frame(t.get());
        int polygons = t->ground_polygons;
        EXPECT_EQ(magenta_pixels(arrays), 0) << v.eye[0] << "," << v.eye[2];
        EXPECT_GT(polygons, 8);
        no_vertex_arrays = 1;
        look(t.get(), v.eye, v.dir);
        std::vector<uint8_t> immediate = draw_frame(t.get());
        EXPECT_EQ(magenta_pixels(immediate), 0);
        EXPECT_EQ(t->ground_polygons, polygons);
        EXPECT_EQ(immediate, arrays);
    }
}

// The arrays path stores a grid point's vertex once per batch (a point
// seen through two squares of one texture has two texture coordinates and
// must keep both) and flushes every so many triangles. Here all four low-detail squares and some detail slots
// share one picture: the arrays path draws exactly what the immediate one
// draws.
TEST_F(Mesh, ArraysDrawWhatImmediateDrawsWhereSquaresShareATexture)
{
    ground_texture_level = 2;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> h(0, 6);
    auto t = terrain_test_field(7, 1, [&](int, int) { return h(rng); });
    ready(t.get(), 0.05f);
    unsigned shared = gradient();
    t->low_textures.assign(4, shared);
    for (int o = 2; o < 6; o++)
        for (int slot = 0; slot < 16; slot++) {
            t->detail_textures[size_t(o)][size_t(slot)] = slot % 3 ? shared : gradient();
            t->detail_valid[size_t(o)][size_t(slot)] = (slot + o) % 4 != 0;
        }
    float top = t->max_height;
    const std::array<float, 3> eyes[][2] = {
        {{128, top + 40, 128}, {0, -1, 0}},
        {{120, top + 3, 125}, {1, -1.6f, 0.4f}},
        {{140, top + 2, 136}, {-0.6f, -1.9f, -1}},
    };
    for (const auto& v : eyes) {
        SCOPED_TRACE(v[0][0]);
        t->camera = v[0];
        t->camera_cell = terrain_camera_cell(*t);
        no_vertex_arrays = 0;
        look(t.get(), v[0], v[1]);
        std::vector<uint8_t> arrays = draw_frame(t.get());
        int polygons = t->ground_polygons;
        no_vertex_arrays = 1;
        look(t.get(), v[0], v[1]);
        std::vector<uint8_t> immediate = draw_frame(t.get());
        // From above, enough triangles (at least half the polygons) that
        // the arrays path flushes partway.
        EXPECT_GT(polygons, v[1][1] == -1 ? 3000 : 8);
        EXPECT_EQ(t->ground_polygons, polygons);
        EXPECT_EQ(magenta_pixels(arrays), 0);
        EXPECT_EQ(immediate, arrays) << v[0][0] << "," << v[0][2];
    }
}

// Nodes beside the view are left out: a view narrowed to a sliver draws
// far fewer pieces than the full view from the same eye, and every pixel
// still shows ground.
TEST_F(Mesh, NodesBesideTheViewAreNotDrawn)
{
    auto t = terrain_test_field(6, 2, [](int i, int j) { return float((i * 3 + j * 5) % 11) * 0.5f; });
    ready(t.get(), 0.5f);
    look(t.get(), {128, t->max_height + 3, 128}, {1, -1.8f, 0.3f});
    draw_frame(t.get());
    int full = t->ground_polygons;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.005, 0.005, -0.005, 0.005, 0.1, 2000);
    glMatrixMode(GL_MODELVIEW);
    std::vector<uint8_t> narrow = draw_frame(t.get());
    EXPECT_LT(t->ground_polygons * 2, full);
    EXPECT_GT(t->ground_polygons, 0);
    EXPECT_EQ(magenta_pixels(narrow), 0);
}

TEST_F(Mesh, CullingAndFrameCount)
{
    auto t = terrain_test_field(6, 2, [](int i, int j) { return float((i * j) % 7); });
    ready(t.get(), 0.5f);
    look(t.get(), {128, t->max_height + 1, 128}, {0, 1, 0});
    draw_frame(t.get());
    EXPECT_EQ(t->ground_polygons, 0);
    EXPECT_EQ(t->view_octant, 0b111);

    t->frame = INT_MAX;
    look(t.get(), {-50, 40, -50}, {1, -0.5f, 1});
    draw_frame(t.get());
    EXPECT_EQ(t->frame, 1);
    EXPECT_GT(t->ground_polygons, 0);
    EXPECT_EQ(t->view_octant, 0b101);
    EXPECT_EQ(t->camera_cell, (std::array<int, 2>{-25, -25}));

    // Looking straight down from anywhere draws every node below.
    look(t.get(), {300, 100, -40}, {0, -1, 0});
    draw_frame(t.get());
    EXPECT_GT(t->ground_polygons, 0);
}

TEST_F(Mesh, NodesShowTheirLowDetailTexturesUntilSlotsAreValid)
{
    ground_texture_level = 1;
    auto t = terrain_test_field(7, 1, [](int, int) { return 0.0f; });
    ready(t.get(), 1);
    const std::array<uint8_t, 3> colours[4] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}};
    for (int k = 0; k < 4; k++)
        t->low_textures[size_t(k)] = solid(colours[k][0], colours[k][1], colours[k][2]);
    for (auto& level : t->detail_textures)
        for (unsigned& tid : level)
            tid = solid(9, 9, 9);
    // Straight down over the middle: the four low-detail squares meet there.
    look(t.get(), {128, 60, 128}, {0, -1, 0});
    std::vector<uint8_t> frame = draw_frame(t.get());
    // Up on screen is +z, right is -x (looking down with z up).
    auto pixel = [&](int x, int y) {
        std::array<uint8_t, 4> p = gl_test_pixel(frame, x, y);
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(48, 16), colours[0]);  // x < 128, z < 128
    EXPECT_EQ(pixel(16, 16), colours[1]);  // x > 128
    EXPECT_EQ(pixel(48, 48), colours[2]);  // z > 128
    EXPECT_EQ(pixel(16, 48), colours[3]);
    EXPECT_EQ(terrain_node_texture_level(*t, 7, 64, 64), 6);

    for (auto& level : t->detail_valid)
        level.fill(1);
    for (int o : {1, 3, 5}) {
        ground_texture_level = o;
        EXPECT_EQ(terrain_node_texture_level(*t, 7, 64, 64), o);
        EXPECT_EQ(terrain_node_texture_level(*t, 5, 16, 16), std::max(o, 2));
    }
    ground_texture_level = 1;
    frame = draw_frame(t.get());
    EXPECT_EQ(pixel(32, 32), (std::array<uint8_t, 3>{9, 9, 9}));
    // Far from the camera only level 5's window, the whole field, holds it.
    EXPECT_EQ(terrain_node_texture_level(*t, 7, 0, 0), 5);
    t->detail_valid[5].fill(0);
    EXPECT_EQ(terrain_node_texture_level(*t, 7, 0, 0), 6);
    ground_texture_level = 6;
    EXPECT_EQ(terrain_node_texture_level(*t, 7, 64, 64), 6);
}

} // namespace
