// The editor view drawn into a 640 x 512 frame and read back: the brush
// rings, the Snap cell, a gate's half disc and the plain ground. At zoom 1
// pixel (px, py) shows world (px - 64, py).
#include "editor_fixture.h"
#include "offscreen_frame.h"

#include "foundation/files/data_check.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/text/font.h"
#include "support/gl_test_context.h"
#include "track/load/track_choice.h"
#include "track/objects/track_load.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int frame_w = editor_test_width, frame_h = editor_test_height;

struct EditorView : testing::Test {
    scratch_folder home{"rv_editor_view"};
    editor_test::offscreen_frame frame;
    unsigned terrain_framebuffer = 0;
    std::vector<uint8_t> pixels;

    void SetUp() override
    {
        REQUIRE_GL();
        ASSERT_FALSE(home.path.empty());
        std::filesystem::create_directories(home.path + "/Rutvale");
        for (const char* track : {"edtest", "flat"})
            std::filesystem::copy(std::string(RV_FIXTURE_DIR) + "/" + track,
                                  home.path + "/Rutvale/" + track,
                                  std::filesystem::copy_options::recursive);
        setenv("RV_HOME", RV_RUN_DIR, 1);
        setenv("XDG_DATA_HOME", home.path.c_str(), 1);
        data_folders_test_reset();
        file_index_test_reset();
        ASSERT_EQ(data_locate(), 1);
        gl_init_extensions();
        const char* unreadable = nullptr;
        ASSERT_TRUE(fonts_init(&unreadable)) << unreadable;
        editor_enabled = 1;
        ASSERT_TRUE(frame.open(frame_w, frame_h));
        view_set_projection(frame_w, frame_h, 90);
    }
    void TearDown() override
    {
        frame.close();
        track_free();
        editor_enabled = 0;
        track_folder = nullptr;
        unsetenv("RV_HOME");
        unsetenv("XDG_DATA_HOME");
        data_folders_test_reset();
        file_index_test_reset();
        view_set_projection(gl_test_width, gl_test_height, 90);
    }
    static int load(const char* track)
    {
        track_folder = track;
        return track_load(nullptr, 90);
    }
    // The frame with the pointer at (px, py). The ground textures are made
    // in the test's framebuffer (the terrain's own would leave the window's
    // bound), before the frame is cleared.
    void draw(int px, int py)
    {
        editor_set_window(frame_w, frame_h, px, py);
        std::swap(terrain_framebuffer, terrain_instance.framebuffer);
        editor_draw();
        std::swap(terrain_framebuffer, terrain_instance.framebuffer);
        pixels.assign(size_t(frame_w) * frame_h * 4, 0);
        glReadPixels(0, 0, frame_w, frame_h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // The colour at (x, y) from the top left.
    std::array<int, 3> at(int x, int y) const
    {
        const uint8_t* p = &pixels[(size_t(frame_h - 1 - y) * frame_w + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    bool white(int x, int y) const
    {
        auto c = at(x, y);
        return c[0] >= 250 && c[1] >= 250 && c[2] >= 250;
    }
    bool black(int x, int y) const
    {
        auto c = at(x, y);
        return c[0] < 20 && c[1] < 20 && c[2] < 20;
    }
    // Some pixel within one of (x, y) passes.
    template <class F>
    bool near(int x, int y, F test) const
    {
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (test(x + dx, y + dy))
                    return true;
        return false;
    }
};

TEST_F(EditorView, BrushRingsAndPlainGround)
{
    ASSERT_TRUE(load("edtest"));
    draw(400, 256);
    auto is_white = [this](int x, int y) { return white(x, y); };
    for (int r : {8, 64}) {
        EXPECT_TRUE(near(400 + r, 256, is_white)) << r;
        EXPECT_TRUE(near(400, 256 - r, is_white)) << r;
    }
    EXPECT_FALSE(white(400 + 30, 256));
    EXPECT_FALSE(white(400, 256));
    auto c = at(560, 420);
    EXPECT_NEAR(c[0], 70, 2);
    EXPECT_NEAR(c[1], 86, 2);
    EXPECT_NEAR(c[2], 55, 2);
}

TEST_F(EditorView, SnapCellIsASquareOfItsSize)
{
    ASSERT_TRUE(load("edtest"));
    editor_set_mode(editor_mode::snap);
    editor.strength = 16;
    draw(402, 258);  // world (338, 258): the cell from (336, 256)
    auto is_white = [this](int x, int y) { return white(x, y); };
    for (auto [x, y] : {std::pair{408, 256}, {408, 272}, {400, 264}, {416, 264}})
        EXPECT_TRUE(near(x, y, is_white)) << x << "," << y;
    EXPECT_FALSE(white(408, 264));
    EXPECT_FALSE(near(408, 276, is_white));
}

// Gate 2 of the flat track stands at (156, 156) facing +z with radius 30.
TEST_F(EditorView, GateHalfDiscFacesItsDirection)
{
    ASSERT_TRUE(load("flat"));
    editor_set_mode(editor_mode::timing_gate);
    draw(600, 500);
    auto is_black = [this](int x, int y) { return black(x, y); };
    EXPECT_TRUE(near(220, 156 + 30, is_black));
    EXPECT_FALSE(near(220, 156 - 30, is_black));
    EXPECT_TRUE(near(220 + 30, 156 + 1, is_black));  // the straight side through the point
}

}  // namespace
