// The built program with the track editor on, driven through the X server
// as a track maker would: out of the main menu, Tab to the editor view;
// the recorded frames show the side panel with its mode list, and a Raise
// stroke in the middle of the window saved with 's' lands in the user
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

// The program on edtest with the editor on, in a private home on a private
// display, taken out of the main menu and Tabbed into the editor view.
struct ProgramEditor : testing::Test {
    private_display display;
    scratch_folder scratch{"rv_editor"};
    std::string home;
    pid_t pid = -1;
    Display* d = nullptr;
    Window w = 0;
    std::chrono::steady_clock::time_point end;

    void SetUp() override
    {
        ASSERT_TRUE(display.start(width, height));
        ASSERT_FALSE(scratch.path.empty());
        home = scratch.path;
        std::filesystem::create_directories(home + "/Rutvale");
        std::filesystem::copy(std::string(RV_FIXTURE_DIR) + "/edtest", home + "/Rutvale/edtest",
                              std::filesystem::copy_options::recursive);
        std::ofstream(home + "/Rutvale/config") << "video_mode=Windowed\n";
        env_changes env = private_env(home);
        env.push_back("DISPLAY=" + display.name);
        env.push_back("BRAM_LOGFILE=" + home + "/log.txt");
        pid = start_program({"--nosound", "--width", std::to_string(width), "--height",
                             std::to_string(height), "--lock-fps", "8", "--track", "edtest",
                             "--editor", "--record-video"},
                            env, home);
        ASSERT_GT(pid, 0);

        d = XOpenDisplay(display.name.c_str());
        ASSERT_NE(d, nullptr);
        XSetErrorHandler(ignore_x_error);
        int event_base, error_base, major, minor;
        ASSERT_TRUE(XTestQueryExtension(d, &event_base, &error_base, &major, &minor));
        end = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
        // The race view records frames once the track is up; the main menu
        // stands over it until Escape.
        while (std::chrono::steady_clock::now() < end &&
               (!(w = find_window(d, DefaultRootWindow(d), pid)) || last_frame(video()).empty()))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(w, 0u);
        XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
        tap(d, XK_Escape);
        tap(d, XK_Tab);
    }
    void TearDown() override
    {
        if (d)
            XCloseDisplay(d);
        if (pid > 0) {
            kill(pid, SIGTERM);
            EXPECT_EQ(wait_program(pid, wait_seconds), 0);
        }
    }
    std::string video() const { return home + "/stdout"; }
};

TEST_F(ProgramEditor, TabShowsThePanelOverTheTrack)
{
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < end) {
        shown = shows_mode_list(last_frame(video()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown) << read_text(home + "/log.txt");
}

TEST_F(ProgramEditor, RaiseStrokeAndSave)
{
    XWarpPointer(d, None, w, 0, 0, 0, 0, 320, 256);
    XFlush(d);
    // The pointer is read once a frame: the press must come after a frame
    // has seen it in the middle, or it lands on the panel.
    wait_frames(video(), 2, end);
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
    d = nullptr;
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid, wait_seconds), 0);
    pid = -1;
    EXPECT_EQ(saved_sample(saved), 10486);
}

}  // namespace
