// POSIX calls behind the data files. No shell is ever involved.
#include "platform/host/host.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// Wraps POSIX file and process calls so that callers get 1 or 0, a stream or null, or a string
// that is empty on failure. Replacing a file takes three calls in order: host_create_beside opens
// a temporary file, host_sync pushes the written data to disk, and host_rename_replace moves it
// over the target. Syncing before the rename keeps the target's name from pointing at data not yet
// on disk.
extern char** environ;

int host_stat(const char* path, host_status* out)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return 0;
    out->is_folder = S_ISDIR(st.st_mode);
    out->is_regular = S_ISREG(st.st_mode);
    out->size = int64_t(st.st_size);
    out->device = uint64_t(st.st_dev);
    out->inode = uint64_t(st.st_ino);
    return 1;
}

static int open_flags(const char* mode)
{
    bool plus = strchr(mode, '+') != nullptr;
    // O_CLOEXEC keeps the descriptor out of programs started by host_spawn.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (mode[0] == 'r')
        flags |= plus ? O_RDWR : O_RDONLY;
    else if (mode[0] == 'w')
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    else if (mode[0] == 'a')
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    else
        return -1;
    if (strchr(mode, 'x'))
        flags |= O_EXCL;
    return flags;
}

FILE* host_open_file(const char* path, const char* mode)
{
    int flags = open_flags(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    // A FIFO without a writer opens at once when non-blocking; O_TRUNC is
    // harmless on one and refused on the rest by the check below.
    int fd = open(path, flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        // Set after close, which may itself change errno.
        errno = EINVAL;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}

int host_list_folder(const char* path, std::vector<std::string>& names)
{
    DIR* dir = opendir(path);
    if (!dir)
        return 0;
    while (dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        names.emplace_back(e->d_name);
    }
    closedir(dir);
    return 1;
}

void host_make_parent_folders(const char* path)
{
    std::string prefix;
    for (const char* p = path; *p; p++) {
        // For "a//b/c" this makes "a" and "a//b"; the second slash is skipped, and "c" is never
        // made because no slash follows it.
        if (*p == '/' && !prefix.empty() && prefix.back() != '/')
            mkdir(prefix.c_str(), 0777);
        prefix += *p;
    }
}

int host_rename_noreplace(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 1;
    // Only these two errors mean the flag is unsupported; others, such as EEXIST for a taken
    // target, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return 0;
    // A file system without the flag: a hard link cannot replace either.
    if (link(from, to) != 0)
        return 0;
    unlink(from);
    return 1;
}

FILE* host_create_beside(const char* target, std::string& temp)
{
    std::string path = std::string(target) + ".XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0)
        return nullptr;
    struct stat st;
    mode_t mode;
    if (stat(target, &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // mode 0644.
        mode = umask(0);
        umask(mode);
        mode = 0666 & ~mode;
    }
    // mkstemp creates the file as 0600, so the mode has to be set explicitly.
    FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    temp = path;
    return file;
}

int host_sync(FILE* file)
{
    // fflush must come first, since fsync cannot see bytes still in the stream's buffer.
    return fflush(file) == 0 && fsync(fileno(file)) == 0;
}

int host_rename_replace(const char* from, const char* to)
{
    return rename(from, to) == 0;
}

std::string host_program_folder()
{
    std::string buf(PATH_MAX, '\0');
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink cuts a long path silently, so a full buffer counts as failure.
    if (n <= 0 || size_t(n) >= buf.size())
        return {};
    buf.resize(size_t(n));
    size_t slash = buf.rfind('/');
    if (slash == std::string::npos)
        return {};
    // Keeps the slash: "/opt/app/run" has it at 8 and becomes the nine characters "/opt/app/".
    buf.resize(slash + 1);
    return buf;
}

int host_spawn(const char* program, const char* argument)
{
    std::string prog(program), arg(argument);
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid;
    // posix_spawnp returns an error number, not -1, so only 0 is success.
    return posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0;
}
