/*
 * Turns the next usable key press or axis movement into the waiting binding. Either way the whole
 * record is replaced, key half and axis half, and capture_end then clears the waiting binding and
 * closes the axes still being watched.
 */
#include "game/input/capture.h"

#include "foundation/core/debug.h"
#include "game/settings/records.h"
#include "game/shell.h"
#include "platform/input/axes.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

#include <cmath>

menu_binding* capture_binding;
std::vector<watched_axis> capture_axes;

void capture_end()
{
    if (capture_binding && debug_level)
        log_printf("Done watching pots\n");
    capture_binding = nullptr;
    for (watched_axis& w : capture_axes)
        input_axis_close(w.axis);
    capture_axes.clear();
}

int capture_key(int code, int esc_code)
{
    if (code == esc_code && esc_code) {
        capture_end();
        return 1;
    }
    const char* name = input_key_name(program.window, code);
    if (!name)
        return 1;
    menu_binding* b = capture_binding;
    b->key_name = name;
    b->key_code = code;
    b->axis_name = nullptr;
    input_axis_close(b->axis);
    b->axis = nullptr;
    capture_end();
    return 1;
}

void capture_watch_axes()
{
    if (!capture_binding)
        return;
    watched_axis* best = nullptr;
    float best_m = 0;
    for (watched_axis& w : capture_axes) {
        if (!w.axis)
            continue;
        float m = float(input_axis_read(w.axis)) / 32768;
        if (!best || std::fabs(m) > std::fabs(best_m)) {
            best = &w;
            best_m = m;
        }
    }
    if (!best || std::fabs(best_m) <= 0.5f)
        return;
    menu_binding* b = capture_binding;
    b->key_name = nullptr;
    b->key_code = 0;
    b->axis_name = best->name;
    input_axis_close(b->axis);
    b->axis = best->axis;
    // The handle now belongs to the binding. Left in the watched entry, it would be closed by
    // capture_end just after being bound.
    best->axis = nullptr;
    float sign = best_m > 0 ? 1.0f : -1.0f;
    // A push to -0.8 gives the ends -0.0625 and -0.9375, so moving the same way later reads as
    // positive travel.
    b->axis_min = sign / 16;
    b->axis_max = sign * 15 / 16;
    capture_end();
}
