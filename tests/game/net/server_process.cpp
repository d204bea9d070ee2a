/*
 * Starts the race server with its output going to a file, then blocks until a full line is there
 * to read the port from, so a test can connect as soon as the constructor returns.
 */
#include "server_process.h"

#include "../program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

server_process::server_process(const std::string& dir, std::vector<std::string> args)
{
    out = dir + "/server_out";
    args.insert(args.begin(), RV_RACE_SERVER);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, 1);
    if (posix_spawn(&pid, RV_RACE_SERVER, &fa, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fd);
    // Waiting for the newline keeps a half-written port number from being read.
    if (pid > 0 && wait_for_text(out, "\n", server_wait_seconds))
        std::sscanf(read_text(out).c_str(), "port %d", &port);
}

server_process::~server_process()
{
    if (pid > 0 && kill(pid, SIGKILL) == 0)
        waitpid(pid, nullptr, 0);
}

int server_process::stop()
{
    int st = 0;
    kill(pid, SIGTERM);
    waitpid(pid, &st, 0);
    // The child has been reaped, so the destructor must not signal this number, which the system
    // may give to another process.
    pid = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string server_process::text() const
{
    return read_text(out);
}
