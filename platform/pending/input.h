#pragma once
// Input events and axes: not built yet.
struct bram_window;
struct axis_handle;

axis_handle* input_axis_open(bram_window* w, const char* name);
int input_axis_read(axis_handle* a);
void input_axis_close(axis_handle* a);
