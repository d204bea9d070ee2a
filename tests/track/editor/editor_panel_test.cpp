// The editor over the fixture track "edtest", loaded as the game loads it
// in editor mode: its state after a load, the rows that read the track's
// objects and tiles, and the side panel drawn into a 640 x 512 frame over
// a grey clear and read back.
#include "editor_fixture.h"
#include "offscreen_frame.h"

#include "foundation/files/data_check.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/text/font.h"
#include "foundation/text/text.h"
#include "support/gl_test_context.h"
#include "track/editor/editor_panel_draw.h"
#include "track/load/track_choice.h"
#include "track/objects/billboard.h"
#include "track/objects/track_load.h"

#include <algorithm>
#include <filesystem>

namespace {

// Loads a copied track from a scratch data folder, drives the editor through clicks on its panel
// and checks the state or the pixels that result. EditorOnTrack sets this up for each test and
// undoes it afterwards, because the editor, the terrain, the environment and the view are global
// to the process. A drawing test clicks, calls draw_panel to clear, draw and read back, and then
// looks into pixels, which the next read overwrites. Text rows are compared with the same string
// drawn alone, so no reference images are needed.
constexpr int frame_w = editor_test_width, frame_h = editor_test_height;
// The 512-pixel frame holds 32 rows; row 21, for example, covers y 336 to 351.
constexpr int row_px = 16;

struct EditorOnTrack : testing::Test {
    scratch_folder home{"rv_editor"};
    editor_test::offscreen_frame frame;
    std::vector<uint8_t> pixels;

    void SetUp() override
    {
        REQUIRE_GL();
        ASSERT_FALSE(home.path.empty());
        std::filesystem::create_directories(home.path + "/Rutvale");
        std::filesystem::copy(std::string(RV_FIXTURE_DIR) + "/edtest", home.path + "/Rutvale/edtest",
                              std::filesystem::copy_options::recursive);
        setenv("RV_HOME", RV_RUN_DIR, 1);
        setenv("XDG_DATA_HOME", home.path.c_str(), 1);
        // The resets come after the variables are set and before data_locate, so that the lookup
        // starts over with this test's folders.
        data_folders_test_reset();
        file_index_test_reset();
        ASSERT_EQ(data_locate(), 1);
        gl_init_extensions();
        const char* unreadable = nullptr;
        ASSERT_TRUE(fonts_init(&unreadable)) << unreadable;
        // Has to be set before the load, since it is the load that starts the editor session.
        editor_enabled = 1;
        ASSERT_TRUE(load());
        editor_set_window(frame_w, frame_h, 0, 0);

        ASSERT_TRUE(frame.open(frame_w, frame_h));
        view_set_projection(frame_w, frame_h, 90);
    }
    // GoogleTest runs this even when SetUp stopped at a failed assertion, so it can meet a frame
    // that was never opened and a track that was never loaded. The projection returns to the test
    // context's own size for the tests that follow.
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
    static int load()
    {
        track_folder = "edtest";
        return track_load(nullptr, 90);
    }

    static void clear()
    {
        glClearColor(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void read()
    {
        pixels.assign(size_t(frame_w) * frame_h * 4, 0);
        glReadPixels(0, 0, frame_w, frame_h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    void draw_panel()
    {
        clear();
        editor_panel_draw();
        read();
    }
    // The red channel at (x, y) from the top left.
    int at(int x, int y, int channel = 0) const
    {
        // glReadPixels delivers the bottom row first, so y is flipped: y = 0 reads buffer row 511.
        // Each pixel takes four bytes, and channels 0 to 2 are red, green and blue.
        return pixels[(size_t(frame_h - 1 - y) * frame_w + size_t(x)) * 4 + size_t(channel)];
    }
    std::array<int, 3> rgb_at(int x, int y) const { return {at(x, y, 0), at(x, y, 1), at(x, y, 2)}; }
    int brightest_in_row(int row) const
    {
        int best = 0;
        // 192 pixels are 12 units of 16, the evenly darkened part of the panel without its fading
        // edge.
        for (int y = row * row_px; y < (row + 1) * row_px; ++y)
            for (int x = 0; x < 192; ++x)
                best = std::max(best, at(x, y));
        return best;
    }
    // The panel row's pixels below the one that the shadow of the row
    // above reaches into.
    std::vector<uint8_t> row_pixels(int row) const
    {
        std::vector<uint8_t> out;
        for (int y = row * row_px + 1; y < (row + 1) * row_px; ++y)
            for (int x = 0; x < 192; ++x)
                out.push_back(uint8_t(at(x, y)));
        return out;
    }
    // The text alone on the panel's backdrop at that row.
    std::vector<uint8_t> reference_row(int row, const char* text)
    {
        // Replaces the contents of pixels, so a caller must copy the panel's rows out before
        // asking for a reference.
        clear();
        glLoadIdentity();
        glTranslatef(-view_half_width, -view_half_height, -1);
        // Half the height is 16 units, which makes a unit 16 pixels and the 12 by 32 rectangle
        // below 192 by 512 pixels.
        float unit = view_half_height / 16;
        glScalef(unit, unit, unit);
        draw_rect(0, 0, 0, 0.5f, 0, 0, 12, 32);
        // Units count upwards from the bottom while rows count down from the top: row 21 lies 10
        // units, or 160 pixels, up.
        glTranslatef(0, float(31 - row), 0);
        text_draw_white_shadowed(text);
        read();
        return row_pixels(row);
    }
    void click(int row, bool right)
    {
        editor_set_window(frame_w, frame_h, right ? 8 * row_px : row_px, row * row_px + 8);
        ASSERT_EQ(editor_panel_click(), 1);
    }
};

TEST_F(EditorOnTrack, ALoadStartsAFreshSession)
{
    EXPECT_EQ(editor.terrain, &terrain_instance);
    EXPECT_EQ(editor.undo_count, 1);
    EXPECT_EQ(editor.undo_next, 1);
    EXPECT_FLOAT_EQ(editor.centre_x, 256);
    EXPECT_FLOAT_EQ(editor.centre_z, 256);
    EXPECT_STREQ(editor.status, "OK");
    // The track's own billboard, not the thrown-dirt ones before it.
    EXPECT_EQ(editor.selected_billboard, first_file_billboard);
    EXPECT_EQ(first_file_billboard, track_particle_billboards);
    // Index 16640 is the last of the 129 x 129 points, so the heights were read right to the far
    // corner.
    EXPECT_FLOAT_EQ(terrain_instance.heights[size_t(128 * 129 + 128)], 45);

    editor.mode = editor_mode::decals;
    editor.zoom = 3;
    // The pending flag makes this commit take a second undo slot, so the counts of 1 after the
    // reload can only come from a new session.
    editor.undo_pending = 1;
    editor_commit();
    editor.status = "Saved!";
    track_free();
    ASSERT_TRUE(load());
    EXPECT_EQ(editor.undo_count, 1);
    EXPECT_EQ(editor.undo_next, 1);
    EXPECT_EQ(editor.mode, editor_mode::raise);
    EXPECT_FLOAT_EQ(editor.zoom, 1);
    EXPECT_STREQ(editor.status, "OK");
    track_free();
    track_free();  // a second free finds the editor already shut down
    EXPECT_EQ(editor.terrain, nullptr);
    ASSERT_TRUE(load());
}

TEST_F(EditorOnTrack, TheTileRowStopsOnlyAtPureTypes)
{
    ASSERT_EQ(terrain_instance.tile_count, 16);
    editor_set_mode(editor_mode::tilemap_edit);
    std::vector<int> seen = {editor.tile_type};
    // Two steps are enough to wrap: the fourteen mixed tiles after types 0 and 1 are passed over.
    for (int i = 0; i < 2; ++i) {
        click(22, true);
        seen.push_back(editor.tile_type);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0}));
}

TEST_F(EditorOnTrack, TheBillboardHeightRowStandsItOnTheGround)
{
    editor_set_mode(editor_mode::billboards);
    const billboard& b = billboards.data[first_file_billboard];
    click(23, true);
    EXPECT_FLOAT_EQ(b.y_offset, 0.75f);
    // The ground under this billboard is at -5, so an offset of 0.75 puts it at -4.25; the row has
    // to update both fields together.
    EXPECT_FLOAT_EQ(b.y, -5 + 0.75f);
    for (int i = 0; i < 5; ++i)
        click(22, false);
    EXPECT_FLOAT_EQ(editor.billboard_spacing, 0.25f);
}

TEST_F(EditorOnTrack, ThePanelDarkensTheLeftColumnAndFadesAtItsEdge)
{
    draw_panel();
    // Half-opaque black over the grey 128 leaves 64; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(at(100, 30 * row_px + 8), 64, 1);
    EXPECT_NEAR(at(5, 31 * row_px + 8), 64, 1);
    int strip = at(194, 200);
    EXPECT_GT(strip, 64);
    EXPECT_LT(strip, 128);
    EXPECT_EQ(at(200, 200), 128);
    EXPECT_EQ(at(400, 8), 128);
}

TEST_F(EditorOnTrack, TheCurrentModeRowIsTheBrightest)
{
    draw_panel();
    EXPECT_GE(brightest_in_row(0), 250);
    for (int row = 1; row < editor_mode_count; ++row)
        EXPECT_LE(brightest_in_row(row), 170) << row;
    click(2, true);
    draw_panel();
    EXPECT_GE(brightest_in_row(2), 250);
    EXPECT_LE(brightest_in_row(0), 170);
}

TEST_F(EditorOnTrack, TheRadiusRowShowsFeet)
{
    draw_panel();
    std::vector<uint8_t> shown = row_pixels(21);
    EXPECT_EQ(shown, reference_row(21, "Radius - 64.00"));
    // Seven clicks take 64 down to 8 in steps of 8. At zoom 1 a pixel is one foot, so the label
    // shows the same number.
    for (int i = 0; i < 7; ++i)
        click(21, false);
    draw_panel();
    shown = row_pixels(21);
    EXPECT_EQ(shown, reference_row(21, "Radius - 8.00"));
    // Shows that the comparison can tell two values apart, which two blank rows would not.
    EXPECT_NE(shown, reference_row(21, "Radius - 64.00"));
}

TEST_F(EditorOnTrack, TheTileRowShowsThePaintedType)
{
    click(14, true);
    draw_panel();
    // A unit square half a unit in: pixels 8 to 24 of row 22.
    EXPECT_EQ(rgb_at(16, 22 * row_px + 8), (std::array<int, 3>{90, 110, 70}));
    EXPECT_EQ(rgb_at(4, 22 * row_px + 8), (std::array<int, 3>{64, 64, 64}));
    // One step moves from type 0 to type 1, and the square changes to that type's colour.
    click(22, true);
    draw_panel();
    EXPECT_EQ(rgb_at(16, 22 * row_px + 8), (std::array<int, 3>{120, 90, 60}));
}

TEST_F(EditorOnTrack, BillboardRowsReadTheSelectedBillboard)
{
    click(12, true);
    draw_panel();
    // All three rows are copied first, because each reference_row call below draws over the frame.
    // The strings must match to the space, as the comparison is pixel by pixel.
    std::vector<std::vector<uint8_t>> shown = {row_pixels(22), row_pixels(23), row_pixels(24)};
    EXPECT_EQ(shown[0], reference_row(22, "Spacing -  1.00"));
    EXPECT_EQ(shown[1], reference_row(23, "Height -  0.50"));
    EXPECT_EQ(shown[2], reference_row(24, "@edtest/tree.png"));
}

} // namespace
