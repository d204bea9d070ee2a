// The built program with the track editor on, driven through the X server
// as a new track maker would: Tab to the editor view, a Raise stroke in
// the middle of the window, 's', and the saved heights are in the user
// folder.
#include "../program_run.h"
#include "harness.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "foundation/image/image.h"

// after gtest: Xlib's macros would break its headers
#include "../x_windows.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int wait_seconds = 60;
constexpr int width = 640, height = 512;

void tap(Display* d, KeySym sym)
{
    KeyCode k = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, k, True, CurrentTime);
    XTestFakeKeyEvent(d, k, False, CurrentTime);
    XFlush(d);
}

// The last whole frame of the recording, RGB rows top first; empty when
// there is none yet.
std::vector<uint8_t> last_frame(const std::string& path)
{
    const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const size_t frame = head.size() + size_t(width) * height * 3;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    size_t whole = size_t(in.tellg()) / frame;
    if (whole == 0)
        return {};
    std::string bytes(frame, '\0');
    in.seekg(std::streamoff((whole - 1) * frame));
    if (!in.read(bytes.data(), std::streamsize(frame)) || bytes.compare(0, head.size(), head) != 0)
        return {};
    return std::vector<uint8_t>(bytes.begin() + std::ptrdiff_t(head.size()), bytes.end());
}

// Whole frames recorded so far.
size_t frames_recorded(const std::string& path)
{
    const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const size_t frame = head.size() + size_t(width) * height * 3;
    std::error_code ec;
    uintmax_t bytes = std::filesystem::file_size(path, ec);
    return ec ? 0 : size_t(bytes / frame);
}

// Waits until the program has drawn `n` more frames, so what was sent
// before has been read in an earlier frame.
void wait_frames(const std::string& path, size_t n, std::chrono::steady_clock::time_point end)
{
    size_t until = frames_recorded(path) + n;
    while (frames_recorded(path) < until && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The saved height sample at grid point (64, 64), or -1 while there is none.
int saved_sample(const std::string& path)
{
    grey16_image g;
    if (!std::filesystem::exists(path) || !image_png_read_grey16(path.c_str(), &g) || g.width <= 64 ||
        g.height <= 64)
        return -1;
    return g.samples[size_t(64 * g.width + 64)];
}

TEST(ProgramEditorSave, RaiseStrokeAndSave)
{
    private_display display;
    ASSERT_TRUE(display.start(width, height));
    scratch_folder scratch{"rv_editor_save"};
    ASSERT_FALSE(scratch.path.empty());
    std::string home = scratch.path;
    std::filesystem::create_directories(home + "/Rutvale");
    std::filesystem::copy(std::string(RV_FIXTURE_DIR) + "/edtest", home + "/Rutvale/edtest",
                          std::filesystem::copy_options::recursive);
    std::ofstream(home + "/Rutvale/config") << "video_mode=Windowed\n";
    env_changes env = private_env(home);
    env.push_back("DISPLAY=" + display.name);
    env.push_back("BRAM_LOGFILE=" + home + "/log.txt");
    pid_t pid = start_program({"--nosound", "--width", std::to_string(width), "--height",
                               std::to_string(height), "--lock-fps", "8", "--track", "edtest",
                               "--editor", "--record-video"},
                              env, home);
    ASSERT_GT(pid, 0);

    Display* d = XOpenDisplay(display.name.c_str());
    ASSERT_NE(d, nullptr);
    XSetErrorHandler(ignore_x_error);
    int event_base, error_base, major, minor;
    ASSERT_TRUE(XTestQueryExtension(d, &event_base, &error_base, &major, &minor));
    Window w = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    // Frames are recorded once the track is up; the main menu stands over
    // it until Escape.
    while (std::chrono::steady_clock::now() < end &&
           (!(w = find_window(d, DefaultRootWindow(d), pid)) || last_frame(home + "/stdout").empty()))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(w, 0u);
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    tap(d, XK_Escape);
    tap(d, XK_Tab);
    XWarpPointer(d, None, w, 0, 0, 0, 0, 320, 256);
    XFlush(d);
    // The pointer is read once a frame: the press must come after a frame
    // has seen it in the middle, or it lands on the panel.
    wait_frames(home + "/stdout", 2, end);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    // Saving while the button is held writes the ground as the stroke has
    // it so far; the first step of the stroke raises the middle.
    const std::string saved = home + "/Rutvale/edtest/terrain.png";
    int sample = -1;
    while (sample != 10486 && std::chrono::steady_clock::now() < end) {
        tap(d, XK_s);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sample = saved_sample(saved);
    }
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    EXPECT_EQ(sample, 10486) << read_text(home + "/log.txt");
    XCloseDisplay(d);

    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid, wait_seconds), 0);
    EXPECT_EQ(saved_sample(saved), 10486);
}

}  // namespace
