#pragma once
// The operating-system side of the data files: folder listing, file
// status, folder creation, rename without overwrite, the program's own
// path and starting a desktop helper. Paths are plain byte strings.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct host_status {
    int is_folder;
    int is_regular;
    int64_t size;
    uint64_t device;
    uint64_t inode;
};

// Status of the path, following links. 1 when it exists.
int host_stat(const char* path, host_status* out);

// fopen for regular files only: a FIFO, socket or device is refused, and
// the open itself never blocks on one (it is made non-blocking and checked
// after the open, so a file swapped meanwhile cannot block either). Null,
// with errno set, on failure. Modes as fopen's: r, w, a, with + and x.
FILE* host_open_file(const char* path, const char* mode);

// Names in the folder except "." and "..". 0 when it cannot be listed.
int host_list_folder(const char* path, std::vector<std::string>& names);

// Creates every prefix of the path that ends before a '/' as a folder,
// ignoring errors, so that the parent folders of the path exist.
void host_make_parent_folders(const char* path);

// Renames, never replacing an existing target. 1 on success.
int host_rename_noreplace(const char* from, const char* to);

// Creates a new empty file beside `target` (same folder, so a rename can
// replace the target atomically), open for writing, with the target's
// permissions when it exists. Its path goes to `temp`. Null on failure.
FILE* host_create_beside(const char* target, std::string& temp);

// Flushes the file's data to the disk. 1 on success.
int host_sync(FILE* file);

// Renames over an existing target in one step. 1 on success.
int host_rename_replace(const char* from, const char* to);

// The folder that holds the running program, ending in '/', or "" when it
// cannot be found.
std::string host_program_folder();

// Runs `program` with the one argument, found through PATH, without a
// shell and without waiting for it. 1 when it started.
int host_spawn(const char* program, const char* argument);
