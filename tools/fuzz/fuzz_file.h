#pragma once
// For the fuzz targets: a scratch folder of the process's own (removed at
// exit) that is also the user folder, the log thrown away, and the input
// as a file there for the readers that open files by name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The scratch folder, made once and named after the process.
inline const std::string& fuzz_folder()
{
    static const std::string folder = [] {
        const char* tmp = getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/rv_fuzz_XXXXXX";
        if (!mkdtemp(t.data()))
            abort();
        setenv("XDG_DATA_HOME", t.c_str(), 1);
        setenv("BRAM_LOGFILE", "/dev/null", 1);
        // The string is gone by the time exit handlers run: keep a copy.
        static char removed_at_exit[4096];
        snprintf(removed_at_exit, sizeof removed_at_exit, "%s", t.c_str());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed_at_exit, ignored);
        });
        return t;
    }();
    return folder;
}

// Set up before the first input.
inline const bool fuzz_ready = !fuzz_folder().empty();

// Writes the input to `name` in the scratch folder; its full path.
inline std::string fuzz_write(const char* name, const uint8_t* data, size_t size)
{
    std::string path = fuzz_folder() + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
    return path;
}
