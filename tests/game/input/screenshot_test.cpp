// Screenshots of a frame drawn in a real window under Xvfb, numbered on
// from the highest screenshot in the data folders.
#include "game/input/screenshot.h"
#include "game/input/bindings.h"
#include "game/input/step_input.h"
#include "game/menu/menu.h"
#include "game/pending/net.h"
#include "game/race/race_state.h"
#include "game/race/race_setup.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "foundation/image/image.h"
#include "platform/input/events_internal.h"
#include "platform/window/window.h"
#include "support/window_test_env.h"
#include "track/load/track_choice.h"
#include "track/objects/track_load.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

// Runs each test on its own temporary data folders and a real window, so the numbering depends
// only on the files that the test puts there.
struct Screenshot : testing::Test {
    window_test_env env;
    std::string home, user, install;

    void SetUp() override
    {
        char tmpl[] = "/tmp/rvshotXXXXXX";
        // mkdtemp writes the chosen name into its argument, so the template must be a writable
        // array and not a string literal.
        home = mkdtemp(tmpl);
        user = home + "/Rutvale";
        install = home + "/install";
        mkdir(install.c_str(), 0700);
        // Both variables are set before the resets below, so that the folders looked up from here
        // on are the temporary ones.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("RV_HOME", install.c_str(), 1);
        data_folders_test_reset();
        file_index_test_reset();
        screenshot_test_reset();
        console_clear();
        settings_test_reset();
        program.window = gl_open("Rutvale test", 320, 240, 24, 0, 16, 0, 0);
        ASSERT_NE(program.window, nullptr);
    }
    void TearDown() override
    {
        if (program.window)
            gl_close(program.window);
        program.window = nullptr;
        unsetenv("RV_HOME");
        unsetenv("XDG_DATA_HOME");
        // Reset once the variables are gone, so the next test does not start from folders that are
        // about to be deleted.
        data_folders_test_reset();
        file_index_test_reset();
        screenshot_test_reset();
        std::filesystem::remove_all(home);
    }
    void put_install(const char* name) { std::ofstream(install + "/" + name) << "x"; }

    // Black with a red top-left quarter; then the screenshot point.
    frame_info draw_frame_and_take()
    {
        const frame_info* f = gl_begin_frame(program.window);
        EXPECT_NE(f, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a missing frame is recorded
        // as a failure above and an empty size is returned.
        if (!f)
            return {0, 0};
        frame_info size = *f;
        // glClear obeys the scissor box, so the test is switched off for the black background and
        // on again to keep the red to one quarter.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom, so the upper half starts at height / 2. Taking
        // the rest as the height reaches the top edge for odd sizes too: with 5 rows, it starts at
        // 2 and covers 3.
        glScissor(0, size.height / 2, size.width / 2, size.height - size.height / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        screenshot_take_if_requested(size.width, size.height);
        // drawn after the screenshot point, as "Paused" is
        glClearColor(0, 0, 1, 1);
        // This fills the whole frame with blue, so a picture read too late would show 255 in its
        // blue bytes, which the pixel checks would catch.
        glClear(GL_COLOR_BUFFER_BIT);
        gl_end_frame(program.window);
        return size;
    }
};

TEST_F(Screenshot, NumbersFollowTheHighestInTheData)
{
    // The highest is found by number and not by text, where 7 would sort after 12, so the next is
    // 13. The name without a number does not count.
    put_install("screenshot7.png");
    put_install("screenshot12.png");
    put_install("screenshots.txt");
    screenshot_request();
    frame_info size = draw_frame_and_take();
    screenshot_request();
    draw_frame_and_take();
    EXPECT_EQ(console_lines_since_clear(),
              (std::vector<std::string>{"Saved \"screenshot013.png\"",
                                        "Saved \"screenshot014.png\""}));

    mip_image shot;
    ASSERT_EQ(image_read_rgba((user + "/screenshot013.png").c_str(), &shot), 1);
    EXPECT_EQ(shot.width, size.width);
    EXPECT_EQ(shot.height, size.height);
    ASSERT_GE(shot.pixels.size(), 4u);
    // top-left red, bottom-right black: the rows the right way up
    EXPECT_EQ(shot.pixels[0], 255);
    EXPECT_EQ(shot.pixels[1], 0);
    EXPECT_EQ(shot.pixels[2], 0);
    // Offset of the bottom-right pixel, at four bytes a pixel: for 320 x 240 it is (76800 - 1) * 4
    // = 307196. Red there would mean the rows are upside down.
    size_t last = (size_t(shot.width) * size_t(shot.height) - 1) * 4;
    EXPECT_EQ(shot.pixels[last], 0);
    EXPECT_EQ(shot.pixels[last + 2], 0);
    EXPECT_TRUE(std::filesystem::exists(user + "/screenshot014.png"));
}

TEST_F(Screenshot, TheFirstIsOneAndOnlyARequestTakesOne)
{
    // A frame drawn with no request must leave both the console and the numbering untouched, so
    // the first real one is still 001.
    draw_frame_and_take();
    EXPECT_TRUE(console_lines_since_clear().empty());
    screenshot_request();
    draw_frame_and_take();
    EXPECT_EQ(console_lines_since_clear(), std::vector<std::string>{"Saved \"screenshot001.png\""});
}

TEST_F(Screenshot, AFileThatCannotBeWrittenIsSaidSo)
{
    // Folders in the place of the file, in every data folder.
    for (const std::string& folder : {user, install})
        std::filesystem::create_directories(folder + "/screenshot001.png");
    // The folders of that name do not count as screenshots, so 001 is still the number chosen, and
    // opening it for writing fails.
    screenshot_request();
    draw_frame_and_take();
    EXPECT_EQ(console_lines_since_clear(),
              std::vector<std::string>{"Couldn't save \"screenshot001.png\""});
    screenshot_request();
    draw_frame_and_take();
    // the number is used up
    EXPECT_EQ(console_lines_since_clear().back(), "Saved \"screenshot002.png\"");
}

TEST_F(Screenshot, TheKeyOnlyFilesARequest)
{
    bindings_resolve();
    menu_mode = menu_page::none;
    program.view_mode = view_rider;
    step_input_track_loaded = [] { return 1; };
    program.loop_clock.last_frame = 0;
    // The step turns the key press into a request only; the file is written when the next frame
    // reaches its screenshot point, so the console is still empty after step_input.
    win_post_event_now(program.window, settings.screenshot_key.key_code, 1);
    step_input(1);
    EXPECT_TRUE(console_lines_since_clear().empty());
    draw_frame_and_take();
    EXPECT_EQ(console_lines_since_clear(), std::vector<std::string>{"Saved \"screenshot001.png\""});
    // This fixture's TearDown does not restore the hook or close the bindings, so both are done
    // here, while the window is still open. An ASSERT added above would skip them on failure.
    step_input_track_loaded = track_loaded;
    bindings_close();
}

} // namespace
