// A run folder holding files that are not regular files, or a damaged main
// archive: start-up never blocks, names what it skips, and ends in order on
// SIGTERM or reports missing game data.
#include "program_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
constexpr int wait_seconds = 60;

// A run folder of links to the built one, with `replace` (a name relative
// to the run folder) left out for the case to make.
void link_run_folder(const fs::path& to, const fs::path& from, const fs::path& replace)
{
    for (const auto& e : fs::directory_iterator(from)) {
        fs::path rel = e.path().lexically_relative(RV_RUN_DIR);
        if (rel == replace)
            continue;
        if (e.is_directory() && !replace.empty() && *replace.begin() == rel)
            fs::create_directory(to / rel), link_run_folder(to, e.path(), replace);
        else
            fs::create_symlink(e.path(), to / rel);
    }
}

void make_socket(const fs::path& p)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, p.c_str(), sizeof a.sun_path - 1);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    close(fd);
}

// The archive's bytes with `keep` bytes kept and, when `damage_from` is not
// negative, the bytes of the member `damaged` from that offset on inverted.
void write_archive(const fs::path& p, std::streamoff keep, const char* damaged)
{
    std::string bytes = read_text(RV_RUN_DIR "/zzzz.saf");
    if (damaged) {
        size_t at = 0, offset = bytes.find("-\n") + 2;
        for (size_t end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
            std::string line = bytes.substr(at, end - at);
            if (line == "-")
                break;
            size_t size = std::stoul(line);
            if (line.substr(line.find(' ') + 1) == damaged) {
                for (size_t i = offset + size / 4; i < offset + size; i += 97)
                    bytes[i] = char(~bytes[i]);
                break;
            }
            offset += size;
        }
    }
    bytes.resize(size_t(std::min<std::streamoff>(keep, std::streamoff(bytes.size()))));
    std::ofstream(p, std::ios::binary) << bytes;
}

struct special_case {
    const char* label;
    const char* name;      // the replaced file, relative to the run folder
    std::function<void(const fs::path&)> make;
    bool starts;           // the game reaches its frame loop
    const char* message;   // expected on standard error when it does not
};

struct ProgramSpecialFiles : testing::TestWithParam<special_case> {};

TEST_P(ProgramSpecialFiles, StartUpNeverBlocksAndEndsAsTheCaseCallsFor)
{
    const special_case& c = GetParam();
    if (c.starts && !getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    std::string home = make_temp_dir();
    std::string run = home + "/run";
    fs::create_directory(run);
    link_run_folder(run, RV_RUN_DIR, c.name);
    c.make(fs::path(run) / c.name);

    std::string log = home + "/log.txt";
    env_changes env = private_env(home);
    env.insert(env.end(), {"RV_HOME=" + run, "BRAM_LOGFILE=" + log});
    pid_t pid = start_program({}, env, home);
    ASSERT_GT(pid, 0);
    if (!c.starts) {
        EXPECT_EQ(wait_program(pid, wait_seconds), 1);
        EXPECT_NE(read_text(home + "/stderr").find(c.message), std::string::npos)
            << read_text(home + "/stderr");
        return;
    }
    ASSERT_TRUE(wait_for_text(log, "GL_EXTENSIONS", wait_seconds)) << read_text(log);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_program(pid, wait_seconds), 0) << read_text(home + "/stderr");
    std::string text = read_text(log);
    if (std::string(c.name) != "zzzz.saf") {
        EXPECT_NE(text.find(std::string(c.name) + " skipped: not a regular file"),
                  std::string::npos)
            << text;
    }
}

void fifo(const fs::path& p)
{
    mkfifo(p.c_str(), 0600);
}

const char* no_data = "Can't find game data";

void device_link(const fs::path& p)
{
    fs::create_symlink("/dev/zero", p);
}

void cut_archive(const fs::path& p)
{
    write_archive(p, 3 * 512 * 1024, nullptr);
}

void damage_font(const fs::path& p)
{
    write_archive(p, 1 << 30, "numbers.png");
}

const special_case cases[] = {
    {"FifoDesc", "pinegully/desc", fifo, true, nullptr},
    {"FifoArchive", "x.saf", fifo, true, nullptr},
    {"Socket", "sock", make_socket, true, nullptr},
    {"DeviceArchive", "big.saf", device_link, true, nullptr},
    {"FifoMainArchive", "zzzz.saf", fifo, false, no_data},
    {"MainArchiveCutShort", "zzzz.saf", cut_archive, false, no_data},
    {"FontPictureDamaged", "zzzz.saf", damage_font, false,
     "Can't read the font picture \"numbers.png\""},
};

std::string case_label(const testing::TestParamInfo<special_case>& i)
{
    return i.param.label;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramSpecialFiles, testing::ValuesIn(cases), case_label);

}  // namespace
