#pragma once
// The file index: every loose file below the data folders and every member
// of their ".saf" archives, built once on first use and never refreshed.
#include <string>

struct file_index_entry {
    const char* path;  // the real file: the loose file, or the archive
    std::string name;  // the data name ("tracks/a/terrain.hf")
    int offset;        // the member's first byte in the archive; 0 for a loose file
    int size;          // bytes
    int source;        // folder number, or archive number (folder count upwards)
};

// Builds the index on the first call. 1 when it exists.
int file_index_build();

// The entry that a read of the data name finds, ignoring letter case:
// the first entry in index order named `name` or `name` + ".gz" (*gzip is
// then set). Null when there is none or the name is refused.
const file_index_entry* file_index_find(const char* name, int* gzip);

// Every distinct data name over all folders and archives in byte order,
// ended by null.
const char* const* file_list_all();

// Test seam: forgets the index so that the next use builds it again.
void file_index_test_reset();
