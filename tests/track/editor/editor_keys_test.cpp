// The editor's keys: the echo, strokes as undo levels, the undo ring,
// a view that loses its input mid-stroke, and the save and export keys.
#include "track/editor/editor_keys.h"

#include "editor_world.h"

namespace {

using namespace editor_test;
using EditorKeys = editor_world;

TEST_F(EditorKeys, EchoAndUnusedKeys)
{
    open("flat");
    EXPECT_EQ(type('a'), 0);
    EXPECT_EQ(status(), "Pressed 0x61 ('a')");
    EXPECT_EQ(type(9), 0);
    EXPECT_EQ(status(), "Pressed 0x09");
    EXPECT_EQ(type('9'), 1);
    EXPECT_EQ(editor.mode, editor_mode::timing_gate);
    EXPECT_EQ(type('x'), 0);  // Timing Gate has no 'x'
    EXPECT_EQ(release(edit_key), 1);  // a release without a press does nothing
}

TEST_F(EditorKeys, ArrowsMoveTheViewAQuarter)
{
    open("flat");
    EXPECT_EQ(press(left_key), 1);
    EXPECT_EQ(editor.centre_x, 256 - 128);
    press(down_key);
    EXPECT_EQ(editor.centre_z, 256 + 128);
    type('=');
    press(right_key);
    EXPECT_FLOAT_EQ(editor.centre_x, 128 + 512 / 1.5f / 4);
}

TEST_F(EditorKeys, OneStrokeIsOneUndoLevel)
{
    open("flat");
    std::vector<float> loaded = heights();
    std::vector<uint8_t> shade = shading();
    stroke(256, 256);
    ASSERT_NE(heights(), loaded);
    ASSERT_NE(shading(), shade);
    EXPECT_EQ(type(8), 1);
    EXPECT_EQ(status(), "Undo!");
    EXPECT_EQ(heights(), loaded);
    EXPECT_EQ(shading(), shade);
    type(8);
    EXPECT_EQ(status(), "No more undo levels!");
    EXPECT_EQ(heights(), loaded);
}

TEST_F(EditorKeys, RingKeepsTheEightNewestLevels)
{
    open("flat");
    std::vector<std::vector<float>> after;
    for (int k = 0; k < 9; k++) {
        stroke(100 + 30 * float(k), 256);
        after.push_back(heights());
    }
    for (int k = 0; k < 7; k++) {
        type(8);
        ASSERT_EQ(status(), "Undo!") << k;
    }
    EXPECT_EQ(heights(), after[1]);
    type(8);
    EXPECT_EQ(status(), "No more undo levels!");
    EXPECT_EQ(heights(), after[1]);
}

// Tab leaves the editor with the edit button down; its release goes
// elsewhere. The stroke ends there and is one undo level.
TEST_F(EditorKeys, LostInputEndsTheStroke)
{
    open("flat");
    std::vector<float> loaded = heights();
    press(edit_key);
    steps(1);
    press(pan_key);
    editor_input_lost();
    EXPECT_EQ(editor.button_held, 0);
    EXPECT_EQ(editor.panning, 0);
    std::vector<float> stroked = heights();
    steps(steps_per_second);
    EXPECT_EQ(heights(), stroked);
    EXPECT_EQ(editor.centre_x, 256);
    type(8);
    EXPECT_EQ(status(), "Undo!");
    EXPECT_EQ(heights(), loaded);
}

TEST_F(EditorKeys, SaveAndExportSayWhetherTheyWrote)
{
    open("flat");
    type('s');
    EXPECT_EQ(status(), "Saved!");
    EXPECT_TRUE(fs::exists(world.user / "flat/terrain.png"));
    type('p');
    EXPECT_EQ(status(), "Pov!");
    EXPECT_TRUE(fs::exists(world.user / "flat/track.pov"));

    fs::remove(world.user / "flat/terrain.png");
    fs::create_directories(world.user / "flat/terrain.png");
    stroke(256, 256);
    type('s');
    EXPECT_EQ(status(), "Save failed!");
    file_replace_set_fault(1);
    type('p');
    EXPECT_EQ(status(), "Pov failed!");
}

}  // namespace
