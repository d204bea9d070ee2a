/*
 * Runs the program under test as a child process, either to its end with run_program or in the
 * background with start_program and wait_program. Both go through spawn, which builds the argument
 * and environment lists and redirects the two output streams. Folders and background children are
 * recorded in `made`, whose destructor cleans up when the test program exits.
 */
#include "program_run.h"

#include "support/scratch_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// What the tests made, undone when the test program ends, also after a
// failed assertion left a child running or a folder behind.
struct leftovers {
    std::vector<std::unique_ptr<scratch_folder>> folders;
    std::vector<pid_t> children;
    ~leftovers()
    {
        for (pid_t pid : children)
            if (kill(pid, SIGKILL) == 0)
                waitpid(pid, nullptr, 0);
        folders.clear();  // once no child writes into them
    }
};

leftovers made;

}  // namespace

std::string make_temp_dir()
{
    made.folders.push_back(std::make_unique<scratch_folder>("rvprog"));
    return made.folders.back()->path;
}

env_changes private_env(const std::string& home)
{
    return {"-RV_HOME", "HOME=" + home, "XDG_DATA_HOME=" + home, "RV_NO_MESSAGE_BOX=1",
            "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"};
}

namespace {

// A leading '-' removes a variable and "NAME=value" replaces it. The old entry is erased first in
// both cases, so no name appears twice; matching up to the '=' keeps "HOME" from also hitting
// "HOME_DIR".
std::vector<std::string> build_env(const env_changes& changes)
{
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e)
        envs.emplace_back(*e);
    for (const std::string& change : changes) {
        std::string name = change[0] == '-' ? change.substr(1) : change.substr(0, change.find('='));
        std::erase_if(envs, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
        if (change[0] != '-')
            envs.push_back(change);
    }
    return envs;
}

// The pointers lead into the strings of `v`, which must stay alive and unchanged while they are
// used. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& v)
{
    std::vector<char*> p;
    for (auto& s : v)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

pid_t spawn(std::vector<std::string> args, const env_changes& env, int out_fd, int err_fd)
{
    args.insert(args.begin(), RV_PROGRAM);
    std::vector<std::string> envs = build_env(env);
    std::vector<char*> argv = pointers(args), envp = pointers(envs);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
    posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, RV_PROGRAM, &fa, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

std::string drain(int fd)
{
    std::string text;
    char buf[4096];
    // Ends at 0, once every write end of the pipe is closed, or on a read error.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    return text;
}

}  // namespace

run_result run_program(std::vector<std::string> args, const env_changes& env)
{
    // stdout to a file and stderr to a pipe, so neither can fill up and
    // stall the child while the other is read.
    std::string dir = make_temp_dir();
    std::string out_path = dir + "/stdout";
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err[2];
    run_result r;
    if (out < 0 || pipe(err) != 0)
        return r;
    pid_t pid = spawn(std::move(args), env, out, err[1]);
    close(out);
    // The child has its own copy by now. Were this one left open, drain would never see the end of
    // the pipe.
    close(err[1]);
    if (pid > 0) {
        // Read before waiting: a child blocked on a full pipe would not exit.
        r.err = drain(err[0]);
        int st;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    close(err[0]);
    r.out = read_text(out_path);
    unlink(out_path.c_str());
    rmdir(dir.c_str());
    return r;
}

pid_t start_program(std::vector<std::string> args, const env_changes& env,
                    const std::string& home)
{
    int out = open((home + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open((home + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = out >= 0 && err >= 0 ? spawn(std::move(args), env, out, err) : -1;
    // Recorded so that a test that stops early does not leave the program running; wait_program
    // takes it off the list.
    if (pid > 0)
        made.children.push_back(pid);
    if (out >= 0)
        close(out);
    if (err >= 0)
        close(err);
    return pid;
}

int wait_program(pid_t pid, int seconds)
{
    using clock = std::chrono::steady_clock;
    auto end = clock::now() + std::chrono::seconds(seconds);
    int st;
    while (clock::now() < end) {
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) {
            // Once reaped, the number may be used for another process, so it must not stay on the
            // list of children to kill.
            std::erase(made.children, pid);
            return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Out of time: the child is killed and reaped, and -1 is returned, as for a child ended by a
    // signal.
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    std::erase(made.children, pid);
    return -1;
}

bool wait_for_text(const std::string& path, const std::string& text, int seconds)
{
    using clock = std::chrono::steady_clock;
    auto end = clock::now() + std::chrono::seconds(seconds);
    while (clock::now() < end) {
        // Reads the whole file afresh each time, so text that arrives in several writes is still
        // found.
        if (read_text(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
