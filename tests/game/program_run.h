#pragma once
// Starting the program as a child process in a private home folder.
#include "support/test_support.h"

#include <string>
#include <sys/types.h>
#include <vector>

struct run_result {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out, err;
};

// A fresh temporary folder.
std::string make_temp_dir();

// Environment changes: "NAME=value" sets, "-NAME" removes.
using env_changes = std::vector<std::string>;
// The changes that give the child its own user folder (HOME and
// XDG_DATA_HOME in `home`), no message boxes and silent audio.
env_changes private_env(const std::string& home);

// Runs the program to the end and collects its output.
run_result run_program(std::vector<std::string> args, const env_changes& env);

// Starts the program in the background (output to files in `home`).
pid_t start_program(std::vector<std::string> args, const env_changes& env,
                    const std::string& home);
// Waits for it; its exit status, or -1 when it was killed or did not end
// within the time.
int wait_program(pid_t pid, int seconds);
// Waits until the file contains the text; false after the time.
bool wait_for_text(const std::string& path, const std::string& text, int seconds);
