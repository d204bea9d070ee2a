#pragma once
// The test race server program as a child process: started with its
// options, its port read from its first line, killed when the test is done.
#include <string>
#include <sys/types.h>
#include <vector>

constexpr int server_wait_seconds = 120;

struct server_process {
    pid_t pid = -1;
    std::string out;  // its standard output, a file in the test's folder
    int port = 0;     // 0 when it did not start

    server_process(const std::string& dir, std::vector<std::string> args);
    ~server_process();
    // SIGTERM; its exit status, -1 when it did not end normally.
    int stop();
    std::string text() const;
};
