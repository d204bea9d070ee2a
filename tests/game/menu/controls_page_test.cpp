// The Customize Controls page in the running game with a virtual
// controller attached before the window opens, as a real one would be:
// captures by key and by axis, and a capture still waiting at shut-down.
#include "setup_harness.h"

#include "game/input/capture.h"
#include "game/menu/menu.h"
#include "game/menu/setup_pages.h"
#include "game/menu/widgets.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/host/signals.h"
#include "platform/input/input.h"

#include <SDL.h>

#include <csignal>
#include <string>

namespace {

constexpr int throttle_row = 1, front_brake_row = 2;
// The upper limit for axis_to, so a capture that never takes the axis fails the next check instead
// of hanging the case.
constexpr int turns_for_axis = 50;

class controls_page : public setup_harness {
public:
    SDL_Joystick* pad = nullptr;

    void SetUp() override
    {
        // SDL drops joystick changes while the program has a window but no keyboard focus, unless
        // this hint is set.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = 1;
        desc.name = "Test Pad";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);
        // Axis 1 starts at about 0.61 of its travel (20000 of 32767) and axis 0 at zero, so a
        // capture meets one axis to watch and one to leave alone.
        SDL_JoystickSetVirtualAxis(pad, 1, 20000); // held off centre
        // A virtual reading reaches the opened joystick only at an update, and the game must find
        // it there at start-up.
        SDL_JoystickUpdate();
        start_setup(640, 480, {"--debug"});
        open_main_row(controls_row);
        ASSERT_EQ(menu_mode, menu_page::controls);
    }
    void TearDown() override
    {
        setup_harness::TearDown();
        if (pad)
            SDL_JoystickClose(pad);
        // The remaining devices move down as one is detached, so index 0 is taken until none are
        // left.
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        quit_requested = 0;
    }
    void to_row(int row)
    {
        downs(row - menu_selection);
        turn();
        ASSERT_EQ(menu_selection, row);
    }
    static std::string shown(const menu_binding& b)
    {
        char text[ui_binding_text_size];
        return ui_binding_text(&b, text);
    }
    // Sets a reading, then turns until the capture ends or turns_for_axis runs out. With no
    // capture waiting it runs no turn, and the reading is left for the caller's next one.
    void axis_to(int axis, int reading)
    {
        SDL_JoystickSetVirtualAxis(pad, axis, Sint16(reading));
        for (int i = 0; i < turns_for_axis && capture_binding; ++i)
            turn();
    }
    // Lists the bindings in the page's order by matching the address of a hover rectangle with the
    // one inside a binding. Entry 0 is passed over, since the bindings begin at throttle_row;
    // get_if gives null for settings of another kind.
    static std::vector<menu_binding*> rows()
    {
        std::vector<menu_binding*> r;
        for (size_t i = 1; i < menu_controls_hover().size(); ++i)
            for (const settings_key& k : settings_keys())
                if (auto* b = std::get_if<menu_binding*>(&k.ref))
                    if (&(*b)->rect == menu_controls_hover()[i])
                        r.push_back(*b);
        return r;
    }
};

TEST_F(controls_page, AKeyOrEscEndsTheCapture)
{
    to_row(throttle_row);
    key("space", ' ');
    turn();
    EXPECT_EQ(capture_binding, nullptr);

    enter();
    ASSERT_EQ(capture_binding, &settings.throttle_key);
    std::vector<menu_binding*> all = rows();
    ASSERT_EQ(all.size(), 20u);
    // Both sides are true or false, so the prompt must show on the waiting row and on no other.
    for (menu_binding* b : all)
        EXPECT_EQ(shown(*b) == "<<PRESS A KEY>>", b == &settings.throttle_key) << b->label;
    std::string log = log_text();
    EXPECT_NE(log.find("Watching pots\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tTestPad axis 0 Ok\n"), std::string::npos);
    EXPECT_NE(log.find("\tTestPad axis 1 Ignored (not centered)\n"), std::string::npos);
    const menu_rect& fifth = settings.right_key.rect;
    pointer_to((fifth.x0 + fifth.x1) / 2, (fifth.y0 + fifth.y1) / 2);
    turn(2);
    EXPECT_EQ(menu_selection, throttle_row);

    // Esc ends the capture without becoming the binding: the key stays "x" and the page stays
    // open.
    key("esc", 27);
    turn();
    EXPECT_EQ(capture_binding, nullptr);
    EXPECT_TRUE(capture_axes.empty());
    EXPECT_EQ(menu_mode, menu_page::controls);
    EXPECT_STREQ(settings.throttle_key.key_name, "x");
    EXPECT_NE(log_text().find("Done watching pots\n"), std::string::npos);

    // The pointer still lies over the right_key row and could select it now that no capture waits,
    // so it is moved before to_row.
    park_pointer();
    turn();
    to_row(throttle_row);
    enter();
    ASSERT_EQ(capture_binding, &settings.throttle_key);
    key("q", 'q');
    turn();
    EXPECT_EQ(capture_binding, nullptr);
    EXPECT_EQ(shown(settings.throttle_key), "Q");
    EXPECT_EQ(config_line(shut_down_config(), "throttle_key"), "throttle_key=(k)Q");
}

TEST_F(controls_page, AnAxisPushedWellOffCentreIsBound)
{
    to_row(throttle_row);
    enter();
    ASSERT_EQ(capture_binding, &settings.throttle_key);
    axis_to(1, 32767); // off centre when the capture began: not watched
    EXPECT_EQ(capture_binding, &settings.throttle_key);
    axis_to(0, 30000);
    EXPECT_EQ(capture_binding, nullptr);
    EXPECT_EQ(shown(settings.throttle_key), "TestPad axis 0 (Positive)");

    // Axis 0 must be back at zero before the next capture starts, or it would be ignored as not
    // centred. No capture waits here, so the turn in to_row is the first to follow the new
    // reading.
    axis_to(0, 0);
    to_row(front_brake_row);
    enter();
    ASSERT_EQ(capture_binding, &settings.front_brake_key);
    axis_to(0, -30000);
    EXPECT_EQ(capture_binding, nullptr);
    EXPECT_EQ(shown(settings.front_brake_key), "TestPad axis 0 (Negative)");

    std::string config = shut_down_config();
    // The saved range runs from 1/16 to 15/16 of the travel on the side pushed and is not the
    // reading itself: 30000 is about 0.92, not 0.9375.
    EXPECT_EQ(config_line(config, "throttle_key"),
              "throttle_key=(0.062500,0.937500)TestPad axis 0");
    EXPECT_EQ(config_line(config, "front_brake_key"),
              "front_brake_key=(-0.062500,-0.937500)TestPad axis 0");
}

// A capture still waiting when the program is asked to end: the close box
// (which the capture must not take for a key) or SIGTERM.
class capture_at_shutdown : public controls_page,
                            public testing::WithParamInterface<bool> {};

TEST_P(capture_at_shutdown, EndsInOrder)
{
    to_row(throttle_row);
    enter();
    ASSERT_EQ(capture_binding, &settings.throttle_key);
    ASSERT_FALSE(capture_axes.empty());
    if (GetParam()) {
        // Installed before the raise, since by default SIGTERM would end the test process.
        host_signals_install(&quit_requested);
        raise(SIGTERM);
    } else {
        post(key_close, 1);
    }
    // turn() stops once quit_requested is set, so this is at most three turns.
    turn(3);
    EXPECT_TRUE(quit_requested);
    std::string config = shut_down_config();
    EXPECT_EQ(capture_binding, nullptr);
    EXPECT_TRUE(capture_axes.empty());
    EXPECT_EQ(config_line(config, "throttle_key"), "throttle_key=(k)x");
    std::string log = log_text();
    size_t done = log.find("Done watching pots\n");
    EXPECT_NE(done, std::string::npos) << log;
    // Positions in the log give the order: the capture must let go of the axes before the window
    // is gone.
    EXPECT_LT(done, log.find("Window shutdown complete"));
}

INSTANTIATE_TEST_SUITE_P(controls_page, capture_at_shutdown, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Sigterm" : "CloseBox";
                         });

}  // namespace
