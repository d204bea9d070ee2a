// The editor's session: its state from init to shut-down, the undo ring's
// commit, and the pointer-to-ground mapping every tool uses. The view
// shows field_size / zoom feet across the window height, one scale for
// both axes, centred on (centre_x, centre_z); world x runs right and z
// down the screen.
#include "track/editor/editor.h"

#include "track/objects/billboard.h"

#include <algorithm>
#include <cstring>

editor_state editor;
editor_window_input editor_window;

namespace {

template <class T>
editor_buffer<T> buffer_alloc(size_t count)
{
    return editor_buffer<T>(static_cast<T*>(mem_alloc_or_die(int(count * sizeof(T)))));
}

size_t grid_points(const terrain& t)
{
    return size_t(t.grid_size) * size_t(t.grid_size);
}

} // namespace

void editor_init(bram_window*, terrain* t)
{
    editor = {};
    editor.terrain = t;
    float f = t->field_size;
    editor.centre_x = editor.centre_z = f * 0.5f;
    editor.gradient_a = {f * 0.5f, f * 0.5f};
    editor.gradient_b = {f * 0.6f, f * 0.5f};
    // Billboards below this are the program's own (thrown dirt, flaggers).
    editor.selected_billboard = first_file_billboard;
    size_t n = grid_points(*t);
    editor.snapshot = buffer_alloc<float>(n);
    for (int i = 0; i < editor_undo_levels; ++i) {
        editor.undo_shading[size_t(i)] = buffer_alloc<uint8_t>(n * 3);
        editor.undo_heights[size_t(i)] = buffer_alloc<float>(n);
    }
    editor.undo_pending = 1;
    editor_commit();
}

void editor_shutdown()
{
    editor = {};
}

void editor_commit()
{
    if (!editor.undo_pending || !editor.terrain)
        return;
    editor.undo_pending = 0;
    const terrain& t = *editor.terrain;
    size_t n = grid_points(t);
    size_t slot = size_t(editor.undo_next);
    std::memcpy(editor.snapshot.get(), t.heights.data(), n * sizeof(float));
    std::memcpy(editor.undo_heights[slot].get(), t.heights.data(), n * sizeof(float));
    std::memcpy(editor.undo_shading[slot].get(), t.shading.data(), n * 3);
    editor.undo_next = (editor.undo_next + 1) % editor_undo_levels;
    editor.undo_count = std::min(editor.undo_count + 1, editor_undo_levels);
}

void editor_set_window(int width, int height, int pointer_x, int pointer_y)
{
    editor_window = {width, height, float(pointer_x), float(pointer_y)};
}

float editor_feet_per_pixel()
{
    float h = float(std::max(editor_window.height, 1));
    return editor.terrain->field_size / (h * editor.zoom);
}

std::array<float, 2> editor_cursor_world()
{
    float k = editor_feet_per_pixel();
    float px = editor_window.pointer_x - float(editor_window.width / 2);
    float py = editor_window.pointer_y - float(std::max(editor_window.height, 1) / 2);
    return {editor.centre_x + px * k, editor.centre_z + py * k};
}

void editor_set_mode(editor_mode mode)
{
    if (mode == editor.mode)
        return;
    editor.status = "OK";
    editor_commit();
    editor.mode = mode;
}
