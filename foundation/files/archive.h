#pragma once
// The ".saf" archive: a text directory, then the member bytes back to back.
//   <size> <name>\n     one line per member (at most 1023 bytes each)
//   -\n                 ends the directory
// The first member starts right after the "-" line; each further member
// starts where the one before it ends.
#include <string>
#include <vector>

constexpr int archive_max_line = 1023;  // bytes, the newline included

struct archive_member {
    std::string name;
    int offset;
    int size;
};

// Reads the directory of the archive file. 1 with every member whose name
// is a safe data name; 0, with no members, when the file cannot be opened
// or its directory is damaged (a damaged size or a member past the end is
// reported as a warning naming the archive).
int archive_read_directory(const char* path, std::vector<archive_member>& members);
