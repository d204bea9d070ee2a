// The editor's state: init and its first commit, the undo ring's commits,
// shut-down, the pointer-to-ground mapping and the side panel's clicks.
#include "editor_fixture.h"

#include "track/objects/billboard.h"

#include <cstring>

namespace {

using EditorState = editor_fixture;

// The fixture has already run the init, whose commit fills slot 0 and leaves undo_next at 1. The
// snapshot and that slot must both equal the field byte for byte, with three shading bytes per
// point. Point B starts 51.2 to the right of A, a tenth of the 512-wide field.
TEST_F(EditorState, InitCommitsTheLoadedGround)
{
    EXPECT_EQ(editor.undo_count, 1);
    EXPECT_EQ(editor.undo_next, 1);
    EXPECT_EQ(editor.undo_pending, 0);
    EXPECT_FLOAT_EQ(editor.centre_x, 256);
    EXPECT_FLOAT_EQ(editor.centre_z, 256);
    EXPECT_FLOAT_EQ(editor.zoom, 1);
    EXPECT_STREQ(editor.status, "OK");
    EXPECT_EQ(editor.mode, editor_mode::raise);
    EXPECT_EQ(editor.selected_point, editor_point_follows_ground);
    EXPECT_EQ((std::array<float, 2>{256, 256}), editor.gradient_a);
    EXPECT_FLOAT_EQ(editor.gradient_b[0], 307.2f);
    size_t n = field->heights.size();
    EXPECT_EQ(std::memcmp(editor.snapshot.get(), field->heights.data(), n * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(editor.undo_heights[0].get(), field->heights.data(), n * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(editor.undo_shading[0].get(), field->shading.data(), n * 3), 0);
}

// Without undo_pending a commit leaves the ring alone. With it, the ground goes into slot
// undo_next, which then advances modulo 8, while undo_count stops at 8. After k = 7 undo_next is
// back at 0, k = 8 replaces the initial ground in slot 0, and k = 9 lands in slot 1. The snapshot
// follows every one of these commits.
TEST_F(EditorState, CommitsFillTheRingOnlyWhenSomethingChanged)
{
    editor_commit();
    EXPECT_EQ(editor.undo_count, 1);
    for (int k = 1; k <= 9; ++k) {
        set_height(3, 3, float(k));
        editor.undo_pending = 1;
        editor_commit();
        EXPECT_EQ(editor.undo_next, (k + 1) % 8);
        EXPECT_EQ(editor.undo_count, std::min(k + 1, 8));
        EXPECT_FLOAT_EQ(editor.snapshot[size_t(3 * field->grid_size + 3)], float(k));
    }
    EXPECT_FLOAT_EQ(editor.undo_heights[1][size_t(3 * field->grid_size + 3)], 9);  // the ninth took the oldest
}

// After a shut-down the buffers are released and the mode is back at its default. Update and
// commit must then return without touching the missing terrain, and a later init must start over
// with a single undo entry.
TEST_F(EditorState, ShutDownEmptiesTheStateAndMayRunTwice)
{
    editor.mode = editor_mode::decals;
    editor_shutdown();
    EXPECT_EQ(editor.terrain, nullptr);
    EXPECT_EQ(editor.snapshot, nullptr);
    EXPECT_EQ(editor.undo_heights[7], nullptr);
    EXPECT_EQ(editor.mode, editor_mode::raise);
    editor_shutdown();
    editor_update();  // no terrain: nothing to do
    editor_commit();
    editor_init(nullptr, field.get());
    EXPECT_EQ(editor.undo_count, 1);
}

// World position is the view's centre plus the pointer's distance from the frame's middle, divided
// by zoom. At (100, 300) and zoom 1, x is 256 - 220 = 36 and z is 256 + 44 = 300. Positions off
// the field, such as -384, are not clamped.
TEST_F(EditorState, ThePointerMapsToTheGroundAtOneScale)
{
    struct map_case {
        float px, py, zoom, x, z;
    };
    const map_case cases[] = {
        {320, 256, 1, 256, 256}, {0, 0, 1, -64, 0}, {640, 512, 1, 576, 512},
        {100, 300, 1, 36, 300},  {320, 0, 2, 256, 128}, {0, 256, 0.5f, -384, 256},
    };
    for (map_case c : cases) {
        editor.zoom = c.zoom;
        pointer(c.px, c.py);
        auto [x, z] = editor_cursor_world();
        EXPECT_FLOAT_EQ(x, c.x) << c.px << " " << c.py;
        EXPECT_FLOAT_EQ(z, c.z) << c.px << " " << c.py;
    }
    // The last case left zoom at 0.5, so each pixel spans two feet.
    EXPECT_FLOAT_EQ(editor_feet_per_pixel(), 2);
}

// Clicks on a row, on its left (column 1) or right half (column 8).
void click_row(int row, bool right, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        editor_set_window(editor_test_width, editor_test_height, right ? 8 * 16 : 16, row * 16 + 8);
        ASSERT_EQ(editor_panel_click(), 1);
    }
}

// Clicking more often than a value has steps shows that it stops at its limit instead of running
// past or wrapping. The radius goes from 64 to 8 in seven steps of 8, and the next click gives 1,
// not 0.
TEST_F(EditorState, PanelRowsStepTheirValuesWithinLimits)
{
    click_row(20, true, 9);
    EXPECT_FLOAT_EQ(editor.focus, 1);
    click_row(20, false, 9);
    EXPECT_FLOAT_EQ(editor.focus, 0);
    click_row(21, false, 7);
    EXPECT_FLOAT_EQ(editor.radius_px, 8);
    click_row(21, false);
    EXPECT_FLOAT_EQ(editor.radius_px, 1);
    click_row(21, true, 9);
    EXPECT_FLOAT_EQ(editor.radius_px, 64);
    click_row(19, true, 7);
    EXPECT_FLOAT_EQ(editor.strength, 512);
    // Strength halves with each left click: 512, 256, 128.
    click_row(19, false, 2);
    EXPECT_FLOAT_EQ(editor.strength, 128);
    click_row(18, true);
    EXPECT_FLOAT_EQ(editor.zoom, 1.5f);
    click_row(18, false);
    EXPECT_FLOAT_EQ(editor.zoom, 1);
    // The sub-mode wraps around instead of stopping. The right click below takes back the second
    // left one, so the first must already have reached assign.
    click_row(16, false, 2);
    EXPECT_EQ(editor.sub_mode, editor_sub_mode::lower_only);
    click_row(16, true);
    EXPECT_EQ(editor.sub_mode, editor_sub_mode::assign);
    click_row(17, true);
    EXPECT_STREQ(editor.status, "Save failed!");  // a field in memory has no track folder
    // Rows without a function still have to report the click as used, which click_row asserts.
    click_row(22, true);  // Raise has no mode rows
    click_row(30, true);
}

// The range is half open: x = 208 is already outside, while 206.4 is inside. Clicks therefore
// count a little beyond the 12 darkened columns.
TEST_F(EditorState, ThePanelEndsAtColumnThirteen)
{
    struct column_case {
        float px, py;
        int used;
    };
    // 16 pixels per column at 640 x 512.
    const column_case cases[] = {
        {12.9f * 16, 100, 1}, {13 * 16, 100, 0}, {0, 0, 1}, {-1, 100, 0}, {100, -1, 0}, {100, 511, 1},
    };
    for (column_case c : cases) {
        editor_window = {editor_test_width, editor_test_height, c.px, c.py};
        EXPECT_EQ(editor_panel_click(), c.used) << c.px << " " << c.py;
    }
    EXPECT_FLOAT_EQ(editor.zoom, 1);  // nothing changed by those rows
}

// Clicking the current mode must leave a pending change uncommitted and the status as it was.
// Changing the mode commits it, taking undo_count from 1 to 2. Either half of a mode row selects
// it.
TEST_F(EditorState, ModeRowsSelectAndCommitOnlyOnAChange)
{
    editor.status = "Update needed!";
    editor.undo_pending = 1;
    click_row(0, true);  // the current mode
    EXPECT_STREQ(editor.status, "Update needed!");
    EXPECT_EQ(editor.undo_pending, 1);
    EXPECT_EQ(editor.undo_count, 1);
    click_row(2, true);
    EXPECT_EQ(editor.mode, editor_mode::smooth);
    EXPECT_STREQ(editor.status, "OK");
    EXPECT_EQ(editor.undo_pending, 0);
    EXPECT_EQ(editor.undo_count, 2);
    click_row(15, false);
    EXPECT_EQ(editor.mode, editor_mode::decals);
}

TEST_F(EditorState, DecalRowsKeepTheSpacingAndCycleTheRules)
{
    editor_set_mode(editor_mode::decals);
    click_row(22, false, 10);
    EXPECT_FLOAT_EQ(editor.decal_spacing, 0.25f);
    click_row(22, true, 2);
    EXPECT_FLOAT_EQ(editor.decal_spacing, 0.375f);
    std::vector<editor_decal_rule> seen;
    // The clicks alternate between left and right, yet the rule moves on each time and wraps to
    // flow after five. If the left half stepped back, only two rules would alternate.
    for (int i = 0; i < 5; ++i) {
        click_row(23, i % 2);
        seen.push_back(editor.decal_rule);
    }
    using r = editor_decal_rule;
    EXPECT_EQ(seen, (std::vector<r>{r::flow2, r::uphill, r::copy, r::random, r::flow}));
    EXPECT_STREQ(editor_decal_rule_names[size_t(r::flow2)], "Flow2");
}

TEST_F(EditorState, TheTileRowStepsThroughPureTypes)
{
    // Grass and dirt, then the fourteen corner tiles between them.
    field->tile_count = 16;
    field->tile_codes[0] = 0;
    // Tile 1 has 1 in both upper fields, as tile 0 has 0 in both, which makes them pure. The
    // others pair 0 with 1 and carry 1 to 14 in the low byte.
    field->tile_codes[1] = 1 << 16 | 1 << 8;
    for (int t = 2; t < 16; ++t)
        field->tile_codes[size_t(t)] = 0 << 16 | 1 << 8 | (t - 1);
    editor_set_mode(editor_mode::tilemap_edit);
    std::vector<int> seen = {editor.tile_type};
    for (int i = 0; i < 2; ++i) {
        click_row(22, true);
        seen.push_back(editor.tile_type);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0}));

    // With no tiles there is no pure type to find, so the search must end and leave type 0.
    field->tile_count = 0;
    click_row(22, true);
    EXPECT_EQ(editor.tile_type, 0);
}

// Two points make one segment, and selecting point 0 addresses it through profile_curve[0]. While
// the selection follows the ground no segment is chosen, so the last click must change nothing.
TEST_F(EditorState, GradientEditRowTogglesTheSelectedSegment)
{
    editor_set_mode(editor_mode::gradient_edit);
    editor.profile_count = 2;
    editor.selected_point = 0;
    click_row(22, true);
    EXPECT_EQ(editor.profile_curve[0], 1);
    click_row(22, false);
    EXPECT_EQ(editor.profile_curve[0], 0);
    editor.selected_point = editor_point_follows_ground;
    click_row(22, true);
    EXPECT_EQ(editor.profile_curve[0], 0);
}

} // namespace
