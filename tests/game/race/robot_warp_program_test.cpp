// The program trains its robots under --warp: the start-up robot picks a
// line for every stretch it rides, and at shut-down the lines file it
// learned on is saved with the tests it booked.
#include "game/program_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int wait_seconds = 240;  // generous, and within the test timeout
constexpr int laps = 3;

// The largest test count of each segment's lines in a lines file; empty
// when it does not read.
std::vector<int> most_tests(const std::string& path)
{
    std::ifstream in(path);
    std::string magic;
    int segments = 0;
    if (!(in >> magic >> segments) || magic != "ct03" || segments <= 0 || segments > 1000)
        return {};
    std::vector<int> out;
    for (int s = 0; s < segments; s++) {
        int lines = 0;
        if (!(in >> lines) || lines < 0 || lines > 45)
            return {};
        int most = 0;
        for (int l = 0; l < lines; l++) {
            int v[9];
            for (int& x : v)
                if (!(in >> x))
                    return {};
            if (v[0] < 0 || v[0] > 100000)
                return {};
            most = std::max(most, v[3]);
            std::string rest;
            std::getline(in, rest);
            for (int p = 0; p < v[0]; p++)
                std::getline(in, rest);
        }
        out.push_back(most);
    }
    return out;
}

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

TEST(RobotWarpProgram, PicksEveryStretchAndSavesWhatItLearned)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    std::vector<int> shipped = most_tests(std::string(RV_RUN_DIR) + "/pinegully/lines_novice");
    ASSERT_FALSE(shipped.empty());
    int stretches_per_lap = int(shipped.size()) / 2;  // first-lap and normal-lap segments
    std::string home = make_temp_dir();
    env_changes env = private_env(home);
    env.push_back("BRAM_LOGFILE=" + home + "/log.txt");
    pid_t pid = start_program({"--track", "pinegully", "--warp", "--nosound", "--debug", "--width", "320",
                               "--height", "240"},
                              env, home);
    ASSERT_GT(pid, 0);
    // Three laps' worth of stretches picked, and a little of the fourth.
    int wanted = laps * stretches_per_lap + 2;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    int picks = 0;
    while (picks < wanted && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        picks = count_of(read_text(home + "/log.txt"), "auto pilot: picking");
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid, 120), 0) << read_text(home + "/stderr");
    EXPECT_GE(picks, wanted) << read_text(home + "/log.txt");

    // Every segment reads back, none lost a test, and the laps ridden grew
    // the tests.
    std::vector<int> saved = most_tests(home + "/Rutvale/pinegully/lines_novice");
    ASSERT_EQ(saved.size(), shipped.size());
    for (size_t s = 0; s < saved.size(); s++) {
        EXPECT_GE(saved[s], shipped[s]) << "segment " << s;
        EXPECT_GT(saved[s], shipped[s]) << "segment " << s;
    }
}

}  // namespace
