// Joysticks through SDL's joystick subsystem. Each SDL joystick is one
// device (its axes and buttons; hats and balls are not used), opened at the
// roll call and kept open until the window closes. Devices are read by
// state: every poll updates SDL's joysticks, copies the axes (limited to
// -32767..32767) and, once the device is active, posts every button that
// changed since the last poll, stamped with the clock. Acquiring has no
// counterpart: opening axes or buttons always succeeds.
#include "platform/input/joystick.h"

#include "platform/input/devices_internal.h"
#include "platform/input/events_internal.h"
#include "platform/log/log.h"
#include "platform/log/names.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

constexpr int joy_axis_limit = 0x7fff;

// An open SDL joystick with its own hold on the joystick subsystem, so the
// subsystem stays up exactly as long as some device uses it.
struct joy_handle {
    SDL_Joystick* joystick = nullptr;
    bool subsystem = false;

    explicit joy_handle(int index)
    {
        subsystem = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (subsystem)
            joystick = SDL_JoystickOpen(index);
    }
    ~joy_handle()
    {
        if (joystick)
            SDL_JoystickClose(joystick);
        if (subsystem)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    joy_handle(const joy_handle&) = delete;
    joy_handle& operator=(const joy_handle&) = delete;
};

struct joy_device : input_device {
    std::string name_text;
    std::unique_ptr<joy_handle> handle;
    joy_layout layout{};
    std::vector<uint8_t> block; // axis values, previous buttons, raw state
};

static int joy_axis_value(const joy_device* dev, size_t offset, int index)
{
    int32_t v;
    memcpy(&v, dev->block.data() + offset + 4 * size_t(index), sizeof v);
    return v;
}

static void joy_set_axis_value(joy_device* dev, size_t offset, int index, int32_t v)
{
    memcpy(dev->block.data() + offset + 4 * size_t(index), &v, sizeof v);
}

static void joy_read_state(joy_device* dev)
{
    SDL_Joystick* j = dev->handle->joystick;
    for (int i = 0; i < dev->axis_count; ++i) {
        int v = std::clamp(int(SDL_JoystickGetAxis(j, i)), -joy_axis_limit, joy_axis_limit);
        joy_set_axis_value(dev, dev->layout.raw_axes, i, v);
    }
    uint8_t* raw = dev->block.data() + dev->layout.raw_buttons;
    for (int i = 0; i < dev->button_count; ++i)
        raw[i] = SDL_JoystickGetButton(j, i);
}

static void joy_poll(input_device* d)
{
    auto* dev = static_cast<joy_device*>(d);
    SDL_JoystickUpdate();
    joy_read_state(dev);
    for (int i = 0; i < dev->axis_count; ++i)
        joy_set_axis_value(dev, 0, i, joy_axis_value(dev, dev->layout.raw_axes, i));
    if (!dev->active)
        return;
    const uint8_t* raw = dev->block.data() + dev->layout.raw_buttons;
    uint8_t* previous = dev->block.data() + dev->layout.previous;
    for (int i = 0; i < dev->button_count; ++i) {
        if (raw[i] == previous[i])
            continue;
        previous[i] = raw[i];
        win_post_event_now(dev->window, dev->id | i, raw[i] != 0);
    }
}

static int joy_open(input_device*)
{
    return 1;
}

static void joy_close_axes(input_device*) {}

static int joy_read_axis(input_device* d, int index)
{
    joy_poll(d);
    return joy_axis_value(static_cast<joy_device*>(d), 0, index);
}

static void joy_destroy(input_device* d)
{
    std::unique_ptr<joy_device> dev(static_cast<joy_device*>(d));
    log_printf("Killing %s\n", dev->name);
}

// Counts above what a device keeps are logged with the first one dropped.
static int joy_keep_axes(int count)
{
    if (count <= joy_axes_max)
        return count;
    log_printf("Wow! This thing has a lot of axes!\nThe first ignored axis is called \"axis %d\"\n",
               joy_axes_max);
    return joy_axes_max;
}

static int joy_keep_buttons(int count)
{
    if (count <= joy_buttons_max)
        return count;
    log_printf("Wow! This thing has a lot of buttons!\n"
               "The first ignored button is called \"button %d\"\n",
               joy_buttons_max);
    return joy_buttons_max;
}

static void joy_add_axis_names(bram_window* win, const joy_device* dev)
{
    for (int j = 0; j < dev->axis_count; ++j) {
        char name[256];
        snprintf(name, sizeof name, "%.200s axis %d", dev->name, j);
        log_printf("Adding axis \"%s\"\n", name);
        win_add_axis_name(win, name);
    }
}

// 0 only when out of memory, which ends the roll call; a device that
// cannot be opened is dropped alone.
static int joy_add_device(bram_window* win, int index)
{
    const char* product = SDL_JoystickNameForIndex(index);
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    log_printf("%s (%s)\n", product ? product : "", guid);

    std::unique_ptr<joy_device> dev(new (std::nothrow) joy_device);
    if (!dev) {
        log_printf("Out of memory\n");
        return 0;
    }
    dev->name_text = input_device_name(win, product);
    dev->name = dev->name_text.c_str();
    dev->id = input_device_id(win, dev->name);
    dev->open_buttons = joy_open;
    dev->open_axes = joy_open;
    dev->close_axes = joy_close_axes;
    dev->read_axis = joy_read_axis;
    dev->poll = joy_poll;
    dev->destroy = joy_destroy;

    dev->handle = std::make_unique<joy_handle>(index);
    SDL_Joystick* j = dev->handle->joystick;
    if (!j) {
        log_printf("Can't create \"%s\"\n", dev->name);
        return 1;
    }
    int axes = SDL_JoystickNumAxes(j);
    int buttons = SDL_JoystickNumButtons(j);
    if (axes < 0 || buttons < 0) {
        log_printf("Can't get device caps\n");
        return 1;
    }
    log_printf("%d axes, %d keys\n", axes, buttons);
    dev->axis_count = joy_keep_axes(axes);
    dev->button_count = joy_keep_buttons(buttons);
    for (int a = 0; a < dev->axis_count; ++a)
        log_printf("axis %d is absolute\n", a);

    dev->layout = joy_layout_for(dev->axis_count, dev->button_count);
    dev->block.assign(dev->layout.size, 0);
    joy_add_axis_names(win, dev.get());
    input_device_add(win, dev.release());
    return 1;
}

// The device aliases, once per run (a second definition would be refused).
static void joy_add_aliases()
{
    static bool added;
    if (added)
        return;
    added = true;
    static constexpr const char* aliases[][2] = {
        {"mouse-x", "Mouse.axis[0]"},         {"mouse-y", "Mouse.axis[1]"},
        {"mouse-left", "Mouse.key[0]"},       {"mouse-right", "Mouse.key[1]"},
        {"mouse-middle", "Mouse.key[2]"},     {"joystick-a-x", "Joystick1.axis[0]"},
        {"joystick-a-y", "Joystick1.axis[1]"}, {"joystick-a-1", "Joystick1.key[0]"},
        {"joystick-a-2", "Joystick1.key[1]"}, {"joystick-b-x", "Joystick2.axis[0]"},
        {"joystick-b-y", "Joystick2.axis[1]"}, {"joystick-b-1", "Joystick2.key[0]"},
        {"joystick-b-2", "Joystick2.key[1]"},
    };
    for (const auto& a : aliases)
        alias_add(a[0], a[1]);
}

int joy_enumerate(bram_window* win)
{
    // Xvfb has no window manager, and a player may steer with the window
    // behind another: read joysticks without focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        log_printf("Can't start joysticks: %s\n", SDL_GetError());
        return 0;
    }
    // Read by state: no joystick events are queued.
    SDL_JoystickEventState(SDL_IGNORE);
    log_printf("DirectInput roll call...\n");
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
        if (!joy_add_device(win, i))
            break;
    log_printf("End of DirectInput roll call\n");
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    joy_add_aliases();
    return 1;
}
