// The side panel's clicks. The panel is a column of 32 rows one text unit
// high filling the window height from the top, 12 units wide plus a
// fading edge; a press anywhere over its 13 columns is used up, whether or
// not its row does anything. The right half of a row (column 6 on) steps
// a value up, the left half down.
#include "track/editor/editor.h"

#include "track/objects/billboard.h"

#include <algorithm>

namespace {

constexpr int panel_rows = 32;
constexpr float panel_columns = 13;
constexpr float right_half = 6;

enum panel_row : int {
    row_sub_mode = 16,
    row_save = 17,
    row_zoom = 18,
    row_strength = 19,
    row_focus = 20,
    row_radius = 21,
    row_mode_first = 22,
    row_mode_second = 23,
};

float limited_spacing(float v)
{
    return std::clamp(v, 0.25f, 10000.0f);
}

bool billboard_valid(int i)
{
    return i >= 0 && i < billboards.count;
}

// The next tile type after the current one whose corners are all its own.
void next_pure_tile()
{
    const terrain& t = *editor.terrain;
    int n = t.tile_count;
    if (n <= 0)
        return;
    int type = editor.tile_type;
    for (int tries = 0; tries < n; ++tries) {
        type = (type + 1) % n;
        int code = t.tile_codes[size_t(type)];
        if (((code >> 16) & 0xff) == type && ((code >> 8) & 0xff) == type) {
            editor.tile_type = type;
            return;
        }
    }
}

void billboard_row(int row, bool right)
{
    if (row == row_mode_first) {
        editor.billboard_spacing = limited_spacing(editor.billboard_spacing + (right ? 0.25f : -0.25f));
        return;
    }
    if (!billboard_valid(editor.selected_billboard))
        return;
    billboard& b = billboards.data[editor.selected_billboard];
    b.y_offset += right ? 0.25f : -0.25f;
    b.y = terrain_height_at(*editor.terrain, b.x, b.z) + b.y_offset;
}

void mode_row(int row, bool right)
{
    switch (editor.mode) {
    case editor_mode::billboards:
        billboard_row(row, right);
        break;
    case editor_mode::gradient_edit:
        if (row == row_mode_first && editor.selected_point >= 0 &&
            editor.selected_point < editor.profile_count)
            editor.profile_curve[size_t(editor.selected_point)] ^= 1;
        break;
    case editor_mode::tilemap_edit:
        if (row == row_mode_first)
            next_pure_tile();
        break;
    case editor_mode::decals:
        if (row == row_mode_first)
            editor.decal_spacing = limited_spacing(editor.decal_spacing + (right ? 0.0625f : -0.0625f));
        else
            editor.decal_rule = editor_decal_rule((int(editor.decal_rule) + 1) % editor_decal_rule_count);
        break;
    default:
        break;
    }
}

void settings_row(int row, bool right)
{
    float f = editor.terrain->field_size;
    switch (row) {
    case row_sub_mode:
        editor.sub_mode = editor_sub_mode((int(editor.sub_mode) + 1) % editor_sub_mode_count);
        break;
    case row_save:
        editor_save();
        break;
    case row_zoom:
        editor.zoom *= right ? 1.5f : 2.0f / 3.0f;
        break;
    case row_strength:
        editor.strength = std::clamp(editor.strength * (right ? 2.0f : 0.5f), 0.0f, f);
        break;
    case row_focus:
        editor.focus = std::clamp(editor.focus + (right ? 0.125f : -0.125f), 0.0f, 1.0f);
        break;
    case row_radius:
        editor.radius_px = std::clamp(editor.radius_px + (right ? 8.0f : -8.0f), 1.0f, 64.0f);
        break;
    case row_mode_first:
    case row_mode_second:
        mode_row(row, right);
        break;
    default:
        break;
    }
}

} // namespace

int editor_panel_click()
{
    if (!editor.terrain)
        return 0;
    // The view's width over its height is the window's, so a column is as
    // many pixels as a row: 1/32 of the window height.
    float h = float(std::max(editor_window.height, 1));
    float column = editor_window.pointer_x * panel_rows / h;
    float row_real = editor_window.pointer_y * panel_rows / h;
    if (column < 0 || row_real < 0 || column >= panel_columns)
        return 0;
    int row = int(row_real);
    if (row < editor_mode_count)
        editor_set_mode(editor_mode(row));
    else
        settings_row(row, column >= right_half);
    return 1;
}
