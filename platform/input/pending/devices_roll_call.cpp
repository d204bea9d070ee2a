// Stand-in for the device module until it exists: no devices, so the
// keyboard and the window's mouse buttons are the only input.
#include "platform/input/device.h"

int input_devices_roll_call(bram_window*)
{
    return 0;
}

int input_devices_sdl_event(bram_window*, const SDL_Event&)
{
    return 0;
}
