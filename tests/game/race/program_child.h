#pragma once
// For race tests that start the whole program: each run is a child
// process with a private user folder, so no start-up state outlives it.
#include "game/shell.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// In the child: the environment of a clean machine and a private home.
inline int program_child_startup(const std::string& home, std::vector<std::string> args)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("RV_HOME", RV_RUN_DIR, 1);
    setenv("RV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("BRAM_LOGFILE", (home + "/log.txt").c_str(), 1);
    args.insert(args.begin(), {"rutvale", "--nosound"});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = 0;
    return shell_startup(int(args.size()), argv.data(), &status);
}

// Runs `body` in a child process: a failure unless it returned 0 and no
// check in it failed (the child prints its own failures).
template <typename Body>
void program_child_run(Body body)
{
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int code = body();
        std::fflush(nullptr);
        _exit(code != 0 ? code : testing::Test::HasFailure() ? 99 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        ADD_FAILURE() << "no child process";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child ended with status " << status;
}

// A generated fixture track copied into the user folder of `home`.
inline void program_child_fixture(const std::string& home, const char* name)
{
    std::filesystem::create_directories(home + "/Rutvale");
    std::filesystem::copy(std::filesystem::path(RV_FIXTURE_DIR) / name, home + "/Rutvale/" + name,
                          std::filesystem::copy_options::recursive);
}
