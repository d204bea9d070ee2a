// Display modes: the list the graphics page offers (desktop mode first,
// depths 8/15/16/24/32 only, one entry per width x height x depth), the
// rule that picks a listed mode for a fullscreen request, and the switches
// between fullscreen and a window. A mode request is stored and carried out
// by the next event pumping, under the busy flag.
#include "platform/window/window_internal.h"

#include "platform/log/log.h"

#include <algorithm>

// Filled once and then left alone, so the pointer win_list_modes hands out stays valid.
static std::vector<display_mode> mode_list;
static bool mode_list_built;

static bool mode_depth_usable(int bits)
{
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The refresh rate is not compared: 1024x768x32 at 60 and at 75 Hz count as one mode, and the
// first found stays.
static bool mode_listed(const std::vector<display_mode>& list, const mode_entry& m)
{
    return std::any_of(list.begin(), list.end(), [&](const display_mode& d) {
        return d.width == m.width && d.height == m.height && d.bits_per_pixel == m.bits_per_pixel;
    });
}

std::vector<display_mode> modes_build(const mode_entry* registry, std::span<const mode_entry> found)
{
    std::vector<display_mode> list;
    // Room for the registry mode and the end entry besides the found ones.
    list.reserve(found.size() + 2);
    // The registry mode goes in before the others, so it stays first and its repeat among the
    // found modes is dropped as a duplicate.
    if (registry) {
        const mode_entry& r = *registry;
        bool usable = mode_depth_usable(r.bits_per_pixel);
        log_printf("Registry mode is %dx%dx%d@%dhz%s\n", r.width, r.height, r.bits_per_pixel,
                   r.refresh, usable ? "" : " (ignored)");
        if (usable)
            list.push_back({r.width, r.height, r.bits_per_pixel});
    }
    for (const mode_entry& m : found) {
        if (!mode_depth_usable(m.bits_per_pixel)) {
            log_printf("Found mode %dx%dx%d@%dhz (ignored)\n", m.width, m.height, m.bits_per_pixel,
                       m.refresh);
            continue;
        }
        if (mode_listed(list, m))
            continue;
        list.push_back({m.width, m.height, m.bits_per_pixel});
        log_printf("Found mode %dx%dx%d@%dhz\n", m.width, m.height, m.bits_per_pixel, m.refresh);
    }
    // Readers stop at width 0, so this entry must come last, even in an otherwise empty list.
    list.push_back({0, 0, 0});
    return list;
}

// The depth comes from the pixel format; an unknown format gives 0, which modes_build then
// ignores.
static mode_entry mode_from_sdl(const SDL_DisplayMode& m)
{
    return {m.w, m.h, int(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
}

const display_mode* win_list_modes()
{
    // The flag is set only after a full build, so a failed video start leaves nothing cached.
    if (mode_list_built)
        return mode_list.data();
    if (const char* why = win_choose_video_driver()) {
        log_printf("Can't start video: %s\n", why);
        return nullptr;
    }
    if (!win_video_init()) {
        log_printf("Can't start video: %s\n", SDL_GetError());
        return nullptr;
    }
    std::vector<mode_entry> found;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        // The first failure ends the search; modes read so far are kept.
        if (SDL_GetDisplayMode(0, i, &m) != 0)
            break;
        found.push_back(mode_from_sdl(m));
    }
    SDL_DisplayMode desktop{};
    bool have_desktop = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    mode_entry registry = mode_from_sdl(desktop);
    mode_list = modes_build(have_desktop ? &registry : nullptr, found);
    mode_list_built = true;
    // SDL counts the starts of a subsystem, so this undoes only the start above; video that a
    // window already holds keeps running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return mode_list.data();
}

display_mode win_desktop_size()
{
    SDL_DisplayMode d{};
    // SDL can report a desktop only while video is started, so before that the fallback size is
    // returned, with depth 0.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &d) == 0 && d.w > 0 && d.h > 0)
        return {d.w, d.h, int(SDL_BITSPERPIXEL(d.format))};
    return {640, 480, 0};
}

display_mode modes_choose(std::span<const display_mode> modes, int width, int height,
                          display_mode desktop)
{
    const display_mode* best = nullptr;
    for (const display_mode& m : modes) {
        if (!m.width)
            break;
        if (m.width < width || m.height < height)
            continue;
        // Excess is the extra width plus the extra height. For 1000x700, 1024x768 has 24 + 68 = 92
        // and 1280x720 has 280 + 20 = 300, so 1024x768 wins.
        int excess = m.width + m.height - width - height;
        if (!best || excess < best->width + best->height - width - height)
            best = &m;
    }
    return best ? *best : desktop;
}

// Leaves the end entry out of the span. Without a list the span is empty, and modes_choose falls
// back to the desktop.
static std::span<const display_mode> mode_span()
{
    const display_mode* list = win_list_modes();
    if (!list)
        return {};
    size_t n = 0;
    while (list[n].width)
        ++n;
    return {list, n};
}

void win_enter_fullscreen(bram_window* win, int width, int height)
{
    win->fullscreen = false;
    display_mode desktop = win_desktop_size();
    int result;
    if (width <= 0 || height <= 0) {
        win->fullscreen_width = desktop.width;
        win->fullscreen_height = desktop.height;
        // This kind of fullscreen keeps the desktop's own mode, so no mode needs choosing.
        result = SDL_SetWindowFullscreen(win->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        display_mode m = modes_choose(mode_span(), width, height, desktop);
        win->fullscreen_width = m.width;
        win->fullscreen_height = m.height;
        // Width and height only: the colour depth stays the desktop's.
        SDL_DisplayMode want{};
        want.w = m.width;
        want.h = m.height;
        SDL_SetWindowSize(win->window, m.width, m.height);
        // SDL uses the window's display mode when it goes fullscreen, so it is set before the
        // switch, which is skipped if setting it fails.
        result = SDL_SetWindowDisplayMode(win->window, &want);
        if (result == 0)
            result = SDL_SetWindowFullscreen(win->window, SDL_WINDOW_FULLSCREEN);
    }
    if (result != 0)
        log_printf("Can't switch to %dx%d fullscreen: %s\n", win->fullscreen_width,
                   win->fullscreen_height, SDL_GetError());
    win->fullscreen = true;
}

void win_enter_windowed(bram_window* win, int width, int height)
{
    win->fullscreen = false;
    // Fullscreen is left first, so that the size and position below apply to an ordinary window.
    SDL_SetWindowFullscreen(win->window, 0);
    if (width <= 0 || height <= 0) {
        // As large as the desktop, frame included.
        display_mode d = win_desktop_size();
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(win->window, &top, &left, &bottom, &right);
        // With a 1920x1080 desktop and borders of 1 left, 1 right, 30 top and 1 bottom, the client
        // area is 1918x1049. Unknown borders count as 0.
        width = std::max(1, d.width - left - right);
        height = std::max(1, d.height - top - bottom);
    }
    SDL_SetWindowSize(win->window, width, height);
    SDL_SetWindowPosition(win->window, 0, 0);
    SDL_ShowWindow(win->window);
}

int win_set_video_mode(bram_window* win, int width, int height, int flags)
{
    std::lock_guard<std::recursive_mutex> lock(win->window_mutex);
    // A second request before the next pumping replaces the first. Of the flags only fullscreen is
    // kept; the depth bits are dropped.
    win->request = {width, height, (flags & win_flag_fullscreen) != 0};
    win->has_request = true;
    return 1;
}

void win_apply_video_request(bram_window* win)
{
    video_request r;
    {
        // The request is copied and cleared under one lock, so one made during the switch waits
        // for the next pumping instead of being lost.
        std::lock_guard<std::recursive_mutex> lock(win->window_mutex);
        if (!win->has_request)
            return;
        r = win->request;
        win->has_request = false;
    }
    // While busy is set gl_begin_frame returns null, so nothing is drawn during the switch even
    // though the mutex is free between these steps.
    win_set_busy(win, true);
    if (r.fullscreen)
        win_enter_fullscreen(win, r.width, r.height);
    else
        win_enter_windowed(win, r.width, r.height);
    win_set_busy(win, false);
}
