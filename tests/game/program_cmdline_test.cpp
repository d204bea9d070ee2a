// The program itself with a bad command line: the message on standard
// error and status 1, before any window (no display is given to it).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct program_run {
    int status;
    std::string stderr_text;
};

program_run run_program(const std::string& args)
{
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen '" +
                          std::string(RV_PROGRAM) + "' " + args + " 2>&1 >/dev/null";
    program_run r{-1, {}};
    std::FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        r.stderr_text += buf;
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Enabled once the sample data is built: the data check comes first.
TEST(ProgramCommandLine, DISABLED_BadArgumentsEndWithStatusOne)
{
    struct row {
        const char* args;
        const char* message;
    } rows[] = {
        {"--no-such-option", "bad option '--no-such-option'\n"},
        {"--width 0", "Bad arg for --width\n"},
        {"a.rvdemo b.rvdemo", "Too many files!\n"},
    };
    for (const row& r : rows) {
        program_run run = run_program(r.args);
        EXPECT_EQ(run.status, 1) << r.args;
        EXPECT_EQ(run.stderr_text, r.message) << r.args;
    }
}

} // namespace
