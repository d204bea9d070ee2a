// The program itself, started as a child process.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct run_result {
    int status = -1;
    std::string out, err;
};

std::string drain(int fd)
{
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    return text;
}

// Runs the program with extra environment settings ("NAME=value", or
// "-NAME" to remove one).
run_result run_program(std::vector<std::string> args, const std::vector<std::string>& env)
{
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e)
        envs.emplace_back(*e);
    for (const std::string& change : env) {
        std::string name = change[0] == '-' ? change.substr(1) : change.substr(0, change.find('='));
        std::erase_if(envs, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
        if (change[0] != '-')
            envs.push_back(change);
    }
    args.insert(args.begin(), RV_PROGRAM);
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    pid_t pid;
    run_result r;
    int rc = posix_spawn(&pid, RV_PROGRAM, &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    close(err[1]);
    if (rc == 0) {
        r.out = drain(out[0]);
        r.err = drain(err[0]);
        int st;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    close(out[0]);
    close(err[0]);
    return r;
}

std::string make_temp_dir()
{
    char tmpl[] = "/tmp/rvprogXXXXXX";
    return mkdtemp(tmpl);
}

TEST(Program, WithoutGameDataReportsAndFails)
{
    std::string empty = make_temp_dir();
    run_result r = run_program({}, {"-DISPLAY", "RV_HOME=" + empty, "HOME=" + empty,
                                    "XDG_DATA_HOME=" + empty, "RV_NO_MESSAGE_BOX=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Problem starting Rutvale"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Can't find game data"), std::string::npos) << r.err;
    rmdir(empty.c_str());
}

}  // namespace

namespace {

TEST(Program, LogFileFromTheEnvironmentIsStamped)
{
    std::string empty = make_temp_dir();
    std::string log = empty + "/log.txt";
    run_result r = run_program({}, {"-DISPLAY", "RV_HOME=" + empty, "HOME=" + empty,
                                    "XDG_DATA_HOME=" + empty, "RV_NO_MESSAGE_BOX=1",
                                    "BRAM_LOGFILE=" + log});
    EXPECT_EQ(r.status, 1);
    FILE* f = fopen(log.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    std::vector<std::string> lines;
    while (fgets(line, sizeof line, f))
        lines.emplace_back(line);
    fclose(f);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("] Logfile \"" + log + "\" opened\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("] BRAM 0.31\n"), std::string::npos) << lines[1];
    for (const std::string& l : lines)
        EXPECT_EQ(l[0], '[') << l;
    remove(log.c_str());
    rmdir(empty.c_str());
}

}  // namespace
