// Every shape the bike table names is in the built data and reads through
// the game's own shape reader.
#include "bike/physics/bike_info.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "track/objects/shape.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(BikeAssets, EveryShapeLoads)
{
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in place, so from then on tmpl holds the name of the real
    // directory, which the environment and the final removal use.
    std::string tmpl = (fs::temp_directory_path() / "rvbikeassetsXXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    setenv("XDG_DATA_HOME", tmpl.c_str(), 1);
    setenv("RV_HOME", RV_RUN_DIR, 1);
    // Comes after the environment is set, so that folders and index are worked out from the new
    // values. The second pair of resets keeps later tests from using the removed directory.
    data_folders_test_reset();
    file_index_test_reset();
    for (const bike_info* b : bike_info_list) {
        // The list may end with a null entry before the array does.
        if (!b)
            break;
        for (const char* name : {b->frame_shape, b->fork_upper_shape, b->fork_lower_shape, b->swingarm_shape,
                                 b->front_wheel_shape, b->rear_wheel_shape, b->rider_shape}) {
            const shape* s = shape_file_load(name);
            // Fatal, because the next checks dereference s.
            ASSERT_TRUE(s) << b->model_name << ": " << name;
            EXPECT_GT(s->sphere_count, 0) << name;
            EXPECT_GT(shape_bound_radius(s), 0) << name;
        }
    }
    data_folders_test_reset();
    file_index_test_reset();
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

}  // namespace
