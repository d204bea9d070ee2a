// The editor's step: the tool of the held edit button, then panning. With
// 128 steps per second the height and gradient brushes act 4 times per
// second and Snap 8 times, the first time on the first step of the press.
#include "track/editor/editor.h"

#include "track/editor/editor_brush.h"

namespace {

constexpr int brush_interval = 32;
constexpr int snap_interval = 16;

// Counts the step; true when the count before it was a multiple of n.
bool brush_due(int n)
{
    return editor.step_counter++ % n == 0;
}

void held_tool()
{
    auto [cx, cz] = editor_cursor_world();
    switch (editor.mode) {
    case editor_mode::snap:
        if (brush_due(snap_interval))
            editor_snap_apply(cx, cz);
        break;
    case editor_mode::gradient_placement:
        editor_placement_step(cx, cz);
        break;
    case editor_mode::gradient_edit:
        editor_profile_edit_step(cx, cz);
        break;
    case editor_mode::timing_gate:
    case editor_mode::billboards:
    case editor_mode::statues:
    case editor_mode::tilemap_edit:
    case editor_mode::decals:
        editor_object_tool_step(cx, cz);
        break;
    default:
        if (brush_due(brush_interval))
            editor_brush_apply(cx, cz);
        break;
    }
}

} // namespace

void editor_update()
{
    if (!editor.terrain)
        return;
    if (editor.button_held)
        held_tool();
    if (editor.panning) {
        float k = editor_feet_per_pixel();
        editor.centre_x += (editor.pan_last_x - editor_window.pointer_x) * k;
        editor.centre_z += (editor.pan_last_y - editor_window.pointer_y) * k;
        editor.pan_last_x = editor_window.pointer_x;
        editor.pan_last_y = editor_window.pointer_y;
    }
}
