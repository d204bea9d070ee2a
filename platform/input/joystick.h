#pragma once
// The state block of a joystick device, laid out like the device's data
// format: the axis values the game reads, the button bytes last posted, and
// the raw state read from SDL (an int per axis, then a byte per button).
#include <cstddef>

// Joysticks keep at most this many axes and buttons; button codes carry
// the button number in their low 8 bits.
constexpr int joy_axes_max = 100;
constexpr int joy_buttons_max = 256;

struct joy_layout {
    size_t previous;    // button bytes last posted, rounded up to 4 bytes
    size_t raw_axes;    // raw state: an int per axis...
    size_t raw_buttons; // ...then a byte per button
    size_t size;        // whole block
};

// Bytes of the raw state: the buttons rounded up to whole ints.
constexpr size_t joy_data_size(int axes, int buttons)
{
    return (size_t(buttons) + 4 * size_t(axes) + 3) & ~size_t(3);
}

constexpr joy_layout joy_layout_for(int axes, int buttons)
{
    size_t axis_bytes = 4 * size_t(axes);
    size_t previous_bytes = (size_t(buttons) + 3) & ~size_t(3);
    size_t raw = axis_bytes + previous_bytes;
    return {axis_bytes, raw, raw + axis_bytes, raw + joy_data_size(axes, buttons)};
}
