#pragma once
// The track editor's entry points. The track loader calls editor_init
// after loading a track in editor mode and editor_shutdown before freeing
// it; the main loop hands over the window and pointer every frame, calls
// editor_update once per step and editor_draw once per frame while the
// editor view is shown, and offers it every input event first.
#include "track/editor/editor_state.h"

struct bram_window;

// Defaults, buffers, and the first commit: the loaded ground becomes undo
// level 1 and the stroke reference. The window is unused.
void editor_init(bram_window* window, terrain* t);
// Frees the buffers and empties the state; harmless twice or without init.
void editor_shutdown();

// When heights changed since the last commit: they and the shading become
// the snapshot and the next undo level.
void editor_commit();

// The window size and pointer in pixels, y downwards.
void editor_set_window(int width, int height, int pointer_x, int pointer_y);
// Feet of ground one pixel covers.
float editor_feet_per_pixel();
// The ground point (x, z) under the pointer.
std::array<float, 2> editor_cursor_world();
// Selects a mode; a different one resets the status and commits first.
void editor_set_mode(editor_mode mode);

// A press of the edit button over the side panel: 1 when the pointer is
// over it (the press is used up), 0 otherwise.
int editor_panel_click();

// Once per step: the held edit button's tool, then panning.
void editor_update();
// The held step of the object, tile and decal modes, at the cursor point.
void editor_object_tool_step(float cx, float cz);
// One frame of the editor view.
void editor_draw();
// 1 when the event was used.
int editor_key(int code, int pressed);
// Writes the track's edited files; the status tells whether all of them
// were written.
void editor_save();
