#pragma once
// The key and axis bindings: the control map that turns bound keys and
// axes into the nine bike controls, the user-interface bindings, and the
// fixed keys the menus and the step input look for.
#include <array>
#include <span>

struct menu_binding;

// The nine controls of one step, by index.
enum control_index {
    control_steer,
    control_throttle,
    control_front_brake,
    control_rear_brake,
    control_shift,
    control_clutch,
    control_sit_dab,
    control_back_up,
    control_lean,
    control_count
};
using control_values = std::array<float, control_count>;

// One binding feeding one control: control += scale x value, where value
// is the row's reading 0..1 (a held key 1, an axis its travel).
struct control_map_row {
    menu_binding* binding;
    int control;
    float scale;
    float value;
};

// The working copy of the control map; row values persist between steps.
std::span<control_map_row> control_map();

// The user-interface bindings; they act on key presses only.
struct ui_bindings {
    menu_binding* pause;
    menu_binding* step;
    menu_binding* rewind;
    menu_binding* skip;
    menu_binding* next;
    menu_binding* prev;
    menu_binding* chat;
    menu_binding* screenshot;
};
const ui_bindings& ui_binding_records();

// Keys with fixed names, resolved at start-up (0 when unknown).
struct fixed_key_codes {
    int up, down, left, right, enter, keypad_enter, esc, pause;
    int cursor_left, cursor_right, page_up, page_down;
};
extern fixed_key_codes fixed_keys;

// Start-up: every binding's key name to its code, or its axis opened, in
// the window; the fixed keys; all row values 0.
void bindings_resolve();
// Closes every axis the bindings hold, and the watched axes of a capture.
void bindings_close();
