// The gradient profile: values and slopes of lines and curves, the
// simplification, sampling from the ground, placing A and B, and editing
// points.
#include "editor_fixture.h"


namespace {

using EditorProfile = editor_fixture;

void set_profile(std::initializer_list<editor_profile_point> points)
{
    editor.profile_count = 0;
    editor.profile_curve.fill(0);
    for (editor_profile_point p : points)
        editor.profile[size_t(editor.profile_count++)] = p;
}

TEST_F(EditorProfile, LinesAndCurvesBetweenThePoints)
{
    set_profile({{0, 0}, {10, 10}, {20, 10}});
    editor.profile_curve[1] = 1;
    EXPECT_FLOAT_EQ(editor_profile_value(15), 11.25f);
    EXPECT_FLOAT_EQ(editor_profile_slope(1), 1);  // a curve meets the line before it with its slope
    EXPECT_FLOAT_EQ(editor_profile_slope(2), 0);
    EXPECT_FLOAT_EQ(editor_profile_value(5), 5);
    EXPECT_FLOAT_EQ(editor_profile_value(-3), 0);
    EXPECT_FLOAT_EQ(editor_profile_value(25), 10);
    EXPECT_FLOAT_EQ(editor_profile_value(20), 10);

    // Curves on both sides: the mean of the chords.
    set_profile({{0, 0}, {10, 10}, {20, 10}, {30, 0}});
    editor.profile_curve[0] = editor.profile_curve[1] = 1;
    EXPECT_FLOAT_EQ(editor_profile_slope(1), 0.5f);
    EXPECT_FLOAT_EQ(editor_profile_slope(2), -1);  // curve before, line after: the line's chord
    EXPECT_FLOAT_EQ(editor_profile_slope(3), -1);

    set_profile({{5, 7}});
    EXPECT_FLOAT_EQ(editor_profile_slope(0), 0);
    EXPECT_FLOAT_EQ(editor_profile_slope(-1), 0);
    EXPECT_FLOAT_EQ(editor_profile_value(100), 7);
    set_profile({});
    EXPECT_FLOAT_EQ(editor_profile_slope(0), 0);
    EXPECT_FLOAT_EQ(editor_profile_value(3), 0);
}

TEST_F(EditorProfile, SimplifyKeepsTheEndsAndTheBends)
{
    std::vector<editor_profile_point> line;
    for (int i = 0; i < 10; ++i)
        line.push_back({float(i) * 3, float(i) * 2});
    int count = editor_profile_simplify(line);
    ASSERT_EQ(count, 3);
    EXPECT_FLOAT_EQ(line[0].distance, 0);
    EXPECT_FLOAT_EQ(line[1].distance, 24);
    EXPECT_FLOAT_EQ(line[2].distance, 27);

    // A bend: the points near the corner survive, deviations of 0.125
    // pass and larger ones do not.
    std::vector<editor_profile_point> bend = {{0, 0}, {1, 0.125f}, {2, 0}, {3, 5}, {4, 10}};
    EXPECT_FLOAT_EQ(editor_profile_max_deviation(std::span(bend).first(3)), 0.125f);
    EXPECT_EQ(editor_profile_simplify(bend), 4);
    EXPECT_FLOAT_EQ(bend[1].distance, 2);
    std::vector<editor_profile_point> two = {{0, 0}, {1, 1}};
    EXPECT_EQ(editor_profile_simplify(two), 2);
    EXPECT_FLOAT_EQ(editor_profile_max_deviation(two), 0);
}

TEST_F(EditorProfile, SamplingReadsTheGroundBetweenAAndB)
{
    open(6, 4, [](int i, int) { return i < 40 ? 0.0f : float(i - 40) * 2; });
    editor.gradient_a = {100, 200};
    editor.gradient_b = {250, 200};
    editor_profile_sample();
    // Flat to x = 160, then a ramp of slope 0.5 to B; a run never takes
    // in the last point, so the one before it stays.
    ASSERT_EQ(editor.profile_count, 4);
    EXPECT_FLOAT_EQ(editor.profile[0].distance, 0);
    EXPECT_FLOAT_EQ(editor.profile[1].distance, 60);
    EXPECT_FLOAT_EQ(editor.profile[1].height, 0);
    EXPECT_FLOAT_EQ(editor.profile[2].distance, 148);
    EXPECT_FLOAT_EQ(editor.profile[2].height, 44);
    EXPECT_FLOAT_EQ(editor.profile[3].distance, 150);
    EXPECT_FLOAT_EQ(editor.profile[3].height, 45);
    EXPECT_EQ(editor.selected_point, editor_point_follows_ground);

    // A on B: the one point at B.
    editor.gradient_b = editor.gradient_a;
    editor_profile_sample();
    ASSERT_EQ(editor.profile_count, 1);
    EXPECT_FLOAT_EQ(editor.profile[0].distance, 0);
    EXPECT_FLOAT_EQ(editor_profile_slope(0), 0);
}

TEST_F(EditorProfile, ALongLineOverRoughGroundStaysWithinTheProfile)
{
    // Only the snapshot is read: a record with a spacing-1 grid 4097
    // points wide whose ground zigzags, so no sample lies on the line of
    // its neighbours and simplifying never makes room.
    editor_shutdown();
    terrain rough;
    rough.max_level = 11;
    rough.grid_size = terrain_grid_size(11);
    rough.spacing = 1;
    rough.field_size = 4096;
    editor.terrain = &rough;
    size_t n = size_t(rough.grid_size) * size_t(rough.grid_size);
    editor.snapshot = editor_buffer<float>(static_cast<float*>(mem_alloc_or_die(int(n * sizeof(float)))));
    for (size_t k = 0; k < n; ++k)
        editor.snapshot[k] = k % 2 ? 10.0f : 0.0f;
    editor.gradient_a = {0, 2048};
    editor.gradient_b = {10000, 2048};
    editor_profile_sample();
    ASSERT_EQ(editor.profile_count, editor_profile_max);
    EXPECT_FLOAT_EQ(editor.profile[4094].distance, 4094);
    EXPECT_FLOAT_EQ(editor.profile[size_t(editor.profile_count - 1)].distance, 10000);
    for (int i = 1; i < editor.profile_count; ++i)
        ASSERT_LT(editor.profile[size_t(i - 1)].distance, editor.profile[size_t(i)].distance) << i;
    editor.terrain = nullptr;
}

TEST_F(EditorProfile, PlacementMovesATurnsBAndResamples)
{
    open(6, 4, [](int i, int) { return float(i); });
    // A at (256, 256), B at (307.2, 256).
    editor_placement_press(258, 257);
    EXPECT_EQ(editor.drag_state, editor_drag::move);
    editor_placement_step(200, 100);
    EXPECT_EQ(editor.gradient_a, (std::array<float, 2>{200, 100}));
    editor_placement_release();
    EXPECT_GT(editor.profile_count, 1);

    editor_placement_press(307, 259);
    EXPECT_EQ(editor.drag_state, editor_drag::turn);
    editor_placement_step(300, 100);
    EXPECT_EQ(editor.gradient_b, (std::array<float, 2>{300, 100}));

    editor_placement_press(0, 0);
    EXPECT_EQ(editor.drag_state, editor_drag::none);

    // An edited profile keeps its length: B turns around A; with the
    // cursor on A it stays.
    set_profile({{0, 0}, {50, 5}});
    editor.selected_point = editor_no_point;
    editor_placement_press(300, 100);
    editor_placement_step(200, 300);
    EXPECT_FLOAT_EQ(editor.gradient_b[0], 200);
    EXPECT_FLOAT_EQ(editor.gradient_b[1], 150);
    editor_placement_step(200, 100);
    EXPECT_FLOAT_EQ(editor.gradient_b[0], 200);
    EXPECT_FLOAT_EQ(editor.gradient_b[1], 150);
    editor_placement_release();
    EXPECT_EQ(editor.profile_count, 2);  // not resampled
}

TEST_F(EditorProfile, EditingPicksInsertsMovesAndDeletesPoints)
{
    editor.gradient_a = {100, 200};
    set_profile({{0, 0}, {20, 10}, {40, 0}});
    editor.profile_curve[0] = 1;
    // Point 1 shows at (120, 190).
    editor_profile_edit_press(120.5f, 190.5f);
    EXPECT_EQ(editor.selected_point, 1);
    EXPECT_EQ(editor.drag_state, editor_drag::move);
    editor_profile_edit_step(125, 180);
    EXPECT_FLOAT_EQ(editor.profile[1].distance, 25);
    EXPECT_FLOAT_EQ(editor.profile[1].height, 20);

    // Between points 0 and 1: a new point takes segment 0's curve byte.
    editor_profile_edit_press(110, 197);
    EXPECT_EQ(editor.selected_point, 1);
    ASSERT_EQ(editor.profile_count, 4);
    EXPECT_FLOAT_EQ(editor.profile[1].distance, 10);
    EXPECT_FLOAT_EQ(editor.profile[1].height, 3);
    EXPECT_EQ(editor.profile_curve[1], 1);
    EXPECT_FLOAT_EQ(editor.profile[2].distance, 25);

    // The ends only move up and down.
    editor_profile_edit_press(140, 200);
    EXPECT_EQ(editor.selected_point, 3);
    editor_profile_edit_step(160, 195);
    EXPECT_FLOAT_EQ(editor.profile[3].distance, 40);
    EXPECT_FLOAT_EQ(editor.profile[3].height, 5);

    // Dragged past its neighbour, an inner point goes.
    editor_profile_edit_press(110, 197);
    EXPECT_EQ(editor.selected_point, 1);
    editor_profile_edit_step(126, 197);
    EXPECT_EQ(editor.profile_count, 3);
    EXPECT_EQ(editor.selected_point, editor_no_point);
    EXPECT_EQ(editor.drag_state, editor_drag::none);
    EXPECT_FLOAT_EQ(editor.profile[1].distance, 25);
    EXPECT_EQ(editor.profile_curve[0], 1);

    // Beyond the last point: nothing picked.
    editor_profile_edit_press(150, 150);
    EXPECT_EQ(editor.drag_state, editor_drag::none);
}

} // namespace
