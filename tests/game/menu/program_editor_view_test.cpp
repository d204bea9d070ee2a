// The built program with the track editor on, driven through the X server
// as a track maker would: out of the main menu, Tab to the editor view,
// and the recorded frames show the side panel with its mode list.
#include "../program_run.h"
#include "harness.h"

#include <gtest/gtest.h>
#include <signal.h>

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
constexpr int row_px = 16;  // a panel row is 1/32 of the window height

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

// The brightest red value of a 16-pixel panel row inside the panel.
int brightest(const std::vector<uint8_t>& rgb, int row)
{
    int best = 0;
    for (int y = row * row_px + 1; y < (row + 1) * row_px; ++y)
        for (int x = 0; x < 192; ++x)
            best = std::max(best, int(rgb[(size_t(y) * width + size_t(x)) * 3]));
    return best;
}

// The mode list: "Raise" in full white, the other fifteen names dimmed
// but present.
bool shows_mode_list(const std::vector<uint8_t>& rgb)
{
    if (rgb.empty() || brightest(rgb, 0) < 250)
        return false;
    for (int row = 1; row < 16; ++row) {
        int b = brightest(rgb, row);
        if (b > 170 || b < 100)
            return false;
    }
    return true;
}

TEST(ProgramEditorView, TabShowsThePanelOverTheTrack)
{
    private_display display;
    ASSERT_TRUE(display.start(width, height));
    scratch_folder scratch{"rv_editor_view"};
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
    // The race view records frames once the track is up; the main menu
    // stands over it until Escape.
    while (std::chrono::steady_clock::now() < end &&
           (!(w = find_window(d, DefaultRootWindow(d), pid)) || last_frame(home + "/stdout").empty()))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(w, 0u);
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    tap(d, XK_Escape);
    tap(d, XK_Tab);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < end) {
        shown = shows_mode_list(last_frame(home + "/stdout"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown) << read_text(home + "/log.txt");
    XCloseDisplay(d);

    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid, wait_seconds), 0);
}

}  // namespace
