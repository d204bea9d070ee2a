// The HUD in the running game: a recorded frame of a race on the sample
// track, with the HUD and with --hidden-hud.
#include "game/program_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr int wait_seconds = 240;
// Counted from 0, so the stream must hold 41 complete pictures before a frame is returned.
constexpr int wanted_frame = 40;

struct video_frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::array<int, 3> at(int x, int y) const  // from the top left
    {
        // Rows are stored top first with three bytes a pixel: in a picture 1024 wide, (205, 718)
        // starts at (718 * 1024 + 205) * 3 = 2206311. Nothing checks the range, so x and y must
        // lie inside the picture.
        size_t o = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[o], rgb[o + 1], rgb[o + 2]};
    }
};

// Frame n of a stream of binary PPM pictures; empty while not yet written.
video_frame frame_of(const std::string& path, int n)
{
    std::ifstream in(path, std::ios::binary);
    video_frame f;
    // The pictures carry no index, so each earlier one is read through to reach the next. A header
    // or pixel block cut short gives an empty frame, which record() takes as a reason to try again
    // from the start of the file.
    for (int i = 0; i <= n; i++) {
        std::string magic;
        int max = 0;
        if (!(in >> magic >> f.width >> f.height >> max) || magic != "P6" || f.width <= 0 || f.height <= 0)
            return {};
        // Exactly one whitespace byte parts the header from the pixels. Skipping more could
        // swallow pixel bytes that happen to equal a space or a newline.
        in.get();
        f.rgb.assign(size_t(f.width) * size_t(f.height) * 3, 0);
        if (!in.read(reinterpret_cast<char*>(f.rgb.data()), std::streamsize(f.rgb.size())))
            return {};
    }
    return f;
}

video_frame record(bool hud)
{
    std::string home = make_temp_dir();
    std::vector<std::string> args = {"--track", "pinegully", "--record-video", "--lock-fps", "32"};
    if (!hud)
        args.push_back("--hidden-hud");
    pid_t pid = start_program(args, private_env(home), home);
    EXPECT_GT(pid, 0);
    video_frame f;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    while (pid > 0 && f.rgb.empty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        f = frame_of(home + "/stdout", wanted_frame);
    }
    if (pid > 0) {
        kill(pid, SIGTERM);
        wait_program(pid, 60);
    }
    EXPECT_FALSE(f.rgb.empty()) << read_text(home + "/stderr");
    std::filesystem::remove(home + "/stdout");
    return f;
}

TEST(HudProgram, RecordedFrameWithAndWithoutTheHud)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    video_frame with = record(true), without = record(false);
    ASSERT_FALSE(with.rgb.empty());
    ASSERT_FALSE(without.rgb.empty());
    if (with.width != 1024 || with.height != 768)
        GTEST_SKIP() << "needs a 1024 x 768 screen, got " << with.width << " x " << with.height;
    // The centre must match between the two runs, so that the differences at the next two points
    // can be put down to the HUD.
    EXPECT_EQ(with.at(512, 384), without.at(512, 384));
    EXPECT_NE(with.at(934, 678), without.at(934, 678));
    EXPECT_NE(with.at(934, 90), without.at(934, 90));
    auto panel = with.at(205, 718);
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(panel[size_t(i)], (std::array<int, 3>{245, 245, 235})[size_t(i)], 2);
}

}  // namespace
