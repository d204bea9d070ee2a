#pragma once
// For the editor tests: a field made in memory and the editor set up over
// it in a 640 x 512 window, so that at zoom 1 on a 512 ft field pixel
// (px, py) is world (px - 64, py) and one pixel is one foot.
#include "../terrain/terrain_fixture.h"
#include "foundation/gl/view.h"
#include "track/editor/editor.h"
#include "track/editor/editor_brush.h"

#include <gtest/gtest.h>

constexpr int editor_test_width = 640;
constexpr int editor_test_height = 512;

// The fixture track's ground: 129 x 129 points 4 ft apart at -5 ft, the
// last corner at 45.
inline float editor_test_ground(int i, int j)
{
    return i == 128 && j == 128 ? 45.0f : -5.0f;
}

struct editor_fixture : testing::Test {
    std::unique_ptr<terrain> field;
    float saved_half_w = view_half_width, saved_half_h = view_half_height;

    void open(int level, float spacing, const std::function<float(int, int)>& f)
    {
        editor_shutdown();
        field = terrain_test_field(level, spacing, f);
        view_half_extents(editor_test_width, editor_test_height, 90, &view_half_width, &view_half_height);
        editor_set_window(editor_test_width, editor_test_height, 0, 0);
        editor_init(nullptr, field.get());
    }
    void SetUp() override { open(6, 4, editor_test_ground); }
    void TearDown() override
    {
        editor_shutdown();
        view_half_width = saved_half_w;
        view_half_height = saved_half_h;
    }

    float height(int i, int j) const { return field->heights[size_t(j) * size_t(field->grid_size) + size_t(i)]; }
    void set_height(int i, int j, float h) { field->heights[size_t(j) * size_t(field->grid_size) + size_t(i)] = h; }

    static void pointer(float px, float py) { editor_set_window(editor_test_width, editor_test_height, int(px), int(py)); }
    // The edit button goes down over (px, py) as a stroke starts: the
    // step count restarts and pending heights are committed.
    static void press(float px, float py)
    {
        pointer(px, py);
        editor.step_counter = 0;
        editor.button_held = 1;
        editor_commit();
    }
    static void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            editor_update();
    }
};
