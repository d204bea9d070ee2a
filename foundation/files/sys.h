#pragma once
// The operating-system calls of the file code, kept in one place: folder
// listing, file status, folder creation, rename without overwrite, the
// program's own path and handing a folder to the desktop.
#include <cstdint>
#include <string>
#include <vector>

struct sys_status {
    int is_folder;
    int64_t size;
    uint64_t device;
    uint64_t inode;
};

// Status of the path, following links. 1 when it exists.
int sys_status_of(const char* path, sys_status* out);

// Names in the folder except "." and "..". 0 when it cannot be listed.
int sys_list_folder(const char* path, std::vector<std::string>& names);

// Creates every prefix of the path that ends before a '/' as a folder,
// ignoring errors, so that the parent folders of the path exist.
void sys_make_parent_folders(const char* path);

// Renames, never replacing an existing target. 1 on success.
int sys_rename_noreplace(const char* from, const char* to);

// The folder that holds the running program, ending in '/', or "" when it
// cannot be found.
std::string sys_program_folder();

// Runs `program` with the one argument, found through PATH, without a
// shell and without waiting for it. 1 when it started.
int sys_spawn(const char* program, const char* argument);
