#pragma once
// Analog axes of the input devices, opened by name and read on demand.
// Names: "<device> axis <n>" or "<device>.axis[<n>]" (or an alias of
// either), such as "cursor.axis[0]" for the pointer's x in client pixels.
// Joystick axes read -32767..32767.
struct bram_window;
struct axis_handle;

// A handle on the named axis, or null when no device of the window has it.
axis_handle* input_axis_open(bram_window* win, const char* name);
int input_axis_read(axis_handle* axis);
// Frees the handle (null is allowed); the device's axes close with its
// last handle. Every handle is closed before its window.
void input_axis_close(axis_handle* axis);

// The names of the window's joystick axes, ended by null.
const char* const* win_axis_names(bram_window* win);
