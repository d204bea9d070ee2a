// Saving the edited track: the four writers in order, each through
// replace-on-save, and a failure that is never shown as success.
#include "track/editor/editor_save.h"

#include "loaded_track.h"
#include "track/objects/billboard.h"

namespace {

using editor_test::loaded_track;
using EditorSave = loaded_track;

TEST_F(EditorSave, UneditedTrackIsWrittenBackAsRead)
{
    install("flat");
    ASSERT_EQ(load("flat"), 1);
    track_add_billboard(200, 0.5f, 100, 4, 0.5f, "#ff8000#@flat/ground.png");
    ASSERT_EQ(editor_save_track(&terrain_instance), 1);
    for (const char* f : {"tilemap", "timing_gates"})
        EXPECT_EQ(world.saved(std::string("flat/") + f), world.installed(std::string("flat/") + f)) << f;
    EXPECT_EQ(world.saved("flat/billboards"),
              "[200.000000 0.500000 100.000000] 4.000000 0.500000 #ff8000#@flat/ground.png\n");
    EXPECT_EQ(world.saved("flat/statues"), "");  // start-gate statues are the program's
    EXPECT_EQ(world.saved("flat/terrain.hf"), "6 4.000000 0.000000 0.000000\n");

    // A second load of what was saved saves the same bytes again.
    std::vector<std::string> first;
    const char* files[] = {"billboards", "statues", "timing_gates", "tilemap", "terrain.hf",
                           "terrain.png", "shading.ppm", "shadingx2.ppm"};
    for (const char* f : files)
        first.push_back(world.saved(std::string("flat/") + f));
    ASSERT_EQ(load("flat"), 1);
    auto digest = track_digest;
    ASSERT_EQ(editor_save_track(&terrain_instance), 1);
    for (size_t k = 0; k < std::size(files); k++)
        EXPECT_EQ(world.saved(std::string("flat/") + files[k]), first[k]) << files[k];
    ASSERT_EQ(load("flat"), 1);
    EXPECT_EQ(track_digest, digest);
}

// A folder where the height picture goes: that writer fails, the others
// still write, and a reload finds the heights as they were.
TEST_F(EditorSave, FailedFileFailsTheSaveAndKeepsTheTrack)
{
    install("flat");
    ASSERT_EQ(load("flat"), 1);
    fs::create_directories(world.user / "flat/terrain.png");
    terrain_instance.heights[size_t(10 * terrain_instance.grid_size + 10)] = 7;
    track_add_billboard(200, 0.5f, 100, 4, 0.5f, "@flat/ground.png");
    console_clear();
    EXPECT_EQ(editor_save_track(&terrain_instance), 0);
    EXPECT_TRUE(console_has("Can't write 'terrain.png'"));
    EXPECT_FALSE(fs::exists(world.user / "flat/terrain.hf"));
    EXPECT_EQ(world.saved("flat/billboards"),
              "[200.000000 0.500000 100.000000] 4.000000 0.500000 @flat/ground.png\n");
    EXPECT_TRUE(fs::exists(world.user / "flat/timing_gates"));
    EXPECT_TRUE(fs::exists(world.user / "flat/statues"));

    fs::remove(world.user / "flat/terrain.png");
    ASSERT_EQ(load("flat"), 1);
    EXPECT_EQ(terrain_instance.heights[size_t(10 * terrain_instance.grid_size + 10)], 0);
}

}  // namespace
