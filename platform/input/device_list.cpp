// The window's device list (newest first) and its axis-name list. The
// devices themselves, and the roll call that finds them, belong to the
// device module; this is what the window, the event getters and the key
// names need of them.
#include "platform/input/device_internal.h"

#include "platform/log/names.h"
#include "platform/window/window_internal.h"

#include <algorithm>
#include <cstring>

void input_device_add(bram_window* win, input_device* dev)
{
    dev->window = win;
    dev->next = win->devices;
    win->devices = dev;
}

input_device* input_device_find(bram_window* win, const char* name)
{
    for (input_device* d = win->devices; d; d = d->next)
        if (strcmp(d->name, name) == 0)
            return d;
    return nullptr;
}

input_device* input_device_of_code(bram_window* win, int code)
{
    int id = int(unsigned(code) & 0xffff0000u);
    if (id == 0)
        return nullptr;
    for (input_device* d = win->devices; d; d = d->next)
        if (d->id == id)
            return d;
    return nullptr;
}

void input_poll_devices(input_device* first)
{
    for (input_device* d = first; d; d = d->next)
        if (d->active)
            d->poll(d);
}

void input_close_devices(bram_window* win)
{
    input_device* d = win->devices;
    win->devices = nullptr;
    while (d) {
        input_device* next = d->next;
        if (d->axis_refs) {
            d->axis_refs = 0;
            d->close_axes(d);
        }
        d->destroy(d);
        d = next;
    }
}

void win_add_axis_name(bram_window* win, const char* name)
{
    // Pooled, so equal texts are the same pointer.
    const char* pooled = name_intern(name);
    auto& names = win->axis_names;
    if (!pooled || std::find(names.begin(), names.end(), pooled) != names.end())
        return;
    names.push_back(pooled);
}

const char* const* win_axis_names(bram_window* win)
{
    return win->axis_names.data();
}
