/*
 * Turns raw fuzz bytes into a file that the readers under test can look up by data name. The first
 * call builds a temporary folder and points the environment variables into it; later calls reuse
 * that folder, and a static object's destructor removes it at exit.
 */
#include "fuzz_scratch.h"

#include "foundation/files/folders.h"
#include "foundation/files/index.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct scratch {
    std::string root;
    scratch()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rvfuzzXXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            abort();
        root = tmpl;
        std::filesystem::create_directories(root + "/install");
        setenv("RV_HOME", (root + "/install").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/user").c_str(), 1);
        setenv("BRAM_LOGFILE", (root + "/log.txt").c_str(), 1);
    }
    ~scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

const char* fuzz_write_input(const char* name, const uint8_t* data, size_t size)
{
    static scratch s;
    // Static so that the returned pointer stays valid after the call, but the next call overwrites
    // the name it points to.
    static std::string data_name;
    std::string path = s.root + "/install/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
    data_folders_test_reset();
    file_index_test_reset();
    data_name = std::string("@") + name;
    return data_name.c_str();
}
