/*
 * Hands tests the build's output from RV_RUN_DIR, or a second copy generated on first request and
 * kept for the rest of the program.
 */
#include "generated.h"
#include "data_checks.h"
#include "datagen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct cleanup {
    std::string dir;
    // An empty dir means no second run was made, so nothing is removed.
    ~cleanup()
    {
        std::error_code ec;
        if (!dir.empty())
            fs::remove_all(dir, ec);
    }
} made;

} // namespace

const std::string& generated_dir()
{
    static const std::string run = RV_RUN_DIR;
    return run;
}

const std::string& fresh_generated_dir()
{
    if (made.dir.empty()) {
        // The folder is recorded before the run, so it is removed even if the generator fails.
        made.dir = (fs::temp_directory_path() / ("rv_datagen_" + std::to_string(getpid()))).string();
        fs::create_directories(made.dir);
        if (!datagen_run(made.dir, RV_DATAGEN_FONT))
            ADD_FAILURE() << "the generator failed";
    }
    return made.dir;
}

std::vector<uint8_t> generated_file(const std::string& name)
{
    return read_bytes(generated_dir() + "/" + name);
}
