/*
 * No axis ever opens, and reading any handle gives 0.
 */
#include "platform/pending/input.h"

axis_handle* input_axis_open(bram_window*, const char*) { return nullptr; }
int input_axis_read(axis_handle*) { return 0; }
void input_axis_close(axis_handle*) {}
