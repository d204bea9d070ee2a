#pragma once
// For the track-object tests: a terrain of the test's own as the current
// terrain, empty object arrays and timing, and a scratch user and
// installation folder; "@objtest" is a track folder in the user folder.
#include "foundation/core/console.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "foundation/files/stream.h"
#include "support/test_support.h"
#include "track/objects/billboard.h"
#include "track/objects/flagger.h"
#include "track/objects/objgrid.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/objects/track_objects.h"
#include "track/terrain/terrain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace objects_test {

namespace fs = std::filesystem;

// The generated flat fixture track (512 ft field, four start gates, five
// gates) and the sample track.
inline const std::string fixture_dir = std::string(RV_RUN_DIR) + "/../data_fixtures";
inline const std::string pinegully_dir = std::string(RV_RUN_DIR) + "/pinegully";

inline std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A field of 2 * 2^n + 1 points per side, spacing s, heights h(x, z).
inline void terrain_fill(terrain& t, int n, float s, const std::function<float(float, float)>& h)
{
    t = {};
    t.max_level = n;
    t.grid_size = terrain_grid_size(n);
    t.spacing = s;
    t.tile_size = 2 * s;
    t.field_size = 2 * s * float(1 << n);
    t.heights.resize(size_t(t.grid_size) * size_t(t.grid_size));
    for (int j = 0; j < t.grid_size; j++)
        for (int i = 0; i < t.grid_size; i++)
            t.heights[size_t(j * t.grid_size + i)] = h(float(i) * s, float(j) * s);
}

class objects_world : public testing::Test {
protected:
    fs::path root, user, install;
    terrain ground;
    terrain* saved_terrain = nullptr;
    test_log log;

    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "rvobjectsXXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        root = tmpl;
        user = root / "xdg" / "Rutvale";
        install = root / "install";
        fs::create_directories(user / "objtest");
        fs::create_directories(install);
        setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        setenv("RV_HOME", install.c_str(), 1);
        data_folders_test_reset();
        file_index_test_reset();
        console_clear();

        // 1024 ft field (level 8, 2 ft spacing), flat at height 10.
        terrain_fill(ground, 8, 2, [](float, float) { return 10.0f; });
        saved_terrain = current_terrain;
        current_terrain = &ground;
        timing = {};
        track_objects_create();
    }

    void TearDown() override
    {
        track_objects_free();
        timing = {};
        current_terrain = saved_terrain;
        file_replace_set_fault(0);
        data_folders_test_reset();
        file_index_test_reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A file of the test's track folder, by its plain path.
    std::string track_file(const std::string& name) const { return (user / "objtest" / name).string(); }
    std::string write_track_file(const std::string& name, const std::string& text) const
    {
        std::string p = track_file(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

}  // namespace objects_test
