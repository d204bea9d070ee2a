// The program on the sample data under the test display: it opens its
// window, runs its loop and shuts down in order on SIGTERM and when the
// window is closed.
#include "program_run.h"

#include <fstream>
#include <gtest/gtest.h>

// after gtest: Xlib's macros (None, Bool) would break its headers
#include "x_windows.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int wait_seconds = 60;

// Asks the window to close the way a window manager's close box does.
bool close_window(pid_t pid)
{
    XSetErrorHandler(ignore_x_error);
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    Window w = find_window(d, DefaultRootWindow(d), pid);
    if (w) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &ev);
        XFlush(d);
    }
    XCloseDisplay(d);
    return w != 0;
}

struct ProgramWindow : testing::Test {
    std::string home, log;
    pid_t pid = -1;

    void SetUp() override
    {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
        home = make_temp_dir();
        log = home + "/log.txt";
    }
    void start(std::vector<std::string> args)
    {
        env_changes env = private_env(home);
        env.push_back("BRAM_LOGFILE=" + log);
        pid = start_program(std::move(args), env, home);
        ASSERT_GT(pid, 0);
        // the loop runs once the first frame has been drawn and the
        // window has been sized
        ASSERT_TRUE(wait_for_text(log, "GL_EXTENSIONS", wait_seconds)) << read_text(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void expect_orderly_end()
    {
        EXPECT_EQ(wait_program(pid, wait_seconds), 0) << read_text(home + "/stderr");
        std::string text = read_text(log);
        const char* order[] = {"Deallocating bikes", "Finished deallocating bikes",
                               "Deleting OpenGL context", "Destroying window",
                               "Window shutdown complete"};
        size_t at = 0;
        for (const char* line : order) {
            size_t next = text.find(line, at);
            EXPECT_NE(next, std::string::npos) << line << "\n" << text;
            at = next == std::string::npos ? at : next;
        }
    }
};

TEST_F(ProgramWindow, SigtermShutsDownInOrder)
{
    start({"--debug"});
    EXPECT_NE(read_text(log).find("pinegully -> Pine Gully\n"), std::string::npos);
    kill(pid, SIGTERM);
    expect_orderly_end();
}

TEST_F(ProgramWindow, ClosingTheWindowShutsDownInOrder)
{
    start({"--width=320", "--height=240"});
    bool closed = false;
    for (int i = 0; i < 50 && !closed; ++i) {
        closed = close_window(pid);
        if (!closed)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(closed);
    expect_orderly_end();
}

}  // namespace

TEST_F(ProgramWindow, ADamagedDemoIsReportedAndTheProgramRunsOn)
{
    std::string demo = home + "/bad.rvdemo";
    std::ofstream(demo) << "RV05 41 0 1 10\npinegully\n";
    start({demo});
    EXPECT_TRUE(wait_for_text(log, "Can't play demo \"" + demo + "\": bad rider count\n", wait_seconds))
        << read_text(log);
    kill(pid, SIGTERM);
    expect_orderly_end();
}

// Without --track only an accepted demo starts a race (on its own track).
TEST_F(ProgramWindow, ADemoOnTheCommandLinePlaysOnItsTrack)
{
    std::string demo = home + "/one.rvdemo";
    std::ofstream(demo, std::ios::binary) << "RV05 1 0 1 1800\npinegully\nkx250f(2008)||||\n68\n"
                                          << std::string(39 * 4, '\x7f');
    start({demo});
    EXPECT_TRUE(wait_for_text(log, "Loading track...", wait_seconds)) << read_text(log);
    EXPECT_EQ(read_text(log).find("Can't play demo"), std::string::npos);
    kill(pid, SIGTERM);
    expect_orderly_end();
}
