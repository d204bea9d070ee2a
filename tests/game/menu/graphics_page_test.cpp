// The Graphics/Sound Setup page in the running game: the detection boxes
// as drawn, and switching the video mode in the real window.
#include "setup_harness.h"

#include "game/menu/menu.h"
#include "game/menu/setup_pages.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/window/window_internal.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int video_mode_row = 1;
constexpr int frames_to_settle = 200;

class graphics_page : public setup_harness {
public:
    bool near(std::array<int, 3> got, std::array<int, 3> want)
    {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[size_t(i)] - want[size_t(i)]) > 3)
                return false;
        return true;
    }
    // Turns until the frames have the size; the window system answers in
    // its own time.
    bool frames_become(int width, int height)
    {
        for (int i = 0; i < frames_to_settle; ++i) {
            if (program.viewport_width == width && program.viewport_height == height)
                return true;
            turn();
        }
        return false;
    }
    // Fullscreen is told by the platform's state: without a window manager
    // the window may keep its size.
    bool becomes_fullscreen(int width, int height)
    {
        for (int i = 0; i < frames_to_settle; ++i) {
            if (program.window->fullscreen && program.window->fullscreen_width == width &&
                program.window->fullscreen_height == height)
                return true;
            turn();
        }
        return false;
    }
    // "Video Mode" to the option, then "Switch To Selected Mode Now".
    void switch_to(int option)
    {
        open_main_row(graphics_row);
        downs(video_mode_row);
        turn();
        menu_choice& mode = settings.video_mode;
        for (int i = 0; i < (option - mode.current + mode.option_count) % mode.option_count; ++i)
            key("right");
        turn();
        EXPECT_EQ(mode.current, option);
        key("down");
        enter();
    }
};

TEST_F(graphics_page, DetectionBoxesShowWhatTheDriverOffered)
{
    start_setup();
    open_main_row(graphics_row);
    ASSERT_EQ(menu_mode, menu_page::graphics);
    const std::array<int, 3> green{13, 140, 13}, red{140, 13, 13};
    for (int use : {0, 1}) {
        SCOPED_TRACE(use);
        settings.use_fbo.current = use;
        settings.use_shader.current = use;
        turn(2);
        shown_frame f = read_frame();
        ASSERT_EQ(f.width, 640);
        EXPECT_TRUE(near(f.at(620, 157), green)) << f.at(620, 157)[0] << " " << f.at(620, 157)[1];
        EXPECT_TRUE(near(f.at(620, 177), green)) << f.at(620, 177)[0] << " " << f.at(620, 177)[1];
    }
    program.detected_framebuffer_object = 0;
    turn(2);
    shown_frame f = read_frame();
    EXPECT_TRUE(near(f.at(620, 157), red)) << f.at(620, 157)[0] << " " << f.at(620, 157)[1];
    EXPECT_TRUE(near(f.at(620, 177), green));
}

TEST_F(graphics_page, WindowedSwitchAndResizeAreSaved)
{
    write_config("video_mode=Default Fullscreen\nxres=400\nyres=300\n");
    start_setup(1024, 768);
    ASSERT_TRUE(program.window->fullscreen);
    EXPECT_TRUE(frames_become(1024, 768));

    switch_to(1); // "Windowed"
    EXPECT_TRUE(frames_become(400, 300));
    EXPECT_FALSE(program.window->fullscreen);
    EXPECT_EQ(program.active_video_mode, 1);
    turn(2);
    // The page at 300 / 32 pixels per unit: "Back to Main Menu" is 15 units
    // wide, one row 1 + 2 borders high.
    const menu_rect& back = *menu_graphics_hover()[0];
    EXPECT_EQ(back.x1 - back.x0, int(15 * 9.375));
    EXPECT_EQ(back.y0, int(2.125 * 9.375));
    EXPECT_EQ(back.y1, int(3.125 * 9.375));
    // The focused "Switch To Selected Mode Now" box reads back light.
    const menu_rect& button = *menu_graphics_hover()[2];
    EXPECT_EQ(menu_selection, 2);
    shown_frame f = read_frame();
    ASSERT_EQ(f.width, 400);
    auto light_share = [&f](const menu_rect& r) {
        int light = 0, all = 0;
        for (int y = r.y0 + 1; y < r.y1; ++y)
            for (int x = r.x0 + 1; x < r.x1; ++x, ++all)
                light += f.at(x, y)[0] > 180 && f.at(x, y)[2] > 180;
        return double(light) / all;
    };
    EXPECT_GT(light_share(button), 0.25); // a light box behind black text
    EXPECT_LT(light_share(back), 0.05);

    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 500, 350);
    EXPECT_TRUE(frames_become(500, 350));
    std::string config = shut_down_config();
    EXPECT_EQ(config_line(config, "xres"), "xres=500");
    EXPECT_EQ(config_line(config, "yres"), "yres=350");
    EXPECT_EQ(config_line(config, "video_mode"), "video_mode=Windowed");
}

TEST_F(graphics_page, FullscreenSwitches)
{
    write_config("video_mode=Default Fullscreen\nxres=400\nyres=300\n");
    start_setup(1024, 768);
    switch_to(1);
    ASSERT_TRUE(frames_become(400, 300));

    switch_to(0); // "Default Fullscreen": the desktop
    EXPECT_TRUE(becomes_fullscreen(1024, 768));
    EXPECT_EQ(program.active_video_mode, 0);

    switch_to(1);
    ASSERT_TRUE(frames_become(400, 300));
    ASSERT_EQ(settings.video_mode.option_count, 3);
    EXPECT_STREQ(settings.video_mode.options[2], "1024x768");
    switch_to(2);
    EXPECT_TRUE(becomes_fullscreen(1024, 768));
    EXPECT_EQ(program.active_video_mode, 2);
}

}  // namespace
