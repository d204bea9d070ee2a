// Bindings are settings records; resolving them fills in the key code or
// the axis handle that the names stand for in this run's window. A name
// that means nothing here leaves the binding inactive but keeps the name,
// so the settings file still holds it for a run where the device is back.
#include "game/input/bindings.h"

#include "game/input/capture.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/input/axes.h"
#include "platform/input/input.h"
#include "track/editor/editor_keys.h"

#include <iterator>

namespace {

// Must equal the number of rows in built_in_map. A larger value would add rows with a null
// binding, which binding_resolve dereferences.
constexpr int map_rows = 12;

// All zero until bindings_resolve fills it, so its binding pointers are null before then.
std::array<control_map_row, map_rows> working_map;

// Two rows may feed one control with opposite scales: left and right both held add +1 and -1 to
// the steering and cancel out. The rows point into settings, so resolving them writes the codes
// and handles there.
std::array<control_map_row, map_rows> built_in_map()
{
    settings_table& s = settings;
    return {{
        {&s.left_key, control_steer, +1, 0},
        {&s.right_key, control_steer, -1, 0},
        {&s.throttle_key, control_throttle, +1, 0},
        {&s.front_brake_key, control_front_brake, +1, 0},
        {&s.rear_brake_key, control_rear_brake, +1, 0},
        {&s.upshift_key, control_shift, +1, 0},
        {&s.downshift_key, control_shift, -1, 0},
        {&s.clutch_key, control_clutch, +1, 0},
        {&s.dab_key, control_sit_dab, +1, 0},
        {&s.back_up_key, control_back_up, +1, 0},
        {&s.lean_forward_key, control_lean, -1, 0},
        {&s.lean_backward_key, control_lean, +1, 0},
    }};
}

// Filled by position, so the order must follow ui_bindings; console_key lands in chat.
const ui_bindings ui_records = {
    &settings.pause_key, &settings.step_key, &settings.rewind_key, &settings.skip_key,
    &settings.next_key,  &settings.prev_key, &settings.console_key, &settings.screenshot_key,
};

// A key name takes precedence, and the axis name is tried only without one. The code is zeroed
// first, so a failed lookup leaves 0 and not the code of an earlier key.
void binding_resolve(menu_binding* b)
{
    b->key_code = 0;
    if (b->key_name) {
        int code = 0;
        if (input_key_lookup(program.window, &code, b->key_name))
            b->key_code = code;
    } else if (b->axis_name) {
        b->axis = input_axis_open(program.window, b->axis_name);
    }
}

void binding_close(menu_binding* b)
{
    input_axis_close(b->axis);
    // Cleared so that the record does not keep a handle that has been closed.
    b->axis = nullptr;
}

int key_code_of(const char* name)
{
    int code = 0;
    return input_key_lookup(program.window, &code, name) ? code : 0;
}

} // namespace

fixed_key_codes fixed_keys;

std::span<control_map_row> control_map()
{
    // A view of the static array: what callers write into the rows stays there until the next
    // bindings_resolve.
    return working_map;
}

const ui_bindings& ui_binding_records()
{
    return ui_records;
}

void bindings_resolve()
{
    // Starts from a fresh copy, which drops any changes made to the working rows.
    working_map = built_in_map();
    for (control_map_row& row : working_map) {
        binding_resolve(row.binding);
        row.value = 0;
    }
    const ui_bindings& u = ui_records;
    for (menu_binding* b : {u.pause, u.step, u.rewind, u.skip, u.next, u.prev, u.chat,
                            u.screenshot})
        binding_resolve(b);
    // Filled by position in the order of fixed_key_codes; swapping two names would swap two keys
    // without a compile error.
    fixed_keys = {key_code_of("up"),          key_code_of("down"),
                  key_code_of("left"),        key_code_of("right"),
                  key_code_of("enter"),       key_code_of("keypad enter"),
                  key_code_of("esc"),         key_code_of("pause"),
                  key_code_of("cursor-left"), key_code_of("cursor-right"),
                  key_code_of("page up"),     key_code_of("page down")};
    // Comes after fixed_keys is filled, as it passes those codes on. The order here is the
    // editor's, with the cursor keys first.
    editor_set_keys({fixed_keys.cursor_left, fixed_keys.cursor_right, fixed_keys.left,
                     fixed_keys.right, fixed_keys.up, fixed_keys.down});
}

void bindings_close()
{
    // The null test covers a close before any resolve. The interface records need none, as they
    // always point into settings.
    for (control_map_row& row : working_map)
        if (row.binding)
            binding_close(row.binding);
    const ui_bindings& u = ui_records;
    for (menu_binding* b : {u.pause, u.step, u.rewind, u.skip, u.next, u.prev, u.chat,
                            u.screenshot})
        binding_close(b);
    capture_end();
}
