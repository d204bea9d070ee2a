#pragma once
// For the scene tests: the flat fixture track loaded for real, frames of
// 1024 x 768 at a field of view of 110 (358.5 pixels per unit at z = -1),
// flat-coloured sky faces, light that shows a lit surface's own colour, and
// a level camera 5 ft above the ground looking north.
#include "game/race/race_fixture.h"
#include "game/options.h"
#include "game/render/scene.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "support/render_frame.h"
#include "track/objects/billboard.h"
#include "track/objects/lighting.h"
#include "track/objects/statue.h"
#include "track/objects/track_load.h"
#include "track/terrain/ground_textures.h"
#include "track/terrain/lod.h"

#include <filesystem>

constexpr float pixels_per_unit = 358.5f;  // 512 / tan(55 degrees)
constexpr float level_north[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct ScenePixels : RaceTest {
    render_frame frame;
    settings_table saved_settings = settings;
    program_record saved_program = program;
    std::vector<unsigned> textures;
    std::array<rgb, sky_face_count> sky_colour{};
    float ground = 0;
    int first_statue = 0, first_billboard = 0;

    void SetUp() override
    {
        RaceTest::SetUp();
        gl_init_extensions();
        std::filesystem::copy(std::filesystem::path(RV_FIXTURE_DIR) / "nogates", install.path + "/nogates",
                              std::filesystem::copy_options::recursive);
        file_index_test_reset();
        track_folder = "nogates";
        ASSERT_EQ(track_load(nullptr, 110), 1);
        ASSERT_TRUE(frame.open());
        program.viewport_width = render_frame::width;
        program.viewport_height = render_frame::height;
        settings.fov.value = 110;
        settings.lens_flare.current = 1;
        ground = terrain_height_at(*current_terrain, 256, 400);
        first_statue = statues.count;
        first_billboard = billboards.count;
        lighting.light.sun_vector = {0, 1, 0};
        lighting.light.sun_color = {0, 0, 0};
        lighting.light.ambient = {1, 1, 1};
        lighting.light.global_ambient = {0, 0, 0};
        lighting.sky_env = 0;
        lighting.flares.clear();
        set_fog(0, {1, 1, 1});
        for (int f = 0; f < sky_face_count; ++f)
            set_sky(f, {30 + 40 * f, 200 - 30 * f, 150});
    }
    void TearDown() override
    {
        frame.close();
        glViewport(0, 0, gl_test_width, gl_test_height);
        statues.count = first_statue;
        billboards.count = first_billboard;
        lighting.flares.clear();
        lighting.sky = {};
        lighting.fog_density = 0;
        glDisable(GL_FOG);
        for (unsigned t : textures)
            glDeleteTextures(1, &t);
        if (track_loaded())
            track_free();
        settings = saved_settings;
        program = saved_program;
        options = {};
        RaceTest::TearDown();
    }

    unsigned solid(const rgb& c)
    {
        const uint8_t texel[3] = {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])};
        textures.push_back(gl_test_texture(1, 1, 3, texel));
        return textures.back();
    }
    void set_sky(int face, const rgb& c)
    {
        sky_colour[size_t(face)] = c;
        lighting.sky[size_t(face)] = solid(c);
    }
    // As a lighting file's "fog" line sets it.
    void set_fog(float density, std::array<float, 3> colour)
    {
        lighting.fog_density = density;
        lighting.fog_color = {colour[0], colour[1], colour[2], 1};
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogf(GL_FOG_DENSITY, density);
        glFogfv(GL_FOG_COLOR, lighting.fog_color.data());
    }

    // A file of the track folder; returns its data name.
    std::string track_file(const std::string& name, const std::string& bytes)
    {
        std::ofstream(install.path + "/nogates/" + name, std::ios::binary) << bytes;
        file_index_test_reset();
        return "@nogates/" + name;
    }
    std::string solid_ppm(const std::string& name, const rgb& c)
    {
        return track_file(name, ppm_bytes(4, 4, [&](int, int) {
                              return std::array<uint8_t, 3>{uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])};
                          }));
    }
    // A cube of side 4 ft standing at (x, ground + y_offset, z).
    int cube_statue(float x, float y_offset, float z, const rgb& colour)
    {
        static int serial = 0;
        std::string tag = std::to_string(++serial);
        std::string mesh = track_file("cube" + tag + ".qb", box_qb({-2, 0, -2}, {2, 4, 2}));
        std::string tex = solid_ppm("cube" + tag + ".ppm", colour);
        int i = track_add_statue(x, y_offset, z, 0, mesh.c_str(), tex.c_str(), nullptr);
        EXPECT_TRUE(statues[i].mesh && statues[i].texture);
        return i;
    }

    std::array<float, 3> level_eye(float z = 400) const { return {256, ground + 5, z}; }

    // One frame from the eye: the ground textures composited first, as the
    // frames before it would have, so the frame draws only into this one.
    std::vector<uint8_t> draw(const std::array<float, 3>& eye, const float* rotation = level_north,
                              int own_slot = -1)
    {
        terrain* t = current_terrain;
        t->camera = eye;
        t->view_dir = {-rotation[2], -rotation[5], -rotation[8]};
        terrain_update_all(t);
        for (int i = 0; i < 4000; ++i) {
            terrain_update_textures(t);
            if (i > 0 && t->composite_quads == 0)
                break;
        }
        frame.bind();
        glClearColor(0.196078f, 0.6f, 0.8f, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        render_world(eye.data(), rotation, own_slot);
        return frame.read();
    }
};
