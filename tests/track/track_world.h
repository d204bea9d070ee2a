#pragma once
// For the track-file tests: a scratch installation folder that holds
// copies of the generated fixture tracks (or of the sample data), and a
// scratch user folder where saves land, both unique to the test.
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

struct track_world {
    fs::path root, install, user;

    track_world()
    {
        std::string tmpl = (fs::path(testing::TempDir()) / "rvtrackXXXXXX").string();
        if (mkdtemp(tmpl.data()))
            root = tmpl;
        install = root / "install";
        user = root / "xdg" / "Rutvale";
        fs::create_directories(install);
        setenv("RV_HOME", install.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        forget();
    }
    ~track_world()
    {
        unsetenv("RV_HOME");
        unsetenv("XDG_DATA_HOME");
        forget();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    track_world(const track_world&) = delete;
    track_world& operator=(const track_world&) = delete;

    static void forget()
    {
        data_folders_test_reset();
        file_index_test_reset();
    }

    // Copies a generated fixture folder ("flat", "nogates", "damaged/...")
    // or a sample track of the run folder into the installation folder.
    void copy_fixture(const std::string& fixture, const std::string& as)
    {
        fs::create_directories((install / as).parent_path());
        fs::copy(fs::path(RV_FIXTURE_DIR) / fixture, install / as, fs::copy_options::recursive);
    }
    void copy_sample(const std::string& track)
    {
        fs::copy(fs::path(RV_RUN_DIR) / track, install / track, fs::copy_options::recursive);
    }

    // A file of the run folder (such as the start gate's model and shape)
    // at the top of the installation folder.
    void copy_run_file(const std::string& name)
    {
        fs::copy_file(fs::path(RV_RUN_DIR) / name, install / name);
    }

    void write(const std::string& rel, const std::string& bytes)
    {
        fs::path p = install / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void remove(const std::string& rel) { fs::remove(install / rel); }
    std::string installed(const std::string& rel) const { return read_text((install / rel).string()); }
    std::string saved(const std::string& rel) const { return read_text((user / rel).string()); }
};
