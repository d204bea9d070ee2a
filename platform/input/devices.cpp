// Input devices beside the keyboard and the window's mouse buttons. The
// window's device list (newest first) is built once, by the roll call while
// the window opens: every attached SDL joystick (joystick.cpp), then the
// pointer device "cursor" (cursor.cpp); it lives until the window closes.
// A device's buttons reach the event queue as id | button, and only once
// the device is active (one of its buttons was looked up); its axes are
// read on demand through axis handles (axes.cpp).
// Names are what bindings store, so a device name holds no blank and no
// dot and never exceeds device_name_max bytes: every listed name can be
// looked up again.
#include "platform/input/devices_internal.h"

#include "platform/window/window_internal.h"

#include <cstdint>
#include <cstring>

constexpr uint32_t device_id_unit = 0x10000;
constexpr uint32_t device_id_mask = 0x7fff0000;
constexpr int device_id_tries = 65535;

static bool device_id_taken(bram_window* win, uint32_t id)
{
    for (input_device* d = win->devices; d; d = d->next)
        if (uint32_t(d->id) == id)
            return true;
    return false;
}

// The first candidate comes from the sums of the characters (as signed
// bytes) at even and at odd positions, so a name keeps its id from run to
// run; clashes take the following multiples of 65536.
int input_device_id(bram_window* win, const char* name)
{
    int even = 0, odd = 0;
    for (size_t i = 0; name[i]; ++i)
        (i % 2 ? odd : even) += static_cast<signed char>(name[i]);
    uint32_t candidate = ((uint32_t(odd) * 256 + uint32_t(even)) & 0x7fff) * device_id_unit;
    for (int i = 0; i < device_id_tries; ++i) {
        if (candidate && !device_id_taken(win, candidate))
            return int(candidate);
        candidate = (candidate + device_id_unit) & device_id_mask;
    }
    return 0;
}

// Cuts to at most max bytes without splitting a UTF-8 sequence.
static std::string name_cut(const std::string& text, size_t max)
{
    if (text.size() <= max)
        return text;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80)
        --n;
    return text.substr(0, n);
}

std::string input_device_name(bram_window* win, const char* product_name)
{
    std::string base;
    for (const char* p = product_name ? product_name : ""; *p; ++p)
        if (*p != ' ' && *p != '.')
            base += *p;
    // A nameless device could never be bound.
    if (base.empty())
        base = "Joystick";
    std::string name = name_cut(base, device_name_max);
    for (int n = 2; input_device_find(win, name.c_str()); ++n) {
        std::string suffix = "#" + std::to_string(n);
        name = name_cut(base, device_name_max - suffix.size()) + suffix;
    }
    return name;
}

int input_devices_roll_call(bram_window* win)
{
    int joysticks = joy_enumerate(win);
    cursor_device_add(win);
    return joysticks;
}

// Joysticks are read by state on every poll, so their SDL events carry
// nothing the devices need; they are swallowed.
int input_devices_sdl_event(bram_window*, const SDL_Event& ev)
{
    return ev.type >= SDL_JOYAXISMOTION && ev.type < SDL_FINGERDOWN;
}
