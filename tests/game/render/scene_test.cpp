// The scene renderer on a real context: the sky box's faces, and the
// clear colour in place of the sky with `fugly`.
#include "game/render/scene.h"

#include "game/options.h"
#include "game/shell.h"
#include "support/gl_test_context.h"
#include "track/objects/lighting.h"
#include "track/terrain/terrain.h"

namespace {

// Renders the world twice on a test GL context, once with the sky and once with `fugly`, and
// checks two pixels of each frame. SetUp takes away terrain, flares and fog, so that they put
// nothing over the sky, and gives each sky face a flat colour of its own. The globals it changes
// are saved by the member initialisers, which run before SetUp, and TearDown puts them back.
struct SceneTest : testing::Test {
    gl_test_log log;
    terrain* saved_terrain = current_terrain;
    track_lighting saved_lighting = lighting;
    std::array<GLuint, sky_face_count> faces{};

    void SetUp() override
    {
        REQUIRE_GL();
        current_terrain = nullptr;
        program.viewport_width = gl_test_width;
        program.viewport_height = gl_test_height;
        lighting.flares.clear();
        lighting.fog_density = 0;
        for (int f = 0; f < sky_face_count; ++f) {
            // Face 0 becomes 20, 200, 90 and face 1 becomes 60, 170, 90, so the red and green read
            // back tell which face was drawn.
            const uint8_t texel[3] = {uint8_t(40 * f + 20), uint8_t(200 - 30 * f), 90};
            faces[size_t(f)] = gl_test_texture(1, 1, 3, texel);
            lighting.sky[size_t(f)] = faces[size_t(f)];
        }
    }
    void TearDown() override
    {
        glDeleteTextures(sky_face_count, faces.data());
        lighting = saved_lighting;
        current_terrain = saved_terrain;
        options = {};
    }
};

TEST_F(SceneTest, SkyFacesOrTheClearColour)
{
    const float eye[3] = {0, 5, 0};
    const float level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // looking north
    for (int fugly : {0, 1}) {
        options.fugly = fugly;
        // Full blue can't be mistaken for a sky face, as their blue is 90.
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        render_world(eye, level, -1);
        std::vector<uint8_t> frame = gl_test_read_frame();
        auto centre = gl_test_pixel(frame, gl_test_width / 2, gl_test_height / 2);
        auto top = gl_test_pixel(frame, gl_test_width / 2, gl_test_height - 1);
        if (fugly) {
            EXPECT_EQ(centre[0], 0);
            EXPECT_EQ(centre[2], 255);
            EXPECT_EQ(top[2], 255);
        } else {
            EXPECT_EQ(centre[0], 20);  // north
            EXPECT_EQ(centre[1], 200);
            EXPECT_EQ(top[0], 20 + 40 * sky_up);  // up
            EXPECT_EQ(top[1], 200 - 30 * sky_up);
        }
    }
}

}  // namespace
