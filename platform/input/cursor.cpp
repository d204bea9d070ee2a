// The pointer device "cursor": no buttons, two axes giving the pointer's
// position in client pixels of the window (0 x, 1 y), also while the
// pointer is outside it.
#include "platform/input/devices_internal.h"

#include "platform/log/names.h"
#include "platform/window/window_internal.h"

#include <memory>
#include <new>

static int cursor_open(input_device*)
{
    return 1;
}

static void cursor_nothing(input_device*) {}

// The screen position less the client area's origin; where the system
// keeps no screen position SDL gives the window-relative one, and the
// window's origin is 0 there.
static int cursor_read_axis(input_device* d, int index)
{
    int x = 0, y = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(d->window->window, &wx, &wy);
    return index == 0 ? x - wx : y - wy;
}

static void cursor_destroy(input_device* d)
{
    std::unique_ptr<input_device> dev(d);
}

int cursor_device_add(bram_window* win)
{
    std::unique_ptr<input_device> dev(new (std::nothrow) input_device);
    if (!dev)
        return 0;
    dev->name = "cursor";
    dev->id = input_device_id(win, dev->name);
    dev->axis_count = 2;
    dev->open_buttons = cursor_open;
    dev->open_axes = cursor_open;
    dev->close_axes = cursor_nothing;
    dev->read_axis = cursor_read_axis;
    dev->poll = cursor_nothing;
    dev->destroy = cursor_destroy;
    input_device_add(win, dev.release());

    static bool aliases_added;
    if (!aliases_added) {
        aliases_added = true;
        alias_add("cursor-x", "cursor.axis[0]");
        alias_add("cursor-y", "cursor.axis[1]");
    }
    return 1;
}
