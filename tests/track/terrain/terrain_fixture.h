#pragma once
// For the terrain tests: a field made in memory, the build's sample data
// as the installation folder (the user folder a scratch folder of the
// test's own), and small text files opened as data files.
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "foundation/files/stream.h"
#include "support/gl_test_context.h"
#include "track/terrain/terrain.h"
#include "support/scratch_folder.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// A loaded-looking record of max level n and spacing s, heights f(i, j),
// shading and shadows zero, tile map all 0 with one tile type.
inline std::unique_ptr<terrain> terrain_test_field(int n, float s,
                                                   const std::function<float(int, int)>& f)
{
    auto t = std::make_unique<terrain>();
    t->max_level = n;
    t->grid_size = terrain_grid_size(n);
    t->spacing = s;
    t->tile_size = 2 * s;
    t->field_size = 2 * s * float(1 << n);
    size_t points = size_t(t->grid_size) * size_t(t->grid_size);
    t->heights.resize(points);
    t->min_height = 1e30f;
    t->max_height = -1e30f;
    for (int j = 0; j < t->grid_size; j++)
        for (int i = 0; i < t->grid_size; i++) {
            float h = f(i, j);
            t->heights[size_t(j * t->grid_size + i)] = h;
            t->min_height = std::min(t->min_height, h);
            t->max_height = std::max(t->max_height, h);
        }
    t->shading.assign(points * 3, 0);
    t->shadows.assign(points, 0);
    t->tilemap.assign(size_t(1) << (2 * n), 0);
    t->tile_count = 1;
    t->change_count = 1;
    return t;
}

// The sample data of the build as the installation folder; the user folder
// is the test's own scratch folder.
struct sample_data_folders {
    scratch_folder home;
    sample_data_folders()
    {
        setenv("RV_HOME", RV_RUN_DIR, 1);
        setenv("XDG_DATA_HOME", home.path.c_str(), 1);
        data_folders_test_reset();
        file_index_test_reset();
    }
    ~sample_data_folders()
    {
        unsetenv("RV_HOME");
        unsetenv("XDG_DATA_HOME");
        data_folders_test_reset();
        file_index_test_reset();
    }
};

// The text written to a file of the folder and opened for reading.
inline file_handle terrain_test_file(scratch_folder& folder, const std::string& name,
                                     const std::string& text)
{
    std::string path = folder.write(name, text);
    return file_handle(file_open(path.c_str(), "rb"));
}
