// The program's engine sound, recorded without a device: while the robot of
// the start-up race waits at the gate with the throttle closed (its first
// half second) its engine fires at the 20 Hz floor; while it revs at the
// gate (from 6 s until the start, 13 s at the earliest), faster. The
// recording is 8-bit stereo at 88320 Hz, 690 frames for every race step,
// so a window of steps is a window of the file whatever the machine's
// speed.
#include "program_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int wait_seconds = 240;  // the recording follows simulated time, however slow
constexpr int floor_period = 4416;  // frames of 88320 Hz at 20 Hz
constexpr size_t second = 88320;  // frames

// The recording's frames [first, first + count) as mono, mean removed.
std::vector<double> mono(const std::string& bytes, size_t first, size_t count)
{
    std::vector<double> out(count);
    double sum = 0;
    for (size_t i = 0; i < count; i++) {
        size_t at = (first + i) * 2;
        out[i] = double(uint8_t(bytes[at])) + double(uint8_t(bytes[at + 1]));
        sum += out[i];
    }
    for (double& v : out)
        v -= sum / double(count);
    return out;
}

// The period of the strongest repetition: the lag of the highest
// autocorrelation (each lag's sum scaled to the whole window) after its
// first fall below zero, up to `longest`.
int period_of(const std::vector<double>& s, int longest)
{
    auto r = [&](int lag) {
        double sum = 0;
        for (size_t i = 0; i + size_t(lag) < s.size(); i++)
            sum += s[i] * s[i + size_t(lag)];
        return sum * double(s.size()) / double(s.size() - size_t(lag));
    };
    int lag = 1;
    while (lag < longest && r(lag) >= 0)
        lag++;
    int best = lag;
    double top = r(lag);
    for (; lag <= longest; lag++) {
        double v = r(lag);
        if (v > top) {
            top = v;
            best = lag;
        }
    }
    return best;
}

size_t file_size_or_0(const std::string& path)
{
    std::error_code e;
    auto n = std::filesystem::file_size(path, e);
    return e ? 0 : size_t(n);
}

TEST(ProgramAudio, AtTheGateTheEngineFiresAtTheFloorAndFasterWhileItRevs)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    std::string home = make_temp_dir(), raw = home + "/out.raw";
    pid_t pid = start_program({"--track", "pinegully", "--record-audio", raw, "--lock-fps", "60"},
                              private_env(home), home);
    ASSERT_GT(pid, 0);
    const size_t revving = 8 * second;
    const size_t wanted = (revving + second) * 2;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    while (file_size_or_0(raw) < wanted && std::chrono::steady_clock::now() < deadline &&
           waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid, 120), 0) << read_text(home + "/stderr");
    std::string bytes = read_text(raw);
    ASSERT_GE(bytes.size(), wanted) << read_text(home + "/stderr");

    int waiting = period_of(mono(bytes, 0, second / 2), 6000);
    EXPECT_NEAR(waiting, floor_period, 2);
    int revs = period_of(mono(bytes, revving, second), 6000);
    EXPECT_LT(revs, floor_period * 3 / 4) << "waiting " << waiting;
}

}  // namespace
