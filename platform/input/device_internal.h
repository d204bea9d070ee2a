#pragma once
// Input devices beside the keyboard and the window's mouse buttons: the
// common device record, the window's device list and the roll call hook.
// Button i of a device reaches the event queue as code id | i.
#include <SDL.h>

struct bram_window;

struct input_device {
    input_device* next = nullptr; // newest first
    bram_window* window = nullptr;
    const char* name = nullptr;   // owned by the device's own record
    int id = 0;                   // bits 16..30 only
    int axis_refs = 0;            // open axis handles
    int active = 0;               // polled once a button was looked up
    int button_count = 0;
    int axis_count = 0;
    int (*open_buttons)(input_device*) = nullptr;
    int (*open_axes)(input_device*) = nullptr;
    void (*close_axes)(input_device*) = nullptr;
    int (*read_axis)(input_device*, int index) = nullptr;
    void (*poll)(input_device*) = nullptr;
    void (*destroy)(input_device*) = nullptr; // frees the device
};

// Puts the device at the head of the window's list.
void input_device_add(bram_window* win, input_device* dev);
// The device of exactly that name (case-sensitive), or null.
input_device* input_device_find(bram_window* win, const char* name);
// The device whose id is the code's upper 16 bits, or null.
input_device* input_device_of_code(bram_window* win, int code);
// Polls every active device of the list.
void input_poll_devices(input_device* first);
// Closes open axes, destroys every device, leaves the list empty.
void input_close_devices(bram_window* win);

// Adds a pooled axis name to the list being built while the window opens,
// unless an equal one is there.
void win_add_axis_name(bram_window* win, const char* name);
// The null-terminated axis names of the window.
const char* const* win_axis_names(bram_window* win);

// Owned by the device module. The roll call runs while the window opens,
// after the window exists and before the window's own aliases: it adds
// the attached devices and the cursor device, their aliases and axis names.
// Returns 1, or 0 when no device layer is available.
int input_devices_roll_call(bram_window* win);
// SDL events the window does not translate (joystick, controller) are
// offered here; 1 when used.
int input_devices_sdl_event(bram_window* win, const SDL_Event& ev);
