// Axis bindings and axis capture against an SDL virtual joystick, attached
// before the window opens as a real one would be. Runs under Xvfb.
#include "game/input/bindings.h"
#include "game/input/capture.h"
#include "game/input/step_input.h"
#include "game/menu/menu.h"
#include "game/net/client.h"
#include "game/race/race_state.h"
#include "game/race/race_setup.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/input/axes.h"
#include "platform/window/window.h"
#include "support/window_test_env.h"
#include "track/load/track_choice.h"
#include "track/objects/track_load.h"

#include <SDL.h>

#include <string>

namespace {

// Gives each test a two-axis pad, a window that knows it, and a race state in which step_input
// reads the local player's controls. No track is loaded; the check for one is replaced for the
// length of the test.
struct AxisBindings : testing::Test {
    window_test_env env;
    SDL_Joystick* pad = nullptr;
    // bind_axis and the capture list keep c_str() pointers into these strings, so they must stay
    // unchanged while a binding uses them.
    std::string axis0, axis1;

    void SetUp() override
    {
        settings_test_reset();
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
        program.window = gl_open("Rutvale test", 320, 240, 24, 0, 16, 0, 0);
        ASSERT_NE(program.window, nullptr);
        const char* const* names = win_axis_names(program.window);
        // Both names must be there before they are copied, since building a std::string from a
        // null pointer is undefined.
        ASSERT_TRUE(names[0] && names[1]);
        axis0 = names[0];
        axis1 = names[1];
        menu_mode = menu_page::none;
        program.view_mode = view_rider;
        race.viewed_slot = 0;
        race.slot_kind[0] = slot_local_player;
        net_socket = -1;
        // The hook is a global that outlives the fixture, so TearDown has to put track_loaded back
        // for the tests that follow.
        step_input_track_loaded = [] { return 1; };
        program.loop_clock.last_frame = 0; // every step takes all pending events
    }
    void TearDown() override
    {
        // The capture and the bindings hold axes opened through the window, so they are let go
        // before it closes. The pad is closed after that, and detached before its SDL subsystem
        // stops.
        capture_end();
        bindings_close();
        if (program.window)
            gl_close(program.window);
        program.window = nullptr;
        if (pad)
            SDL_JoystickClose(pad);
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        step_input_track_loaded = track_loaded;
        step_input_test_reset();
        settings_test_reset();
    }
    static void bind_axis(menu_binding& b, const std::string& name, float lo, float hi)
    {
        // With no key name the binding is resolved by its axis name alone.
        b.key_name = nullptr;
        b.axis_name = name.c_str();
        b.axis_min = lo;
        b.axis_max = hi;
    }
    float throttle_at(Sint16 reading)
    {
        // This only hands the reading to SDL; the step that follows takes it in, so the control is
        // looked at after step_input.
        SDL_JoystickSetVirtualAxis(pad, 0, reading);
        step_input(1);
        return step_controls()[control_throttle];
    }
};

TEST_F(AxisBindings, AnAxisReadsItsTravelBetweenItsEnds)
{
    bind_axis(settings.throttle_key, axis0, 1.0f / 16, 15.0f / 16);
    bindings_resolve();
    ASSERT_NE(settings.throttle_key.axis, nullptr);
    // 16384 is half of the full travel, and (0.5 - 1/16) / (14/16) = 0.5. 31000 is about 0.946,
    // beyond the upper end of 0.9375, so it reads a full 1, and readings under 1/16 give 0.
    EXPECT_FLOAT_EQ(throttle_at(16384), 0.5f);
    EXPECT_EQ(throttle_at(32767), 1);
    EXPECT_EQ(throttle_at(31000), 1);
    EXPECT_EQ(throttle_at(0), 0);
    EXPECT_EQ(throttle_at(-32767), 0);
}

TEST_F(AxisBindings, EqualEndsReadNothing)
{
    bind_axis(settings.throttle_key, axis0, 0.5f, 0.5f);
    bindings_resolve();
    // Equal ends leave a range of zero to divide by. 16384 lies exactly on both ends, where the
    // plain formula would be 0 / 0.
    for (Sint16 reading : {Sint16(0), Sint16(16384), Sint16(32767)})
        EXPECT_EQ(throttle_at(reading), 0) << reading;
}

TEST_F(AxisBindings, AnAxisBoundToPauseIsNeverRead)
{
    bind_axis(settings.pause_key, axis0, 0, 1);
    bindings_resolve();
    // The axis does resolve, so the checks below show that its full travel is ignored and not that
    // the name went unfound.
    EXPECT_NE(settings.pause_key.axis, nullptr);
    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    step_input(1);
    EXPECT_EQ(race.paused, 0);
    for (float c : step_controls())
        EXPECT_EQ(c, 0);
    bindings_close();
    EXPECT_EQ(settings.pause_key.axis, nullptr);
}

TEST_F(AxisBindings, ACaptureBindsTheAxisMovedPastHalfTravel)
{
    bindings_resolve();
    struct row {
        Sint16 reading0, reading1;
        const std::string* bound;
        float lo, hi;
    };
    // Half travel is 16384. The ends are set at 1/16 and 15/16 of the travel on the side the axis
    // moved to, so a negative move gives negative ends. In the last row both axes are past half,
    // and axis 1 with the larger reading is expected.
    const row rows[] = {
        {20000, 1000, &axis0, 1.0f / 16, 15.0f / 16},
        {1000, -20000, &axis1, -1.0f / 16, -15.0f / 16},
        {-18000, 25000, &axis1, 1.0f / 16, 15.0f / 16},
    };
    for (const row& r : rows) {
        menu_binding& b = settings.front_brake_key;
        capture_binding = &b;
        // Filled anew for each row, because a finished capture leaves the list empty.
        capture_axes = {{axis0.c_str(), input_axis_open(program.window, axis0.c_str())},
                        {axis1.c_str(), input_axis_open(program.window, axis1.c_str())}};
        // This also brings both axes back from the previous row's readings, which could otherwise
        // end the new capture at once.
        SDL_JoystickSetVirtualAxis(pad, 0, 10000); // below half travel: no choice yet
        SDL_JoystickSetVirtualAxis(pad, 1, -10000);
        step_input(1);
        EXPECT_EQ(capture_binding, &b);
        SDL_JoystickSetVirtualAxis(pad, 0, r.reading0);
        SDL_JoystickSetVirtualAxis(pad, 1, r.reading1);
        step_input(1);
        EXPECT_EQ(capture_binding, nullptr);
        EXPECT_TRUE(capture_axes.empty());
        EXPECT_EQ(b.key_name, nullptr);
        EXPECT_EQ(b.key_code, 0);
        ASSERT_NE(b.axis_name, nullptr);
        EXPECT_EQ(b.axis_name, *r.bound);
        EXPECT_NE(b.axis, nullptr);
        EXPECT_EQ(b.axis_min, r.lo);
        EXPECT_EQ(b.axis_max, r.hi);
    }
}

} // namespace
