#pragma once
// Binding capture: the Customize Controls page names a binding and the
// axes to watch; the next key press, or a watched axis moved past half
// travel, becomes that binding. "esc" cancels.
#include <vector>

struct axis_handle;
struct menu_binding;

struct watched_axis {
    const char* name; // lives for the whole run
    axis_handle* axis;
};

// The binding waiting for a key or an axis; null when none is.
extern menu_binding* capture_binding;
extern std::vector<watched_axis> capture_axes;

// A key press during a capture: "esc" cancels, a key with a display name
// is bound, any other key is ignored. 1 when the event is used up.
int capture_key(int code, int esc_code);
// After a step's events: a watched axis past half travel is bound, with
// the ends (1/16, 15/16) or (-1/16, -15/16) for its direction.
void capture_watch_axes();
// Clears the capture and closes every watched axis.
void capture_end();
