#include "generated.h"
#include "data_checks.h"
#include "datagen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct cleanup {
    std::vector<std::string> dirs;
    ~cleanup()
    {
        std::error_code ec;
        for (const std::string& d : dirs)
            fs::remove_all(d, ec);
    }
} made;

} // namespace

const std::string& generated_dir(int copy)
{
    static std::string dirs[2];
    if (dirs[copy].empty()) {
        dirs[copy] = (fs::temp_directory_path() /
                      ("rv_datagen_" + std::to_string(getpid()) + "_" + std::to_string(copy))).string();
        made.dirs.push_back(dirs[copy]);
        fs::create_directories(dirs[copy]);
        if (!datagen_run(dirs[copy], RV_DATAGEN_FONT))
            ADD_FAILURE() << "the generator failed";
    }
    return dirs[copy];
}

std::vector<uint8_t> generated_file(const std::string& name)
{
    return read_bytes(generated_dir() + "/" + name);
}
