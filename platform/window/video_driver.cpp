// Which video driver SDL may use. Left to itself, SDL without a display
// falls back to its offscreen driver and runs invisibly, and it tries
// Wayland (which complains on standard error) even where none runs. So the
// offscreen and dummy drivers are used only when SDL_VIDEODRIVER asks for
// them, and Wayland only when WAYLAND_DISPLAY names one.
#include "platform/window/window_internal.h"

#include <cstdlib>

static bool set_in_environment(const char* name)
{
    const char* v = getenv(name);
    return v && *v;
}

const char* win_choose_video_driver()
{
    if (set_in_environment("SDL_VIDEODRIVER"))
        return nullptr;
    bool x11 = set_in_environment("DISPLAY");
    bool wayland = set_in_environment("WAYLAND_DISPLAY");
    if (!x11 && !wayland)
        return "no display";
    if (!wayland)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return nullptr;
}

int win_video_init()
{
    // A display server under heavy load may refuse a connection for a
    // moment; a few tries, a tenth of a second apart, ride that out.
    constexpr int attempts = 5;
    for (int i = 0; i < attempts; ++i) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return 1;
        if (i + 1 < attempts)
            SDL_Delay(100);
    }
    return 0;
}
