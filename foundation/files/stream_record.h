#pragma once
// The data_file record, shared by the stream, gzip and scanf code.
#include "foundation/files/gzip.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Positions are passed to fseek as long.
static_assert(sizeof(long) >= sizeof(int64_t));

struct data_file {
    FILE* file = nullptr;
    int64_t member_start = 0;  // the stream's first byte in the real file
    int size_limit = INT_MAX;  // bytes that may be delivered
    int64_t consumed = 0;      // bytes delivered so far
    int pushback = -1;         // a byte handed back by file_scanf, or -1
    int gzip = 0;
    int error = 0;             // a damaged gzip stream was found
    std::string name;          // the real file, for warnings
    std::string replace_temp;  // a replace-on-save stream writes here...
    std::string replace_target;  // ...and its commit renames it over this
    int replace_backup = 0;    // keep a numbered backup on commit
    std::unique_ptr<gzip_stream> gz;
};
