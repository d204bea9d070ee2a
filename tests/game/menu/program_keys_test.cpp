// The built program driven through the X server as a player would: keys
// from XTest down the main menu to the quit screen, then out.
#include "../program_run.h"
#include "harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

// after gtest: Xlib's macros would break its headers
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int wait_seconds = 60;

long window_pid(Display* d, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    Atom prop = XInternAtom(d, "_NET_WM_PID", False);
    if (XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data) {
        if (count == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

Window find_window(Display* d, Window w, pid_t pid)
{
    if (window_pid(d, w) == pid)
        return w;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i)
            found = find_window(d, children[i], pid);
        if (children)
            XFree(children);
    }
    return found;
}

// The window may come and go or change its size while the program starts:
// a failed request is an answer, not the end of the test.
int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

// Grey level of the red channel at (x, y) of the window; -1 when unknown.
int red_at(Display* d, Window w, int x, int y)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || x >= a.width ||
        y >= a.height)
        return -1;
    XImage* im = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!im)
        return -1;
    int r = int((XGetPixel(im, 0, 0) & im->red_mask) >> 16);
    XDestroyImage(im);
    return r;
}

// Polls until the test holds or the time is up.
template <class F>
bool wait_until(F holds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (holds())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void tap(Display* d, KeySym sym)
{
    KeyCode k = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, k, True, CurrentTime);
    XTestFakeKeyEvent(d, k, False, CurrentTime);
    XFlush(d);
}

TEST(ProgramKeys, QuitFromTheMainMenuShutsDownInOrder)
{
    private_display display;
    ASSERT_TRUE(display.start(320, 240));
    scratch_folder scratch{"rv_menu_keys"};
    ASSERT_FALSE(scratch.path.empty());
    std::string home = scratch.path;
    std::string log = home + "/log.txt";
    std::filesystem::create_directories(home + "/Rutvale");
    std::ofstream(home + "/Rutvale/config") << "video_mode=Windowed\n";
    env_changes env = private_env(home);
    env.push_back("BRAM_LOGFILE=" + log);
    env.push_back("DISPLAY=" + display.name);
    pid_t pid = start_program({"--nosound", "--width", "320", "--height", "240"}, env, home);
    ASSERT_GT(pid, 0);

    Display* d = XOpenDisplay(display.name.c_str());
    ASSERT_NE(d, nullptr);
    XSetErrorHandler(ignore_x_error);
    int event_base, error_base, major, minor;
    ASSERT_TRUE(XTestQueryExtension(d, &event_base, &error_base, &major, &minor));
    Window w = 0;
    EXPECT_TRUE(wait_until([&] { return (w = find_window(d, DefaultRootWindow(d), pid)) != 0; }));
    // Row 0 of the main menu, focused, lies around (95, 30) at this size.
    EXPECT_TRUE(wait_until([&] { return w && red_at(d, w, 95, 30) > 150; }));
    if (w)
        XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    for (int i = 0; i < 8; ++i)
        tap(d, XK_Down);
    tap(d, XK_Return);
    // The quit screen shows no rows.
    EXPECT_TRUE(wait_until([&] {
        int red = red_at(d, w, 95, 30);
        return red >= 0 && red < 60;
    }));
    tap(d, XK_x);
    XCloseDisplay(d);

    EXPECT_EQ(wait_program(pid, wait_seconds), 0);
    std::string text = read_text(log);
    EXPECT_NE(text.find("Deallocating bikes"), std::string::npos) << text;
    EXPECT_NE(text.find("Finished deallocating bikes"), std::string::npos);
    EXPECT_NE(text.find("Window shutdown complete"), std::string::npos);
    // The quit screen's shut-down rewrote the settings with the window size.
    EXPECT_EQ(read_text(home + "/Rutvale/config").substr(0, 18), "xres=320\nyres=240\n");
}

}  // namespace
