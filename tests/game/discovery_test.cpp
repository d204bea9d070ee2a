/*
 * Checks how lists of file names become tracks and demos, how their display names are cut and
 * sorted, and how the display modes become menu entries. The inputs are small arrays closed by a
 * null pointer or an all-zero mode, so no files or window are needed.
 */
#include "game/discovery.h"
#include "game/video_modes.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

TEST(Discovery, TracksFromTerrainFiles)
{
    // Only terrain.hf, plain or with .gz, inside a folder counts; a bare terrain.hf has no folder
    // to name the track.
    const char* names[] = {"a/terrain.hf", "b/c/terrain.hf.gz", "d/terrain.hf.bak",
                           "terrain.hf", "e/terrain.hfx", nullptr};
    auto found = tracks_find(names);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].dir, "a");
    EXPECT_EQ(found[1].dir, "b/c");
    EXPECT_EQ(found[1].name, "b/c");  // no desc: the folder name
}

TEST(Discovery, DescNameStopsAtLineEndAndIsBounded)
{
    EXPECT_EQ(track_desc_name("Pine Gully\r\nmore"), "Pine Gully");
    // The explicit length keeps the zero byte and the B in the string.
    EXPECT_EQ(track_desc_name(std::string("A\0B", 3)), "A");
    EXPECT_EQ(track_desc_name(""), "");
    EXPECT_EQ(track_desc_name(std::string(200, 'x')).size(), track_name_max);
}

TEST(Discovery, SortIgnoresCaseAndKeepsEqualNamesInOrder)
{
    // The folders serve as labels: "ab" comes first, then the three spellings of "abc" as 1, 3, 6,
    // then "b" and "Zed".
    std::vector<track_entry> list = {
        {"1", "abc"}, {"2", "ab"}, {"3", "ABC"}, {"4", "Zed"}, {"5", "b"}, {"6", "abc"}};
    tracks_sort(list);
    std::string order;
    for (auto& t : list)
        order += t.dir;
    EXPECT_EQ(order, "213654");
}

TEST(Discovery, DemosAndTheirNames)
{
    const char* names[] = {"demos/default.rvdemo", "demos/sub/x.y.rvdemo", "demosx/a.rvdemo",
                           "demos/a.rvdemo.gz", "other/demos/b.rvdemo", nullptr};
    auto found = demos_find(names);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "default");
    EXPECT_EQ(found[1].name, "x.y");
    EXPECT_EQ(demo_display_name("noext"), "noext");
    // The dot belongs to the folder, so it starts no extension.
    EXPECT_EQ(demo_display_name("a.b/noext"), "noext");
}

TEST(VideoModes, FirstTwoThenModesOfTheFirstDepth)
{
    // The first mode sets the depth to 32, which drops the 16-bit one.
    display_mode modes[] = {{1920, 1080, 32}, {1024, 768, 16}, {800, 600, 32}, {0, 0, 0}};
    auto c = video_modes_build(modes);
    std::vector<std::string> texts = {"Default Fullscreen", "Windowed", "1920x1080", "800x600"};
    EXPECT_EQ(c.texts, texts);
    ASSERT_EQ(c.sizes.size(), 4u);
    EXPECT_EQ(c.sizes[1], (std::array<int, 2>{0, 0}));
    EXPECT_EQ(c.sizes[3], (std::array<int, 2>{800, 600}));
    EXPECT_EQ(video_modes_build(nullptr).texts.size(), 2u);
}

}  // namespace
