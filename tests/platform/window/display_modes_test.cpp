/*
 * Tests how the list of display modes is built and how one mode is chosen from it. modes_build
 * puts the desktop mode first, adds the found modes of usable depth once each, and closes the list
 * with an all-zero entry. modes_choose picks from such a list and falls back to the desktop mode.
 * The first two tests use invented modes, and the last compares the real list with what SDL
 * reports.
 */
#include "platform/window/window_internal.h"
#include "support/window_test_env.h"

#include <SDL.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

bool same(const display_mode& a, const display_mode& b)
{
    return a.width == b.width && a.height == b.height && a.bits_per_pixel == b.bits_per_pixel;
}

TEST(DisplayModes, ListKeepsUsableDepthsOnceWithTheDesktopFirst)
{
    window_test_env env;
    mode_entry registry{1280, 1024, 32, 60};
    // The refresh rate does not make a mode different: 800x600x16 at 75 Hz repeats the 60 Hz
    // entry, and 1280x1024x32 at 75 Hz repeats the registry mode. Depths 4 and 12 are ignored.
    std::vector<mode_entry> found = {
        {640, 480, 8, 60},    {640, 480, 4, 60},    {800, 600, 16, 60}, {800, 600, 16, 75},
        {1280, 1024, 32, 75}, {1024, 768, 24, 60},  {1024, 768, 32, 60}, {320, 200, 12, 70},
        {1024, 768, 15, 60},
    };
    std::vector<display_mode> list = modes_build(&registry, found);
    std::vector<display_mode> want = {
        {1280, 1024, 32}, {640, 480, 8},   {800, 600, 16}, {1024, 768, 24},
        {1024, 768, 32},  {1024, 768, 15}, {0, 0, 0},
    };
    ASSERT_EQ(list.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(same(list[i], want[i])) << i;

    std::string log = env.text();
    EXPECT_NE(log.find("Registry mode is 1280x1024x32@60hz\n"), std::string::npos);
    EXPECT_NE(log.find("Found mode 640x480x4@60hz (ignored)\n"), std::string::npos);
    EXPECT_NE(log.find("Found mode 800x600x16@60hz\n"), std::string::npos);
    EXPECT_EQ(log.find("Found mode 800x600x16@75hz"), std::string::npos); // duplicates are silent
    EXPECT_EQ(log.find("Found mode 1280x1024x32"), std::string::npos);

    mode_entry odd{1024, 768, 12, 60};
    list = modes_build(&odd, {});
    // A registry mode of unusable depth is left out too, so only the closing zero entry remains.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_NE(env.text().find("Registry mode is 1024x768x12@60hz (ignored)\n"), std::string::npos);
}

TEST(DisplayModes, ChoiceTakesTheSmallestExcessOrTheDesktop)
{
    const display_mode desktop{1920, 1080, 32};
    // A mode qualifies if it is at least as wide and as high as the request. Its excess is the
    // extra width plus the extra height: for 1000x700, 1024x768 has 24 + 68 = 92.
    const std::vector<display_mode> modes = {
        {800, 600, 32}, {1024, 768, 32}, {1280, 720, 32}, {1100, 692, 16}, {0, 0, 0}};
    struct row {
        int width, height, want_width, want_height;
    };
    const row rows[] = {
        {1000, 700, 1024, 768}, // excess 92 beats 1280 x 720's 300
        {800, 600, 800, 600},   // exact fit
        {700, 700, 1024, 768},  // height rules out 800 x 600 and 1280 x 720
        {1024, 700, 1024, 768}, // 1100 x 692 is too low
        {1000, 680, 1024, 768}, // 1024 x 768 and 1100 x 692 both excess 112: first wins
        {2000, 1000, 1920, 1080}, // larger than every mode: the desktop
    };
    for (const row& r : rows) {
        display_mode m = modes_choose(modes, r.width, r.height, desktop);
        EXPECT_EQ(m.width, r.want_width) << r.width << "x" << r.height;
        EXPECT_EQ(m.height, r.want_height) << r.width << "x" << r.height;
    }
    // A list without even the zero entry is accepted and gives the desktop.
    display_mode none = modes_choose({}, 640, 480, desktop);
    EXPECT_EQ(none.width, 1920);
}

TEST(DisplayModes, RealListStartsWithTheDesktopAndHasNoDuplicates)
{
    window_test_env env;
    const display_mode* list = win_list_modes();
    ASSERT_TRUE(list);
    // The second call must return the same pointer, so callers may keep it.
    EXPECT_EQ(win_list_modes(), list); // built once

    // The test starts SDL video itself just to read the desktop mode, and the copy in d outlives
    // the shutdown.
    ASSERT_EQ(win_video_init(), 1) << SDL_GetError();
    SDL_DisplayMode d{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &d), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(list[0].width, d.w);
    EXPECT_EQ(list[0].height, d.h);

    std::set<std::tuple<int, int, int>> seen;
    // The entry of width 0 ends the list; there is no separate count.
    for (const display_mode* m = list; m->width; ++m) {
        // insert reports false in second when the same size and depth were seen before.
        EXPECT_TRUE(seen.insert({m->width, m->height, m->bits_per_pixel}).second);
        EXPECT_TRUE(std::set<int>({8, 15, 16, 24, 32}).count(m->bits_per_pixel)) << m->bits_per_pixel;
    }
}

} // namespace
