// The window and its OpenGL context on SDL2.
//
// gl_open starts SDL's video, sets the GL attributes (they must be set
// before the window exists), creates the window hidden, switches it to
// fullscreen if asked, shows it, runs the input-device roll call and then
// creates the context, current on the calling thread. Everything runs on
// the main thread: SDL's X11 back end wants window calls, event pumping
// and the context on the thread that started video, so the "threaded"
// setting is read and logged but the window has no thread of its own.
//
// The window mutex (recursive) is held by the game from gl_begin_frame to
// gl_end_frame; size changes and the busy flag take it too, so a mode
// switch never lands inside a frame. Closing sets the close flag first;
// from then on no event is translated.
#include "platform/window/window_internal.h"

#include "platform/input/device_internal.h"
#include "platform/log/log.h"
#include "platform/log/names.h"
#include "platform/log/options.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

struct gl_request {
    int bits_per_pixel;
    int alpha;
    int depth;
    int stencil;
    int accumulation;
};

} // namespace

gl_colour gl_colour_bits(int bits_per_pixel)
{
    switch (bits_per_pixel) {
    case 15:
        return {5, 5, 5};
    case 16:
        return {5, 6, 5};
    case 24:
    case 32:
        return {8, 8, 8};
    default:
        return {0, 0, 0};
    }
}

static void gl_set_attributes(const gl_request& gl)
{
    SDL_GL_ResetAttributes();
    gl_colour c = gl_colour_bits(gl.bits_per_pixel);
    if (c.red) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, c.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, c.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, c.blue);
    }
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, gl.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gl.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gl.stencil);
    // The accumulation bits are a total over the four channels.
    int accum = gl.accumulation / 4;
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No profile mask: the compatibility profile.
}

static bool options_read;

void win_test_reset_options()
{
    options_read = false;
}

// The platform switches, read and logged at the first open of the run.
static void win_read_options()
{
    if (options_read)
        return;
    options_read = true;
    int threaded = opt_bool("threaded", 0);
    opt_bool("fullscreen", 0); // read for its log line only; the caller's flag decides
    log_printf("Options:\n");
    log_printf("%10s [%s]\n", "threaded:", threaded ? "on" : "off");
    if (threaded)
        log_printf("Message processing thread not available, the window runs on the main thread\n");
}

static int win_start_video(bram_window* win)
{
    // The close box is an event for the game; SDL must not turn it into quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Leaving a fullscreen window restores the desktop mode and minimises it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    if (const char* why = win_choose_video_driver()) {
        log_printf("Can't start video: %s\n", why);
        fprintf(stderr, "Can't open a window: %s\n", why);
        return 0;
    }
    if (!win_video_init()) {
        log_printf("Can't start video: %s\n", SDL_GetError());
        return 0;
    }
    win->video_started = true;
    return 1;
}

static int win_create(bram_window* win, const gl_request& gl)
{
    gl_set_attributes(gl);
    if (!win->client_width || !win->client_height) {
        display_mode d = win_desktop_size();
        win->client_width = d.width;
        win->client_height = d.height;
    }
    log_printf("Creating window\n");
    win->window = SDL_CreateWindow(win->title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                   SDL_WINDOWPOS_UNDEFINED, win->client_width, win->client_height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!win->window) {
        log_error("Can't create window!\n");
        log_printf("%s\n", SDL_GetError());
        return 0;
    }
    win->window_id = SDL_GetWindowID(win->window);
    if (win->fullscreen) {
        win->fullscreen = false;
        win_enter_fullscreen(win, win->client_width, win->client_height);
    }
    SDL_ShowWindow(win->window);
    SDL_RaiseWindow(win->window);
    SDL_StartTextInput();
    return 1;
}

static void win_destroy(bram_window* win)
{
    win->closing = true;
    if (win->devices) {
        log_printf("Closing input devices\n");
        input_close_devices(win);
    }
    win->axis_names.clear();
    if (win->window) {
        log_printf("Destroying window\n");
        // SDL gives the desktop mode back with a fullscreen window.
        SDL_DestroyWindow(win->window);
        win->window = nullptr;
    }
    log_printf("Window shutdown complete\n");
    if (win->video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        win->video_started = false;
    }
}

static void win_close(std::unique_ptr<bram_window> win)
{
    if (win)
        win_destroy(win.get());
}

// The mouse buttons under their alias names; once per run, since a second
// definition of an alias is refused.
static void win_add_aliases()
{
    static bool added;
    if (added)
        return;
    added = true;
    alias_add("cursor-left", "Mouse Left");
    alias_add("cursor-middle", "Mouse Middle");
    alias_add("cursor-right", "Mouse Right");
}

static std::unique_ptr<bram_window> win_open(const char* title, int width, int height, int flags,
                                             const gl_request& gl)
{
    std::unique_ptr<bram_window> win(new (std::nothrow) bram_window);
    if (!win)
        return nullptr;
    if (!win_start_video(win.get()))
        return nullptr;
    win_list_modes();
    win_read_options();

    win->client_width = width > 0 ? width : 0;
    win->client_height = height > 0 ? height : 0;
    win->bits_per_pixel = flags & win_flag_bits_mask;
    win->fullscreen = (flags & win_flag_fullscreen) != 0;
    win->title = title ? title : "";
    if (!win_create(win.get(), gl)) {
        win_close(std::move(win));
        return nullptr;
    }

    input_devices_roll_call(win.get());
    win->axis_names.push_back(nullptr);
    win->axis_names.shrink_to_fit();
    win_add_aliases();
    return win;
}

bram_window* gl_open(const char* title, int width, int height, int flags, int alpha_bits,
                     int depth_bits, int stencil_bits, int accumulation_bits)
{
    gl_request gl{flags & win_flag_bits_mask, alpha_bits, depth_bits, stencil_bits,
                  accumulation_bits};
    std::unique_ptr<bram_window> win = win_open(title, width, height, flags, gl);
    if (!win)
        return nullptr;
    log_printf("Creating OpenGL context\n");
    win->context = SDL_GL_CreateContext(win->window);
    if (!win->context) {
        log_printf("Couldn't create OpenGL context\n");
        log_printf("%s\n", SDL_GetError());
        win_close(std::move(win));
        return nullptr;
    }
    return win.release();
}

void gl_close(bram_window* raw)
{
    std::unique_ptr<bram_window> win(raw);
    if (!win)
        return;
    // A fatal error may close the window inside a frame.
    for (; win->frames_open > 0; --win->frames_open)
        win->window_mutex.unlock();
    if (win->context) {
        log_printf("Deleting OpenGL context\n");
        SDL_GL_MakeCurrent(win->window, nullptr);
        SDL_GL_DeleteContext(win->context);
        win->context = nullptr;
    }
    win_close(std::move(win));
}

const frame_info* gl_begin_frame(bram_window* win)
{
    if (!win->context)
        return nullptr;
    if (SDL_GetWindowFlags(win->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return nullptr;
    win->window_mutex.lock();
    if (win->busy) {
        win->window_mutex.unlock();
        return nullptr;
    }
    win->frame = {win->client_width, win->client_height};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win->window, &w, &h);
    if (w > 0 && h > 0)
        win->frame = {w, h};
    ++win->frames_open;
    return &win->frame;
}

int gl_end_frame(bram_window* win)
{
    if (!win->context || win->frames_open == 0)
        return 0;
    SDL_GL_SwapWindow(win->window);
    --win->frames_open;
    win->window_mutex.unlock();
    return 1;
}

void win_set_busy(bram_window* win, bool busy)
{
    std::lock_guard<std::recursive_mutex> lock(win->window_mutex);
    win->busy = busy;
}
