#pragma once
// Device ids and names, and the two kinds of device the roll call adds.
// Inside the platform layer only.
#include "platform/input/device_internal.h"

#include <string>

// Longest device name a binding can name ("%63s axis %d", "%63[^.].key[%d]").
constexpr int device_name_max = 63;

// A free id for the name: a multiple of 65536 from 65536 up, derived from
// the name's character sums; 0 when every id is taken.
int input_device_id(bram_window* win, const char* name);
// The device name for a product name: blanks and dots removed, cut to
// device_name_max bytes, "#2", "#3", ... appended (within that length) while
// the window already has a device of that name.
std::string input_device_name(bram_window* win, const char* product_name);

// Adds the pointer device "cursor" and its aliases: 1, or 0 out of memory.
int cursor_device_add(bram_window* win);
// Adds every attached joystick with its axis names and the device aliases:
// 1, or 0 when the joystick subsystem cannot be started.
int joy_enumerate(bram_window* win);
