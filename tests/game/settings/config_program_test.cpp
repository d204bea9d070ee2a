// The settings file through the program: the window size that the command
// line gives a windowed start is saved at the orderly shut-down.
#include "../program_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int wait_seconds = 60;

TEST(ConfigProgram, AWindowedStartSavesItsSize)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    std::string home = make_temp_dir();
    std::string config = home + "/Rutvale/config", log = home + "/log.txt";
    mkdir((home + "/Rutvale").c_str(), 0700);
    // The file asks for 800 by 600, so a saved 320 by 240 can only have come from the command
    // line.
    std::ofstream(config, std::ios::binary) << "video_mode=Windowed\nxres=800\nyres=600\n";

    env_changes env = private_env(home);
    env.push_back("BRAM_LOGFILE=" + log);
    pid_t pid = start_program({"--width", "320", "--height", "240"}, env, home);
    ASSERT_GT(pid, 0);
    // Waiting for this text in the log makes sure that the program has got as far as OpenGL before
    // the signal asks it to stop.
    ASSERT_TRUE(wait_for_text(log, "GL_EXTENSIONS", wait_seconds)) << read_text(log);
    kill(pid, SIGTERM);
    ASSERT_EQ(wait_program(pid, wait_seconds), 0) << read_text(home + "/stderr");

    std::string text = read_text(config);
    // The first six lines are exactly 59 bytes long, so this also fixes their order and shows that
    // nothing precedes them.
    EXPECT_EQ(text.substr(0, 59),
              "xres=320\nyres=240\ndraw_fps=0\ndraw_time=0\ndraw_ping=1\nspy=0\n");
    EXPECT_NE(text.find("\nvideo_mode=Windowed\n"), std::string::npos);
    std::filesystem::remove_all(home);
}

} // namespace
