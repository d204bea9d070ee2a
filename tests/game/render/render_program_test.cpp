// The race drawn by the running game: recorded frames of pinegully in a
// 1024 x 768 window show the sky at the top, and two runs record the same
// bytes.
#include "game/program_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int wait_seconds = 240;
constexpr int wanted_frame = 40;

// The first n + 1 pictures of a stream of binary PPMs, or nothing while
// they are not all written; the size of the last read.
std::string frames_upto(const std::string& path, int n, int* width, int* height)
{
    std::ifstream in(path, std::ios::binary);
    std::string all;
    for (int i = 0; i <= n; i++) {
        std::string magic;
        int max = 0;
        if (!(in >> magic >> *width >> *height >> max) || magic != "P6" || *width <= 0 || *height <= 0 ||
            *width > 8192 || *height > 8192)
            return {};
        in.get();
        std::string rgb(size_t(*width) * size_t(*height) * 3, '\0');
        if (!in.read(rgb.data(), std::streamsize(rgb.size())))
            return {};
        all += rgb;
    }
    return all;
}

struct recording {
    std::string frames;  // frames 0 to wanted_frame
    int width = 0, height = 0;
};

recording record()
{
    std::string home = make_temp_dir();
    std::vector<std::string> args = {"--track", "pinegully", "--record-video", "--lock-fps", "32",
                                     "--hidden-hud"};
    std::filesystem::create_directories(home + "/Rutvale");
    std::ofstream(home + "/Rutvale/config", std::ios::binary) << "video_mode=Windowed\nxres=1024\nyres=768\n";
    pid_t pid = start_program(args, private_env(home), home);
    EXPECT_GT(pid, 0);
    recording r;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    while (pid > 0 && r.frames.empty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        r.frames = frames_upto(home + "/stdout", wanted_frame, &r.width, &r.height);
    }
    if (pid > 0) {
        kill(pid, SIGTERM);
        wait_program(pid, 60);
    }
    EXPECT_FALSE(r.frames.empty()) << read_text(home + "/stderr");
    std::filesystem::remove_all(home);
    return r;
}

TEST(RenderProgram, SkyAtTheTopAndTwoRunsRecordTheSameBytes)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    recording first = record(), second = record();
    ASSERT_FALSE(first.frames.empty());
    ASSERT_FALSE(second.frames.empty());
    ASSERT_EQ(first.width, 1024);
    ASSERT_EQ(first.height, 768);
    size_t frame_bytes = size_t(first.width) * size_t(first.height) * 3;
    // Frame 40, top centre.
    const uint8_t* top = reinterpret_cast<const uint8_t*>(first.frames.data()) +
                         frame_bytes * wanted_frame + size_t(512) * 3;
    EXPECT_GT(top[2], top[0]) << int(top[0]) << " " << int(top[1]) << " " << int(top[2]);
    const int clear[3] = {50, 153, 204};
    EXPECT_FALSE(std::abs(top[0] - clear[0]) <= 1 && std::abs(top[1] - clear[1]) <= 1 &&
                 std::abs(top[2] - clear[2]) <= 1);
    EXPECT_TRUE(first.frames == second.frames);
}

}  // namespace
