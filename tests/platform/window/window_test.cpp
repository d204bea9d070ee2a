/*
 * Opens real windows through gl_open and checks frames, size changes, fullscreen switching,
 * logging and shutdown. A frame holds the window mutex from a successful gl_begin_frame until
 * gl_end_frame, while a null frame holds nothing and must not be ended. Size changes take effect
 * as events are read, so the tests pump input before they look at a new size. The fixture owns the
 * window and closes it after each test.
 */
#include "platform/window/window.h"

#include "platform/input/device_internal.h"
#include "platform/input/input.h"
#include "platform/window/window_internal.h"
#include "support/window_test_env.h"

#include <GL/gl.h>
#include <SDL.h>

#include <array>
#include <thread>
#include <vector>

namespace {

struct window_fixture : testing::Test {
    window_test_env env;
    bram_window* win = nullptr;

    window_fixture()
    {
        // Runs after env has been constructed and before a test can open a window.
        win_test_reset_options();
    }

    bram_window* open(int width, int height, int flags = 24)
    {
        win = gl_open("Rutvale test", width, height, flags, 0, 16, 0, 0);
        return win;
    }

    void TearDown() override
    {
        // win is null here if opening failed or the test closed the window itself, so gl_close has
        // to accept null.
        gl_close(win);
    }

    // Something else can take the window mutex, so nothing holds it.
    bool mutex_free()
    {
        bool taken = false;
        // The attempt needs a second thread: on the thread that already holds the mutex, try_lock
        // would be undefined for a plain mutex and would succeed for a recursive one.
        std::thread t([&] {
            taken = win->window_mutex.try_lock();
            if (taken)
                win->window_mutex.unlock();
        });
        t.join();
        return taken;
    }

    // Pumps events until the frame has the size, for at most two seconds.
    bool frame_becomes(int width, int height)
    {
        for (int i = 0; i < 200; ++i) {
            int code, pressed;
            // Reading events is what brings in a pending size change, so the queue is emptied
            // before each new frame.
            while (input_get_event(win, &code, &pressed)) {
            }
            const frame_info* f = gl_begin_frame(win);
            bool ok = f && f->width == width && f->height == height;
            if (f)
                gl_end_frame(win);
            if (ok)
                return true;
            // 200 rounds of 10 ms make up the two seconds.
            SDL_Delay(10);
        }
        return false;
    }
};

TEST_F(window_fixture, OpensWithContextAndClearedFrameReadsBack)
{
    ASSERT_TRUE(open(320, 240));
    const frame_info* f = gl_begin_frame(win);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 320);
    EXPECT_EQ(f->height, 240);

    glViewport(0, 0, f->width, f->height);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> px{};
    // Read before gl_end_frame, because the back buffer's content is undefined after a swap. The
    // colours scale by 255: 0.25 gives about 64, 0.5 about 128 and 0.75 about 191, with 2 allowed
    // for rounding.
    glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    EXPECT_NEAR(px[0], 64, 2);
    EXPECT_NEAR(px[1], 128, 2);
    EXPECT_NEAR(px[2], 191, 2);
    EXPECT_EQ(gl_end_frame(win), 1);

    int double_buffer = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &double_buffer);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    EXPECT_EQ(double_buffer, 1);
    EXPECT_GE(depth, 16);
    // Compatibility profile: the fixed-function pipeline is there.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // In a core profile the two matrix calls above would have raised an error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(window_fixture, ZeroSizeOpensTheDesktopSize)
{
    ASSERT_TRUE(open(0, 0));
    SDL_DisplayMode d{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &d), 0);
    const frame_info* f = gl_begin_frame(win);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, d.w);
    EXPECT_EQ(f->height, d.h);
    gl_end_frame(win);
}

TEST_F(window_fixture, HiddenOrBusyWindowGivesNullFramesWithoutTheMutex)
{
    ASSERT_TRUE(open(200, 150));
    SDL_HideWindow(win->window);
    EXPECT_EQ(gl_begin_frame(win), nullptr);
    // A caller that gets null does not call gl_end_frame, so a mutex still held here would never
    // be released.
    EXPECT_TRUE(mutex_free());
    EXPECT_EQ(gl_end_frame(win), 0); // no frame begun: nothing swapped or released

    SDL_ShowWindow(win->window);
    win_set_busy(win, true);
    EXPECT_EQ(gl_begin_frame(win), nullptr);
    EXPECT_TRUE(mutex_free());
    win_set_busy(win, false);

    const frame_info* f = gl_begin_frame(win);
    ASSERT_TRUE(f);
    EXPECT_FALSE(mutex_free());
    EXPECT_EQ(gl_end_frame(win), 1);
    EXPECT_TRUE(mutex_free());
}

// dev has to be the first member, because destroy casts the device pointer back to this struct.
struct fake_device {
    input_device dev;
    int destroyed = 0;
};

TEST_F(window_fixture, OpenAndCloseLogTheirStepsInOrder)
{
    ASSERT_TRUE(open(160, 120));
    fake_device fake;
    fake.dev.name = "Fake";
    fake.dev.id = 0x70000;
    fake.dev.destroy = [](input_device* d) { reinterpret_cast<fake_device*>(d)->destroyed++; };
    input_device_add(win, &fake.dev);
    // The frame is deliberately left open, so gl_close runs while this thread still holds the
    // window mutex.
    ASSERT_TRUE(gl_begin_frame(win)); // closing inside a frame, as after a fatal error
    gl_close(win);
    // Keeps TearDown from closing the same window again.
    win = nullptr;
    EXPECT_EQ(fake.destroyed, 1);

    std::string log = env.text();
    const char* steps[] = {
        "Options:\n",
        " threaded: [off]\n",
        "Creating window\n",
        "Creating OpenGL context\n",
        "Deleting OpenGL context\n",
        "Closing input devices\n",
        "Destroying window\n",
        "Window shutdown complete\n",
    };
    size_t at = 0;
    for (const char* step : steps) {
        // Each search starts where the previous step was found, so a step that was logged too
        // early counts as missing. Other lines may stand in between.
        size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found;
    }
}

TEST_F(window_fixture, ThreadedSettingIsLoggedAndTheWindowStillWorks)
{
    setenv("BRAM_OPTIONS", "[threaded:on]", 1);
    // The reset follows setenv so that gl_open reads the new text. The variable is removed right
    // after opening to keep it from later tests.
    opt_test_reset();
    ASSERT_TRUE(open(160, 120));
    unsetenv("BRAM_OPTIONS");
    std::string log = env.text();
    EXPECT_NE(log.find(" threaded: [on]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Message processing thread not available"), std::string::npos) << log;
    EXPECT_TRUE(frame_becomes(160, 120));
}

TEST_F(window_fixture, WindowedModeChangeResizesAndLogsTheSize)
{
    ASSERT_TRUE(open(320, 240));
    EXPECT_EQ(win_set_video_mode(win, 400, 300, 0), 1);
    // This must come before the log check, since the size line is written only when the size event
    // is processed.
    EXPECT_TRUE(frame_becomes(400, 300));
    EXPECT_NE(env.text().find("WM_SIZE message 400x300\n"), std::string::npos);
}

// Without a window manager Xvfb may leave a fullscreen window at its size,
// so this checks the state the switch leaves, not the pixels.
TEST_F(window_fixture, FullscreenAndBackToAWindow)
{
    // Other tests' windows on the same display would take the focus and
    // minimise a fullscreen window.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(open(320, 240));
    SDL_DisplayMode d{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &d), 0);
    // Size 0 by 0 asks for the desktop size, which the checks below expect as the fullscreen size.
    win_set_video_mode(win, 0, 0, win_flag_fullscreen);
    int code, pressed;
    input_get_event(win, &code, &pressed);
    EXPECT_TRUE(win->fullscreen);
    EXPECT_TRUE(SDL_GetWindowFlags(win->window) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(win->fullscreen_width, d.w);
    EXPECT_EQ(win->fullscreen_height, d.h);
    // A window left busy after the switch would give only null frames.
    EXPECT_FALSE(win->busy);

    win_set_video_mode(win, 300, 200, 0);
    EXPECT_TRUE(frame_becomes(300, 200));
    EXPECT_FALSE(win->fullscreen);
    EXPECT_FALSE(SDL_GetWindowFlags(win->window) & SDL_WINDOW_FULLSCREEN);
}

TEST(WindowColour, DepthGivesChannelSizes)
{
    struct row {
        int bits, red, green, blue;
    };
    // At 16 bits green gets the odd bit, 5 + 6 + 5, while 15 bits split evenly. 24 and 32 both
    // give 8 per channel, and depths without separate channels, such as 8, give zeros.
    const row rows[] = {{16, 5, 6, 5}, {15, 5, 5, 5}, {24, 8, 8, 8}, {32, 8, 8, 8}, {0, 0, 0, 0}, {8, 0, 0, 0}};
    for (const row& r : rows) {
        gl_colour c = gl_colour_bits(r.bits);
        EXPECT_EQ(c.red, r.red) << r.bits;
        EXPECT_EQ(c.green, r.green) << r.bits;
        EXPECT_EQ(c.blue, r.blue) << r.bits;
    }
}

} // namespace
