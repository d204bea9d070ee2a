// The program itself, started as a child process.
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

TEST(Program, WithoutGameDataReportsAndFails)
{
    std::string empty = make_temp_dir();
    env_changes env = private_env(empty);
    // The one folder serves as user folder and as RV_HOME, so the program finds no archive in it;
    // "-DISPLAY" takes the variable out of the child's environment.
    env.insert(env.end(), {"-DISPLAY", "RV_HOME=" + empty});
    run_result r = run_program({}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Problem starting Rutvale: Can't find game data"), std::string::npos)
        << r.err;
}

TEST(Program, LogFileFromTheEnvironmentIsStamped)
{
    std::string empty = make_temp_dir();
    std::string log = empty + "/log.txt";
    env_changes env = private_env(empty);
    env.insert(env.end(), {"-DISPLAY", "RV_HOME=" + empty, "BRAM_LOGFILE=" + log});
    EXPECT_EQ(run_program({}, env).status, 1);

    std::string text = read_text(log);
    std::string first = "] Logfile \"" + log + "\" opened\n";
    // The first ']' in the log must be the one that closes the stamp before this message. With an
    // empty log both searches give npos and agree, but the next check then fails.
    EXPECT_EQ(text.find(first), text.find(']'));
    EXPECT_NE(text.find("\n[", text.find(first)), std::string::npos);
    EXPECT_NE(text.find("] BRAM 0.31\n"), std::string::npos);
    size_t lines = 0;
    // `at` is the start of a line on each pass. For "[a\n[b\n" it goes 0, 3, 6 and stops at the
    // size with `lines` at 2.
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++lines)
        EXPECT_EQ(text[at], '[') << text.substr(at, 40);
    EXPECT_GE(lines, 2u);
}

TEST(Program, DataWithoutTracksEnds)
{
    std::string home = make_temp_dir();
    std::string data = make_temp_dir();
    // Only the main archive is linked in, so the start gets past the game data check and fails on
    // the tracks instead.
    ASSERT_EQ(symlink(RV_RUN_DIR "/zzzz.saf", (data + "/zzzz.saf").c_str()), 0);
    env_changes env = private_env(home);
    env.insert(env.end(), {"-DISPLAY", "RV_HOME=" + data});
    run_result r = run_program({}, env);
    EXPECT_EQ(r.status, 1);
    // video libraries may print notes of their own before these words
    EXPECT_TRUE(r.err.ends_with("No tracks found\n")) << r.err;
}

TEST(Program, BadCommandLineEndsBeforeAnyWindow)
{
    struct {
        const char* arg;
        const char* message;
    } rows[] = {
        {"--no-such-option", "bad option '--no-such-option'\n"},
        {"--width=0", "Bad arg for --width\n"},
        {"--lock-fps", "Bad arg for --lock-fps\n"},
    };
    std::string home = make_temp_dir();
    env_changes env = private_env(home);
    env.push_back("-DISPLAY");
    for (auto row : rows) {
        run_result r = run_program({row.arg}, env);
        EXPECT_EQ(r.status, 1) << row.arg;
        // Status 1 is also how a start without a display ends, so the message is what shows that
        // the argument was refused.
        EXPECT_TRUE(r.err.ends_with(row.message)) << row.arg << ": " << r.err;
    }
    run_result r = run_program({"a.rvdemo", "b.rvdemo"}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with("Too many files!\n")) << r.err;
}

// Without any display the game does not fall back to an invisible window:
// one line, status 1; and nothing of SDL's comes before its own messages.
TEST(Program, WithoutAnyDisplayEndsWithOneLine)
{
    std::string home = make_temp_dir();
    env_changes env = private_env(home);
    // SDL_VIDEODRIVER goes too, since an inherited value such as "dummy" would let SDL make a
    // window without a display.
    env.insert(env.end(), {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"});
    run_result r = run_program({}, env);
    EXPECT_EQ(r.status, 1);
    // The whole text is compared, so one extra line from a library fails this.
    EXPECT_EQ(r.err, "Can't open a window: no display\n");
    r = run_program({"--bogus"}, env);
    EXPECT_EQ(r.status, 1);
    // Here only the beginning is fixed; more output may follow the message.
    EXPECT_TRUE(r.err.starts_with("bad option '--bogus'\n")) << r.err;
}

}  // namespace
