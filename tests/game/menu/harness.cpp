/*
 * Runs the game inside the test process against an X server of its own. start() brings up the
 * display and sets DISPLAY, then makes the user folder and its environment, and only then calls
 * shell_startup. After that a case sends input with key(), click() or pointer_to() and calls
 * turn() to let the main loop act on it, while read_frame() fetches the window's pixels over a
 * second X connection. TearDown() closes the game before the display member ends its server.
 */
#include "harness.h"

#include "game/menu/menu.h"
#include "game/shell.h"
#include "platform/input/events_internal.h"
#include "platform/input/input.h"
#include "support/private_home.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// after gtest: Xlib's macros would break its headers
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

constexpr int display_wait_ms = 60000;

// Xvfb picks a free display number and writes it to the pipe once it is ready: "99" and a newline
// become ":99" in DISPLAY. False means there is no display to use.
bool private_display::start(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    // Its output never holds the test's own pipes open.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    bool ok = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    // With this copy of the write end closed, a server that exits early gives end of file below
    // instead of a full wait.
    close(fds[1]);
    if (!ok) {
        pid = -1;
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, display_wait_ms) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return false;
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    return true;
}

private_display::~private_display()
{
    // kill() with -1 would signal other processes, hence the check. The wait reaps the server, so
    // it is gone when this returns.
    if (pid > 0) {
        kill(pid, SIGTERM);
        int st;
        waitpid(pid, &st, 0);
    }
}

std::array<int, 3> shown_frame::at(int x, int y) const
{
    // Three bytes a pixel, row after row: at width 640, (10, 2) starts at (2 * 640 + 10) * 3 =
    // 3870. The point must lie inside the frame.
    size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

void menu_harness::start(int width, int height, std::vector<std::string> args,
                         const std::vector<std::string>& files)
{
    ASSERT_TRUE(display.start(width, height));
    ASSERT_FALSE(scratch.path.empty());
    home = scratch.path;
    std::filesystem::create_directories(home + "/Rutvale");
    for (const std::string& f : files) {
        std::filesystem::path p = home + "/Rutvale/" + f;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream{p};
    }
    private_home_env(home);
    std::vector<std::string> all = {"rutvale", "--nosound", "--lock-fps", "32"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = 0;
    ASSERT_TRUE(shell_startup(int(all.size()), argv.data(), &status)) << status;
    // Set only after a good start-up, so TearDown() does not shut down a game that never ran.
    running = true;
    turn();
}

void menu_harness::TearDown()
{
    if (running)
        shell_shutdown();
    running = false;
}

void menu_harness::turn(int count)
{
    // The flag is looked at before each turn, so the turn that sets it is the last.
    for (int i = 0; i < count && !quit_requested; ++i)
        main_loop_turn();
}

void menu_harness::post(int code, int pressed)
{
    win_post_event_now(program.window, code, pressed);
}

void menu_harness::key(const char* name, int typed)
{
    int code = 0;
    ASSERT_TRUE(input_key_lookup(program.window, &code, name)) << name;
    post(code, 1);
    if (typed)
        post(typed, 1);
    post(code, 0);
}

void menu_harness::pointer_to(int x, int y)
{
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    SDL_WarpMouseInWindow(w, x, y);
}

void menu_harness::click(int x, int y)
{
    pointer_to(x, y);
    post(key_mouse_left, 1);
    post(key_mouse_left, 0);
}

// Xlib's default handler ends the process; this one lets the failed call return instead.
static int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

// A failure on the way leaves the frame at 0 x 0 with no pixels, so callers check the width before
// they use at().
shown_frame menu_harness::read_frame()
{
    shown_frame f;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* game = SDL_GL_GetCurrentWindow();
    if (!game || !SDL_GetWindowWMInfo(game, &info) || info.subsystem != SDL_SYSWM_X11)
        return f;
    // The game's own connection may still hold the swapped frame.
    XSync(info.info.x11.display, False);
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return f;
    XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    Window w = info.info.x11.window;
    XWindowAttributes a{};
    if (w && XGetWindowAttributes(d, w, &a)) {
        if (XImage* im = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes,
                                   ZPixmap)) {
            f.width = a.width;
            f.height = a.height;
            f.rgb.resize(size_t(a.width) * size_t(a.height) * 3);
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x) {
                    unsigned long p = XGetPixel(im, x, y);
                    size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 3;
                    // The shifts fit masks of ff0000, ff00 and ff, as on the 24-bit screen started
                    // above: pixel 0d8c0d gives 13, 140, 13.
                    f.rgb[i] = uint8_t((p & im->red_mask) >> 16);
                    f.rgb[i + 1] = uint8_t((p & im->green_mask) >> 8);
                    f.rgb[i + 2] = uint8_t(p & im->blue_mask);
                }
            XDestroyImage(im);
        }
    }
    // Closed before the old handler is put back, since closing can still deliver a late error.
    XCloseDisplay(d);
    XSetErrorHandler(previous);
    return f;
}
