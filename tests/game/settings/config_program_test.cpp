// The settings file through the program: the window size that the command
// line gives a windowed start is saved at the orderly shut-down, and the
// next run opens at that size.
#include "../program_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int wait_seconds = 60;

TEST(ConfigProgram, AWindowedStartSavesItsSize)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    std::string home = make_temp_dir();
    std::string config = home + "/Rutvale/config", log = home + "/log.txt";
    mkdir((home + "/Rutvale").c_str(), 0700);
    std::ofstream(config, std::ios::binary) << "video_mode=Windowed\nxres=800\nyres=600\n";

    env_changes env = private_env(home);
    env.push_back("BRAM_LOGFILE=" + log);
    pid_t pid = start_program({"--width", "320", "--height", "240"}, env, home);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(wait_for_text(log, "GL_EXTENSIONS", wait_seconds)) << read_text(log);
    kill(pid, SIGTERM);
    ASSERT_EQ(wait_program(pid, wait_seconds), 0) << read_text(home + "/stderr");

    std::string text = read_text(config);
    EXPECT_EQ(text.substr(0, 59),
              "xres=320\nyres=240\ndraw_fps=0\ndraw_time=0\ndraw_ping=1\nspy=0\n");
    EXPECT_NE(text.find("\nvideo_mode=Windowed\n"), std::string::npos);

    // A second run without the size options records frames of the saved size.
    pid = start_program({"--track", "pinegully", "--record-video"}, env, home);
    ASSERT_GT(pid, 0);
    const std::string header = "P6\n320 240\n255\n";
    std::string video;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    while (video.size() < header.size() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        video = read_text(home + "/stdout");
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid, wait_seconds), 0) << read_text(home + "/stderr");
    EXPECT_EQ(video.substr(0, header.size()), header);
    std::filesystem::remove_all(home);
}

} // namespace
