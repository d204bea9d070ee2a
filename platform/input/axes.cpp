// Axis handles: a device and an axis number. A device counts its open
// handles; the first opens its axes, the last closes them.
#include "platform/input/axes.h"

#include "platform/input/devices_internal.h"
#include "platform/log/names.h"

#include <cstdio>
#include <memory>
#include <new>

struct axis_handle {
    input_device* device;
    int index;
};

// The device and axis number a name stands for, or null.
static input_device* axis_find(bram_window* win, const char* name, int* index)
{
    char device[device_name_max + 1];
    if (sscanf(name, "%63[^.].axis[%d]", device, index) != 2 &&
        sscanf(name, "%63s axis %d", device, index) != 2)
        return nullptr;
    input_device* dev = input_device_find(win, device);
    if (!dev || *index < 0 || *index >= dev->axis_count)
        return nullptr;
    return dev;
}

axis_handle* input_axis_open(bram_window* win, const char* name)
{
    if (!win || !name)
        return nullptr;
    int index = 0;
    input_device* dev = axis_find(win, alias_resolve(name), &index);
    if (!dev)
        return nullptr;
    std::unique_ptr<axis_handle> axis(new (std::nothrow) axis_handle{dev, index});
    if (!axis)
        return nullptr;
    if (dev->axis_refs > 0) {
        ++dev->axis_refs;
    } else {
        if (!dev->open_axes(dev))
            return nullptr;
        dev->axis_refs = 1;
    }
    return axis.release();
}

int input_axis_read(axis_handle* axis)
{
    return axis->device->read_axis(axis->device, axis->index);
}

void input_axis_close(axis_handle* axis)
{
    if (!axis)
        return;
    std::unique_ptr<axis_handle> owned(axis);
    input_device* dev = owned->device;
    if (--dev->axis_refs <= 0) {
        dev->axis_refs = 0;
        dev->close_axes(dev);
    }
}
