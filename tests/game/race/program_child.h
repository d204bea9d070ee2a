#pragma once
// For race tests that start the whole program: each run is a child
// process with a private user folder, so no start-up state outlives it.
#include "game/shell.h"
#include "support/scratch_folder.h"
#include "support/private_home.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

// In the child: the environment of a clean machine and a private home.
inline int program_child_startup(const std::string& home, std::vector<std::string> args)
{
    private_home_env(home);
    args.insert(args.begin(), {"rutvale", "--nosound"});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = 0;
    return shell_startup(int(args.size()), argv.data(), &status);
}

// Runs `body` in a child process: a failure unless it returned 0 and no
// check in it failed (the child prints its own failures). The child is
// this test program started afresh on the current test alone (a fork
// would inherit the state of whatever ran before, such as a GL driver's
// locks); in it, the run numbered `run` calls `body` and ends the process.
template <typename Body>
void program_child_run(int run, Body body)
{
    if (const char* mine = std::getenv("RV_PROGRAM_CHILD_RUN")) {
        if (std::atoi(mine) != run)
            return;
        int code = body();
        std::fflush(nullptr);
        _exit(code != 0 ? code : testing::Test::HasFailure() ? 99 : 0);
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string run_text = std::to_string(run);
    char* argv[] = {const_cast<char*>("test_game"), filter.data(), nullptr};
    setenv("RV_PROGRAM_CHILD_RUN", run_text.c_str(), 1);
    std::fflush(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
    unsetenv("RV_PROGRAM_CHILD_RUN");
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        ADD_FAILURE() << "no child process";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child ended with status " << status;
}

// The private home of run `run`: made by the test, passed to its child.
inline std::string program_child_home(int run, const scratch_folder& made)
{
    std::string name = "RV_PROGRAM_CHILD_HOME" + std::to_string(run);
    if (const char* given = std::getenv(name.c_str())) {
        // The child's own folder goes unused, and its process ends without
        // removing it.
        std::error_code ignored;
        std::filesystem::remove_all(made.path, ignored);
        return given;
    }
    setenv(name.c_str(), made.path.c_str(), 1);
    return made.path;
}

// A generated fixture track copied into the user folder of `home`.
inline void program_child_fixture(const std::string& home, const char* name)
{
    if (std::getenv("RV_PROGRAM_CHILD_RUN"))
        return;  // the test made it before starting the child
    std::filesystem::create_directories(home + "/Rutvale");
    std::filesystem::copy(std::filesystem::path(RV_FIXTURE_DIR) / name, home + "/Rutvale/" + name,
                          std::filesystem::copy_options::recursive);
}
