// The ".saf" archive directory, and the file index over a data folder that
// holds the archive: every member listed is opened and read to its end.
#include "foundation/files/archive.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "foundation/files/stream.h"
#include "fuzz_file.h"

#include <sys/stat.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string install = [] {
        std::string home = fuzz_folder() + "/install";
        mkdir(home.c_str(), 0700);
        setenv("RV_HOME", home.c_str(), 1);
        return home;
    }();
    std::string path = fuzz_write("install/pack.saf", data, size);
    std::vector<archive_member> members;
    archive_read_directory(path.c_str(), members);

    data_folders_test_reset();
    file_index_test_reset();
    if (file_index_build()) {
        unsigned char buf[4096];
        for (const char* const* name = file_list_all(); *name; ++name) {
            data_file* f = file_open(("@" + std::string(*name)).c_str(), "rb");
            if (!f)
                continue;
            while (file_read(f, buf, sizeof buf) > 0) {
            }
            file_close(f);
        }
    }
    return 0;
}
