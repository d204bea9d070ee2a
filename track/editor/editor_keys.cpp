/*
 * The editor's keys, buttons, undo and save.
 *
 * Every event of the editor view comes here first; a press of a code below
 * 256 is echoed in the status line before any command may replace it.
 * Height strokes commit at their start and their end, so each stroke is
 * one undo level and its reference is the ground it started on. The undo
 * ring's newest level is always the current ground: undo drops it and
 * copies back the one before.
 */
#include "track/editor/editor_keys.h"

#include "track/editor/editor.h"
#include "track/editor/editor_brush.h"
#include "track/editor/editor_save.h"
#include "track/editor/object_tools.h"
#include "track/editor/pov_export.h"
#include "track/terrain/shading.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int key_backspace = 8;
constexpr int key_delete = 127;

editor_key_codes keys;

// A wanted code of 0 means the key is unbound, so an event with code 0 matches nothing.
bool is_key(int code, int wanted)
{
    return wanted != 0 && code == wanted;
}

// The painting gradient modes are left out: their strokes are not committed on press or release,
// so they keep measuring against one snapshot until 'u' or a change of mode commits them.
bool height_brush(editor_mode m)
{
    return m == editor_mode::raise || m == editor_mode::lower || m == editor_mode::smooth ||
           m == editor_mode::smudge || m == editor_mode::snap;
}

void commit_stroke()
{
    editor.status = "OK";
    editor_commit();
}

void edit_press()
{
    // A press used by the panel leaves button_held unset, so no tool runs and the matching release
    // is ignored.
    if (editor_panel_click())
        return;
    editor.step_counter = 0;
    editor.button_held = 1;
    auto [cx, cz] = editor_cursor_world();
    switch (editor.mode) {
    case editor_mode::smudge:
        // Smudge drags from this point. editor_brush_apply does nothing until the cursor is at
        // least 1 ft away from it.
        editor.smudge_x = cx;
        editor.smudge_z = cz;
        commit_stroke();
        break;
    case editor_mode::gradient_placement: editor_placement_press(cx, cz); break;
    case editor_mode::gradient_edit: editor_profile_edit_press(cx, cz); break;
    case editor_mode::timing_gate: editor_gate_pick(); break;
    case editor_mode::billboards: editor_billboard_pick(); break;
    case editor_mode::statues: editor_statue_pick(); break;
    case editor_mode::decals: editor_decal_pick(); break;
    default:
        if (height_brush(editor.mode))
            commit_stroke();
        break;
    }
}

void edit_release()
{
    // Covers releases whose press went to the panel and strokes already ended by
    // editor_input_lost.
    if (editor.button_held != 1)
        return;
    editor.button_held = 0;
    if (height_brush(editor.mode))
        commit_stroke();
    else if (editor.mode == editor_mode::gradient_placement)
        editor_placement_release();
}

void clamp_strength()
{
    editor.strength = std::clamp(editor.strength, 0.0f, editor.terrain->field_size);
}

void flatten_profile()
{
    if (editor.profile_count < 2)
        return;
    editor.profile[0].height = 0;
    // The last distance is read before the count shrinks, so the length is kept: points at 0, 12
    // and 40 become (0, 0) and (40, 0).
    editor.profile[1] = {editor.profile[size_t(editor.profile_count - 1)].distance, 0};
    editor.profile_count = 2;
    // The profile counts as unedited again, so B can be dragged to any length and the next
    // placement drag samples the ground over the flat profile.
    editor.selected_point = editor_point_follows_ground;
}

// The code must be 0 to 255, the range std::isprint accepts; editor_key checks it. The text lives
// in the editor's state because status only points to it.
void echo(int code)
{
    char* b = editor.status_buffer.data();
    size_t n = editor.status_buffer.size();
    if (std::isprint(code))
        std::snprintf(b, n, "Pressed 0x%02x ('%c')", code, code);
    else
        std::snprintf(b, n, "Pressed 0x%02x", code);
    editor.status = b;
}

// The typed commands; false when the character has none.
bool typed(int c)
{
    switch (c) {
    // The two zoom factors are inverses, so '=' followed by '-' returns to the same zoom apart
    // from rounding.
    case '=': editor.zoom *= 1.5f; return true;
    case '-': editor.zoom *= 2.0f / 3.0f; return true;
    case ']': editor.strength *= 2; clamp_strength(); return true;
    case '[': editor.strength *= 0.5f; clamp_strength(); return true;
    case 's': editor_save(); return true;
    case 'p': editor.status = pov_export_track(*editor.terrain) ? "Pov!" : "Pov failed!"; return true;
    case 'u': commit_stroke(); return true;
    case key_backspace: editor_undo(); return true;
    case 'f': flatten_profile(); return true;
    default: break;
    }
    if (c >= '1' && c <= '9') {
        constexpr editor_mode digit_modes[] = {
            editor_mode::smooth,  editor_mode::snap, editor_mode::gradient_linear_paint,
            editor_mode::gradient_linear_add, editor_mode::gradient_radial_paint,
            editor_mode::gradient_radial_add, editor_mode::gradient_placement,
            editor_mode::gradient_edit, editor_mode::timing_gate};
        // The table is indexed by the digit less '1', so it needs nine entries in key order: '4'
        // takes entry 3, gradient_linear_add.
        editor_set_mode(digit_modes[c - '1']);
        return true;
    }
    return false;
}

// The keys of the current mode; false when it has none for c.
bool mode_key(int c)
{
    // typed() is asked first, so a character it handles never gets here, whatever the mode.
    bool del = c == key_delete || c == 'x';
    switch (editor.mode) {
    case editor_mode::billboards:
        if (del)
            editor_billboard_delete();
        return del;
    case editor_mode::statues:
        if (del)
            editor_statue_delete();
        else if (c == 'd')
            editor_statue_duplicate();
        return del || c == 'd';
    case editor_mode::decals:
        if (del)
            editor_decals_delete_radius(0);
        else if (c == 'X')
            editor_decals_delete_radius(50);
        else if (c == 'd')
            editor_decal_place(1);
        return del || c == 'X' || c == 'd';
    default: return false;
    }
}

// Moves the view by a quarter of its height; false for other codes.
bool arrow(int code)
{
    // A 1000 ft field at zoom 2 shows 500 ft of height, so one press moves the centre 125 ft. Up
    // subtracts because z grows down the screen.
    float q = editor.terrain->field_size / editor.zoom * 0.25f;
    if (is_key(code, keys.left))
        editor.centre_x -= q;
    else if (is_key(code, keys.right))
        editor.centre_x += q;
    else if (is_key(code, keys.up))
        editor.centre_z -= q;
    else if (is_key(code, keys.down))
        editor.centre_z += q;
    else
        return false;
    return true;
}

}  // namespace

// The codes are kept outside the editor's state, so editor_init and editor_shutdown do not clear
// them.
void editor_set_keys(const editor_key_codes& codes)
{
    keys = codes;
}

int editor_key(int code, int pressed)
{
    if (!editor.terrain)
        return 0;
    if (pressed && code >= 0 && code < 256)
        echo(code);
    // The edit and pan keys are handled before releases are dropped below, because both need to
    // see the release to end what the press began.
    if (is_key(code, keys.edit)) {
        pressed ? edit_press() : edit_release();
        return 1;
    }
    if (is_key(code, keys.pan)) {
        editor.panning = pressed;
        // Panning is measured from where the pointer is now, so the view does not jump from an
        // older position.
        editor.pan_last_x = editor_window.pointer_x;
        editor.pan_last_y = editor_window.pointer_y;
        return 1;
    }
    if (!pressed)
        return 0;
    if (arrow(code))
        return 1;
    return typed(code) || mode_key(code);
}

void editor_save()
{
    editor.status = editor_save_track(editor.terrain) ? "Saved!" : "Save failed!";
}

// undo_next is the slot the next commit will fill, so the current level sits just before it and
// the one to restore two before. In a ring of 8 with commits in slots 0, 1 and 2, undo_next goes
// from 3 to 2 and slot 1 is copied back. Adding editor_undo_levels - 1 steps back by one without
// going negative.
void editor_undo()
{
    // The last remaining level is the current ground, so there is nothing older to return to.
    if (editor.undo_count <= 1) {
        editor.status = "No more undo levels!";
        return;
    }
    terrain* t = editor.terrain;
    editor.undo_count--;
    editor.undo_next = (editor.undo_next + editor_undo_levels - 1) % editor_undo_levels;
    size_t k = size_t((editor.undo_next + editor_undo_levels - 1) % editor_undo_levels);
    // Changes since the last commit are overwritten too, so nothing is left to commit.
    editor.undo_pending = 0;
    size_t n = t->heights.size();
    // The snapshot goes back together with the heights, so the next stroke measures against the
    // restored ground.
    std::memcpy(editor.snapshot.get(), editor.undo_heights[k].get(), n * sizeof(float));
    std::memcpy(t->heights.data(), editor.undo_heights[k].get(), n * sizeof(float));
    std::memcpy(t->shading.data(), editor.undo_shading[k].get(), t->shading.size());
    t->change_count++;
    // The shading comes from the ring and is not computed again, but the whole grid has changed
    // and must be marked.
    terrain_mark_shading_dirty(t, 0, 0, t->grid_size, t->grid_size);
    editor.status = "Undo!";
}

// The release event may never arrive once input is lost, so a held stroke is finished as if
// released: height brushes commit and Gradient Placement samples its profile.
void editor_input_lost()
{
    if (!editor.terrain)
        return;
    edit_release();
    editor.panning = 0;
}
