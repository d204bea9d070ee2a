// The step input in a real window under Xvfb: key events are posted into
// the window's event ring, stamped inside a step's time window, and each
// step takes those due by its deadline.
#include "bike/physics/world.h"
#include "game/input/bindings.h"
#include "game/input/capture.h"
#include "game/input/rider_controls.h"
#include "game/input/step_input.h"
#include "game/menu/menu.h"
#include "game/net/client.h"
#include "game/race/race_state.h"
#include "game/race/race_setup.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/clock/clock.h"
#include "platform/input/events_internal.h"
#include "platform/input/input.h"
#include "platform/window/window.h"
#include "support/window_test_env.h"
#include "track/load/track_choice.h"
#include "track/objects/track_load.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives the step input through key events that carry chosen times, then checks the controls, the
// race and menu state, and the player's bike. Step k covers the 1/128 second that begins at start
// + k/128. A test posts events into that window and calls step(k), which hands over the window's
// end as the deadline. Results are read from the control array, from rider(), which turns that
// array into rider controls, or from globals such as race and program. SetUp therefore puts the
// globals the tests lean on into a known state. The derived fixtures add a bike on flat ground and
// an open editor.
constexpr double step_seconds = 1.0 / 128;

struct StepInput : testing::Test {
    window_test_env env;
    double start = 0; // platform clock at step 0's window start

    // Order matters: the window must exist before the bindings are resolved, because key names are
    // looked up through it. The race is cleared before slot 0 becomes the local player, which also
    // leaves viewed_slot at 0, so the player is the one being viewed.
    void SetUp() override
    {
        settings_test_reset();
        physics_open();  // the single steps run the real race step
        program.window = gl_open("Rutvale test", 320, 240, 24, 0, 16, 0, 0);
        ASSERT_NE(program.window, nullptr);
        bindings_resolve();
        step_input_test_reset();
        menu_mode = menu_page::none;
        menu_selection = 0;
        program.view_mode = view_rider;
        race = {};
        for (slot_kind_code& k : race.slot_kind)
            k = slot_from_outside;
        race.slot_kind[0] = slot_local_player;
        // A negative socket means offline; the pause test sets 3 to go online.
        net_socket = -1;
        spy = 0;
        editor_enabled = 0;
        quit_requested = 0;
        // Reports a loaded track without loading one; TearDown puts the real track_loaded back.
        step_input_track_loaded = [] { return 1; };
        sticky_dab = {};
        // Steps lie in the past of the frame, so each takes only its own events.
        int s, us;
        time_now(&s, &us);
        // Step 0 opens one second after the present clock reading. The time is kept in seconds as
        // a double, so steps can be reached by plain addition.
        start = s + us / 1e6 + 1;
        program.loop_clock.last_frame = start + 1000;
    }
    void TearDown() override
    {
        capture_end();
        bindings_close();
        if (program.window)
            gl_close(program.window);
        program.window = nullptr;
        step_input_track_loaded = track_loaded;
        settings_test_reset();
        physics_contact_group_destroy();
        physics_close();
    }
    // An event inside step k's window.
    void post(int code, int pressed, int k, double at = 0.5)
    {
        // With k = 2 and at = 0.5 the event falls 2.5/128 s, about 19.5 ms, after start. The ring
        // wants whole seconds and microseconds, and cutting the fraction moves the stamp back by
        // less than a microsecond. Keep at between 0 and 1, clear of both ends, or the event can
        // land in a neighbouring step.
        double t = start + (k + at) * step_seconds;
        double whole = std::floor(t);
        win_post_event(program.window, code, pressed, int(whole), int((t - whole) * 1e6));
    }
    // Presses fall at a quarter of the step and releases at three quarters, so a press and a
    // release posted for the same k are stamped in that order.
    void press(int code, int k) { post(code, 1, k, 0.25); }
    void release(int code, int k) { post(code, 0, k, 0.75); }
    // The deadline is the end of window k. The result is 1 when the race may advance and 0 while
    // the menu holds it.
    int step(int k) { return step_input(start + (k + 1) * step_seconds); }
    // An unknown name fails the test without stopping it, and the key's name is added to the
    // message.
    static int code_of(const char* name)
    {
        int code = 0;
        EXPECT_EQ(input_key_lookup(program.window, &code, name), 1) << name;
        return code;
    }
    static float control(control_index i) { return step_controls()[size_t(i)]; }
    // Works from the controls of the last step and the settings as they are now, so a test can
    // change a setting and call this again without another step. clutch_now is the clutch position
    // before the call; 1 is fully engaged.
    static rider_controls rider(float clutch_now = 1)
    {
        return input_rider_controls(step_controls(), clutch_now, sticky_dab);
    }
};

TEST_F(StepInput, HeldKeysDriveTheirControls)
{
    int x = settings.throttle_key.key_code;
    ASSERT_NE(x, 0);
    EXPECT_EQ(x, code_of("x"));
    // One press event is enough for three steps: the key counts as held until its release arrives.
    press(x, 0);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(step(k), 1);
        EXPECT_EQ(control(control_throttle), 1) << k;
        EXPECT_EQ(rider().throttle, 1) << k;
    }
    release(x, 3);
    step(3);
    EXPECT_EQ(control(control_throttle), 0);

    // A tap shorter than a step ends the step released.
    press(x, 4);
    release(x, 4);
    step(4);
    EXPECT_EQ(control(control_throttle), 0);

    // Two rows on one key both take it.
    settings.front_brake_key.key_code = x;
    // The binding was changed directly in the settings, with no new bindings_resolve, and the next
    // press already reaches both rows.
    press(x, 5);
    step(5);
    EXPECT_EQ(control(control_throttle), 1);
    EXPECT_EQ(control(control_front_brake), 1);
}

TEST_F(StepInput, SteeringFollowsTheReversedSteeringChoice)
{
    int left = settings.left_key.key_code, right = settings.right_key.key_code;
    press(left, 0);
    step(0);
    // The control itself is 1 for left whatever the setting says. The sign is turned later, in the
    // rider controls, which is why the next change of setting shows without a step.
    EXPECT_EQ(control(control_steer), 1);
    EXPECT_EQ(rider().steer, -1); // "Reversed Steering" Yes
    settings.reverse_steering.current = 0;
    EXPECT_EQ(rider().steer, 1);
    // Left is still down, so the two directions cancel to 0.
    press(right, 1);
    step(1);
    EXPECT_EQ(control(control_steer), 0);
    EXPECT_EQ(rider().steer, 0);
}

TEST_F(StepInput, AHeldShiftAsksOnceUntilReleased)
{
    int up = settings.upshift_key.key_code, down = settings.downshift_key.key_code;
    press(up, 0);
    std::vector<int> requests;
    // The request stays at 1 for as long as the key is down, falls to 0 on release and is -1 for a
    // downshift.
    for (int k = 0; k < 5; k++) {
        step(k);
        requests.push_back(rider().shift);
    }
    release(up, 5);
    step(5);
    requests.push_back(rider().shift);
    press(down, 6);
    step(6);
    requests.push_back(rider().shift);
    // The bike shifts on a change of request, so five +1 are one upshift.
    EXPECT_EQ(requests, (std::vector<int>{1, 1, 1, 1, 1, 0, -1}));
}

TEST_F(StepInput, TheClutchLetsGoAtOnceAndEngagesOverAQuarterSecond)
{
    int z = settings.clutch_key.key_code;
    // Each call's clutch result is fed into the next, because the engagement builds on the
    // previous position.
    float clutch = 1;
    press(z, 0);
    step(0);
    clutch = rider(clutch).clutch;
    EXPECT_EQ(clutch, 0);
    release(z, 1);
    int steps = 0;
    // The release is due in step 1, so that step already counts towards the engagement. 32 steps
    // of 1/128 s make the quarter second. The bound of 100 ends the loop if the clutch never gets
    // there.
    for (int k = 1; clutch < 1 && k < 100; k++, steps++) {
        step(k);
        clutch = std::min(rider(clutch).clutch, 1.0f);
    }
    EXPECT_EQ(steps, 32);
}

TEST_F(StepInput, StickySitDabTogglesOnEachPress)
{
    settings.sticky_dab.current = 1;
    int dab = settings.dab_key.key_code;
    EXPECT_EQ(dab, code_of("right ctrl"));
    std::vector<float> got;
    press(dab, 0);
    step(0);
    got.push_back(rider().sit_dab);
    step(1); // held: no second toggle
    got.push_back(rider().sit_dab);
    release(dab, 2);
    step(2);
    got.push_back(rider().sit_dab);
    press(dab, 3);
    step(3);
    got.push_back(rider().sit_dab);
    // The first press turns the dab on, holding and releasing leave it on, and the second press
    // turns it off.
    EXPECT_EQ(got, (std::vector<float>{1, 1, 1, 0}));
}

TEST_F(StepInput, PauseAndSingleSteps)
{
    int pause = settings.pause_key.key_code, dot = settings.step_key.key_code;
    ASSERT_NE(pause, 0);
    // The clock stays at 0 even though the race is running, since step_input moves the race on
    // itself just for single steps.
    press(dot, 0); // running: the step key does nothing
    step(0);
    EXPECT_EQ(race.race_clock, 0);
    press(pause, 1);
    step(1);
    EXPECT_EQ(race.paused, 1);
    // Three presses while paused give three race steps, so the clock reads 3. No release is posted
    // between them: each press event counts by itself.
    for (int k = 2; k < 5; k++) {
        press(dot, k);
        step(k);
    }
    EXPECT_EQ(race.race_clock, 3);
    press(pause, 5);
    step(5);
    EXPECT_EQ(race.paused, 0);

    // Online the pause key does nothing and the pause is cleared.
    net_socket = 3;
    // The pause is set by hand, as if left over from before going online.
    race.paused = 1;
    press(pause, 6);
    step(6);
    EXPECT_EQ(race.paused, 0);
    net_socket = -1;
}

TEST_F(StepInput, TabCyclesTheViewModes)
{
    race.viewed_slot = 1;
    race.slot_kind[1] = slot_robot;
    std::vector<int> modes;
    for (int k = 0; k < 4; k++) {
        // 9 is the Tab character's code, used directly as the key code.
        press(9, k);
        step(k);
        modes.push_back(program.view_mode);
    }
    EXPECT_EQ(modes, (std::vector<int>{3, 4, 0, 3}));

    // With the editor enabled its view comes into the cycle, between the rider view and the chase
    // view.
    editor_enabled = 1;
    program.view_mode = view_rider;
    press(9, 4);
    step(4);
    EXPECT_EQ(program.view_mode, view_editor);
    press(9, 5);
    step(5);
    EXPECT_EQ(program.view_mode, view_chase);
}

TEST_F(StepInput, EscOpensAndClosesTheMenu)
{
    int esc = code_of("esc");
    press(esc, 0);
    EXPECT_EQ(step(0), 0); // the race stands still under the menu
    EXPECT_EQ(menu_mode, menu_page::main);
    press(esc, 1);
    // The menu closes within this step, and the result already reflects that: the race moves again
    // in the same step.
    EXPECT_EQ(step(1), 1);
    EXPECT_EQ(menu_mode, menu_page::none);
    EXPECT_EQ(menu_selection, 0);
}

TEST_F(StepInput, ACaptureTakesTheNextKeyOrIsCancelled)
{
    menu_binding& b = settings.throttle_key;
    capture_binding = &b;
    // While a capture waits, Esc cancels it and goes no further: the menu stays shut and the row
    // keeps its old key.
    press(code_of("esc"), 0);
    step(0);
    EXPECT_EQ(capture_binding, nullptr);
    EXPECT_EQ(menu_mode, menu_page::none);
    EXPECT_STREQ(b.key_name, "x");

    capture_binding = &b;
    // Here k is a key code; the step is the second argument of press.
    int k = code_of("k");
    press(k, 1);
    step(1);
    EXPECT_EQ(capture_binding, nullptr);
    EXPECT_EQ(menu_mode, menu_page::none);
    EXPECT_EQ(b.key_code, k);
    EXPECT_STREQ(b.key_name, input_key_name(program.window, k));
    // A row bound to a key has no axis, so both axis fields must be null after the capture.
    EXPECT_EQ(b.axis, nullptr);
    EXPECT_EQ(b.axis_name, nullptr);

    // The new key drives the throttle from the next press on.
    press(k, 2);
    step(2);
    EXPECT_EQ(control(control_throttle), 1);
}

TEST_F(StepInput, RiderSwitchingFollowsTheRaceOrder)
{
    int next = settings.next_key.key_code, prev = settings.prev_key.key_code;
    // The order is slots 3, 1, 2 with slot 1 viewed. Next goes to 2, the last, and a further next
    // stays there instead of wrapping round. Prev returns to 1.
    race.race_order_count = 3;
    race.race_order[0].slot = 3;
    race.race_order[1].slot = 1;
    race.race_order[2].slot = 2;
    race.viewed_slot = 1;
    race.slot_kind[1] = slot_robot;
    std::vector<int> seen;
    int keys[] = {next, next, prev};
    for (int k = 0; k < 3; k++) {
        press(keys[k], k);
        step(k);
        seen.push_back(race.viewed_slot);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 1}));

    // The player switches only in spy mode.
    race.viewed_slot = 0;
    // The order is now 3, 0, 2 with the player in the middle, so next leads to slot 2 once spy is
    // on.
    race.race_order[1].slot = 0;
    press(next, 3);
    step(3);
    EXPECT_EQ(race.viewed_slot, 0);
    spy = 1;
    press(next, 4);
    step(4);
    EXPECT_EQ(race.viewed_slot, 2);
}

TEST_F(StepInput, TheLeftButtonFlagFollowsItsEvents)
{
    EXPECT_EQ(fixed_keys.cursor_left, key_mouse_left);
    EXPECT_EQ(fixed_keys.esc, code_of("esc"));
    press(key_mouse_left, 0);
    step(0);
    EXPECT_EQ(program.pointer_left_held, 1);
    release(key_mouse_left, 1);
    step(1);
    EXPECT_EQ(program.pointer_left_held, 0);
}

TEST_F(StepInput, TheCloseEventRequestsTheEnd)
{
    // Closing the window arrives as a key event in the same ring, so it too waits for its step.
    press(key_close, 0);
    step(0);
    EXPECT_EQ(quit_requested, 1);
    quit_requested = 0;
}

TEST_F(StepInput, TheFramesLastStepTakesEveryEventLeft)
{
    int x = settings.throttle_key.key_code;
    // The stamp lies 50.25/128 s, about 0.39 s, after start, while step 0 ends at 1/128 s.
    press(x, 50); // far past this step's deadline
    step(0);
    EXPECT_EQ(control(control_throttle), 0);
    // The frame now ends exactly at step 0's deadline, which makes it the frame's last step. The
    // same call then takes the late event as well.
    program.loop_clock.last_frame = start + step_seconds;
    step(0);
    EXPECT_EQ(control(control_throttle), 1);
}

} // namespace

#include "bike/physics/bike.h"
#include "bike/physics/physics_world.h"
#include "track/terrain/terrain.h"

namespace {

// The player's own bike in slot 0, on a flat fixture terrain.
struct StepInputRiding : StepInput {
    terrain ground;
    // Read when the fixture is built, before SetUp replaces the pointer.
    terrain* saved_terrain = current_terrain;
    bike* b = nullptr;

    void SetUp() override
    {
        StepInput::SetUp();  // opens the physics world
        ground = terrain{};
        ground.max_level = 1;
        ground.grid_size = terrain_grid_size(1);
        // n samples in a row have n - 1 gaps, so the gaps together span the 1024 of field_size.
        ground.spacing = 1024.0f / float(ground.grid_size - 1);
        ground.field_size = 1024;
        ground.tile_size = 2 * ground.spacing;
        ground.heights.assign(size_t(ground.grid_size) * size_t(ground.grid_size), 0.0f);
        current_terrain = &ground;
        b = bike_create("crf250(2009)", 0, "1", nullptr, nullptr, nullptr, nullptr);
        // Slot 0 is both the local player's and the viewed slot, so the steps now drive this bike.
        bikes[0] = b;
    }
    // The bike leaves its slot before it is destroyed, and goes before the base TearDown closes
    // the physics it was created in.
    void TearDown() override
    {
        bikes[0] = nullptr;
        if (b)
            bike_destroy(b);
        current_terrain = saved_terrain;
        StepInput::TearDown();
    }
};

TEST_F(StepInputRiding, TheKeysReachThePlayersBike)
{
    int x = settings.throttle_key.key_code, left = settings.left_key.key_code;
    press(x, 0);
    press(left, 0);
    for (int k = 0; k < 3; k++) {
        step(k);
        EXPECT_EQ(bike_get_throttle(b), 1) << k;
        // Left gives -1 because the steering is reversed by default.
        EXPECT_EQ(b->steer, -1) << k;
    }
    release(x, 3);
    step(3);
    EXPECT_EQ(bike_get_throttle(b), 0);

    // A watched robot's bike is never driven.
    race.viewed_slot = 1;
    // The same bike sits in slots 0 and 1, so a throttle sent through either slot would show up
    // here.
    bikes[1] = b;
    race.slot_kind[1] = slot_robot;
    press(x, 4);
    step(4);
    EXPECT_EQ(bike_get_throttle(b), 0);
    // Removes the second pointer, which TearDown does not clear, before the bike is destroyed.
    bikes[1] = nullptr;
}

TEST_F(StepInputRiding, AHeldShiftChangesOneGear)
{
    int up = settings.upshift_key.key_code;
    int gear = bike_get_gear(b);
    press(up, 0);
    for (int k = 0; k < 5; k++)
        step(k);
    EXPECT_EQ(bike_get_gear(b), gear + 1);
    release(up, 5);
    step(5);
    // The release in step 5 brought the request back to 0, so this press is a new change and
    // shifts again.
    press(up, 6);
    step(6);
    EXPECT_EQ(bike_get_gear(b), gear + 2);
}

TEST_F(StepInputRiding, TheClutchKeyLetsGoAtOnceAndTakesUpOverThirtyTwoSteps)
{
    int z = settings.clutch_key.key_code;
    press(z, 0);
    step(0);
    EXPECT_EQ(bike_get_clutch(b), 0);
    release(z, 1);
    int k = 1;
    // The bike keeps the clutch position between steps here. k starts at 1 and ends one past the
    // last step, hence k - 1.
    while (bike_get_clutch(b) < 1 && k < 100)
        step(k++);
    EXPECT_EQ(k - 1, 32);
}

TEST_F(StepInputRiding, StickySitDab)
{
    settings.sticky_dab.current = 1;
    int dab = settings.dab_key.key_code;
    std::vector<float> got;
    press(dab, 0);
    step(0);
    got.push_back(b->dab);
    release(dab, 1);
    step(1);
    got.push_back(b->dab);
    press(dab, 2);
    step(2);
    got.push_back(b->dab);
    EXPECT_EQ(got, (std::vector<float>{1, 1, 0}));
}

} // namespace

#include "track/editor/editor.h"

namespace {

// The editor over a small flat field, as the step input sees it.
struct StepInputEditor : StepInput {
    terrain field;
    void SetUp() override
    {
        StepInput::SetUp();
        field.max_level = 6;
        field.grid_size = terrain_grid_size(6);
        field.spacing = 4;
        field.field_size = 512;
        field.heights.assign(size_t(field.grid_size) * size_t(field.grid_size), 0);
        // Three shading values for each height sample.
        field.shading.assign(field.heights.size() * 3, 100);
        editor_init(nullptr, &field);
        editor_set_mode(editor_mode::timing_gate);  // a press needs no ground work
        editor_set_window(640, 512, 400, 300);
        // Comes after the base SetUp, which switches the editor off and selects the rider view.
        editor_enabled = 1;
        program.view_mode = view_editor;
    }
    void TearDown() override
    {
        // The editor was given a pointer to field, so it shuts down while the fixture still owns
        // that terrain.
        editor_shutdown();
        StepInput::TearDown();
    }
};

// A menu or Tab takes the input with the edit and pan buttons down; their
// releases never reach the editor, which lets go of both at once.
TEST_F(StepInputEditor, LostInputLetsGoOfTheButtons)
{
    int edit = code_of("cursor-left"), pan = code_of("cursor-right");
    press(edit, 0);
    press(pan, 0);
    step(0);
    ASSERT_EQ(editor.button_held, 1);
    ASSERT_EQ(editor.panning, 1);
    press(code_of("esc"), 1);
    step(1);
    EXPECT_EQ(menu_mode, menu_page::main);
    EXPECT_EQ(editor.button_held, 0);
    EXPECT_EQ(editor.panning, 0);

    // Closes the menu, so that the editor gets the input again. The edit button is then pressed
    // anew without its earlier release ever having been posted.
    press(code_of("esc"), 2);
    step(2);
    press(edit, 3);
    step(3);
    ASSERT_EQ(editor.button_held, 1);
    press(9, 4);
    step(4);
    EXPECT_EQ(program.view_mode, view_chase);
    EXPECT_EQ(editor.button_held, 0);
}

} // namespace
