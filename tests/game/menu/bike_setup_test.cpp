// The Bike Setup pages in the running game: what reaches the local
// player's bike, the bike and graphics rows, the text fields and the
// Stability slider under the pointer.
#include "setup_harness.h"

#include "bike/pending/bike.h"
#include "bike/physics/roost.h"
#include "game/menu/menu.h"
#include "game/menu/pages.h"
#include "game/menu/setup_pages.h"
#include "game/net/client.h"
#include "game/race/race_state.h"
#include "game/settings/settings.h"
#include "game/shell.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the pages asked of a bike, in order.
struct bike_call {
    std::string what;
    bike* b;
    double value; // the argument; for "apply" unused
    // A full copy, so a check can tell whether a setting had already changed when the bike was
    // called.
    settings_table seen; // the settings at the call
};
// Kept at namespace scope because the recorder's lambdas capture nothing.
std::vector<bike_call> calls;

void note(const char* what, bike* b, double v)
{
    calls.push_back({what, b, v, settings});
}

// Starts from the default setters and replaces those the tests watch. A replaced setter notes its
// call and does not pass it on, so the bike itself stays as it was.
menu_bike_setters recorder()
{
    menu_bike_setters r = menu_bike_calls_default;
    r.apply_setup = [](bike* b) { note("apply", b, 0); };
    r.arcade_physics = [](bike* b, int v) { note("arcade_physics", b, v); };
    r.front_brake_option = [](bike* b, int v) { note("front_brake_option", b, v); };
    r.rear_brake_option = [](bike* b, int v) { note("rear_brake_option", b, v); };
    r.stop_wheelies = [](bike* b, int v) { note("stop_wheelies", b, v); };
    r.auto_shift = [](bike* b, int v) { note("auto_shift", b, v); };
    r.dab_when_stopped = [](bike* b, int v) { note("dab_when_stopped", b, v); };
    r.leveling = [](bike* b, float x) { note("leveling", b, x); };
    r.roll_limit_angle = [](bike* b, float x) { note("roll_limit_angle", b, x); };
    return r;
}

class bike_setup : public setup_harness {
public:
    // The default setters return before the harness shuts down, so neither its teardown nor the
    // next test goes through the recorder.
    void TearDown() override
    {
        menu_bike_calls = menu_bike_calls_default;
        setup_harness::TearDown();
    }
    // A New Race with the default lineup, the player viewed.
    void start_race()
    {
        open_main_row(0);
        key("down");
        enter();
        ASSERT_EQ(menu_mode, menu_page::none);
        ASSERT_GE(race.viewed_slot, 0);
        ASSERT_NE(bikes[race.viewed_slot], nullptr);
        ASSERT_EQ(race.slot_kind[race.viewed_slot], slot_local_player);
    }
    // Posts the whole list and then runs one turn, so the calls recorded afterwards are the
    // outcome of these keys.
    void keys(const std::vector<const char*>& names)
    {
        for (const char* k : names)
            key(k);
        turn();
    }
    // The keys of the table on their rows; each check sees the calls made.
    void run_table(bike* local)
    {
        calls.clear();
        menu_bike_calls = recorder();
        // True when exactly one call was made, so the caller may look at calls[0]. Without a local
        // bike it checks that nothing was called and returns false, which skips the value checks.
        auto only = [&](const char* what) {
            if (!local) {
                EXPECT_TRUE(calls.empty()) << what;
                return false;
            }
            EXPECT_EQ(calls.size(), 1u) << what;
            if (calls.size() != 1)
                return false;
            EXPECT_EQ(calls[0].what, what);
            EXPECT_EQ(calls[0].b, local);
            return true;
        };
        open_main_row(bike_setup_row);
        downs(12);
        turn();
        // Drops whatever the walk to the row recorded, leaving just the calls of the key under
        // test.
        calls.clear();
        keys({"right"}); // "Braking Torque (Front)"
        EXPECT_EQ(settings.brake_torque.value, 260);
        if (only("apply")) {
            // The copy already holds 260, so the setting is stored before the bike is told to
            // apply it.
            EXPECT_EQ(calls[0].seen.brake_torque.value, 260);
        }

        downs(6); // "Stop Wheelies"
        turn();
        calls.clear();
        keys({"right"});
        EXPECT_EQ(settings_choice_text(settings.stop_wheelies), std::string("Yes"));
        if (only("stop_wheelies")) {
            // The number sent is not the position in the list: "Yes" sends 3, and the choice after
            // it, "Front Only", sends 2.
            EXPECT_EQ(calls[0].value, 3);
        }
        calls.clear();
        keys({"right"});
        EXPECT_EQ(settings_choice_text(settings.stop_wheelies), std::string("Front Only"));
        if (only("stop_wheelies")) {
            EXPECT_EQ(calls[0].value, 2);
        }

        for (int i = 0; i < 3; ++i)
            key("up"); // "Arcade Physics"
        turn();
        calls.clear();
        keys({"right"});
        EXPECT_EQ(settings_choice_text(settings.arcade), std::string("No"));
        if (only("arcade_physics")) {
            EXPECT_EQ(calls[0].value, 0);
        }

        downs(6); // "Sticky Sit/Dab"
        turn();
        calls.clear();
        keys({"right"});
        EXPECT_EQ(settings_choice_text(settings.sticky_dab), std::string("Yes"));
        // This choice is used by the step input and not by the bike, so no setter is called even
        // with a local bike.
        EXPECT_TRUE(calls.empty());

        for (int i = 0; i < 11; ++i)
            key("up"); // "Stability"
        turn();
        // The walk adds up from row 0: 12 + 6 - 3 + 6 - 11 = 10.
        ASSERT_EQ(menu_selection, 10);
        calls.clear();
        // Each key takes one off, from the default 100 down to 50. The roll and damping settings
        // checked below are derived from the slider and move with it.
        for (int i = 0; i < 50; ++i)
            key("left");
        turn();
        EXPECT_EQ(settings.stability.value, 50);
        EXPECT_EQ(settings.roll_damping.value, 65);
        EXPECT_EQ(settings.roll_limit_factor.value, 21);
        EXPECT_EQ(settings.slow_damping_factor.value, 1.75);
        EXPECT_EQ(settings.roll_limit_angle.value, 42.5);
        if (local) {
            // One apply per key, 50 in all, rather than a single one when the keys stop.
            ASSERT_EQ(calls.size(), 50u);
            for (const bike_call& c : calls)
                EXPECT_EQ(c.what, "apply");
            // The last call must see the derived values too, so they are worked out before the
            // bike is called.
            const settings_table& seen = calls.back().seen;
            EXPECT_EQ(seen.stability.value, 50);
            EXPECT_EQ(seen.roll_damping.value, 65);
            EXPECT_EQ(seen.roll_limit_angle.value, 42.5);
        } else {
            EXPECT_TRUE(calls.empty());
        }

        open_bike_setup_row(2); // Advanced Stability Setup
        downs(3); // "Roll Limit Angle"
        turn();
        calls.clear();
        keys({"right"});
        EXPECT_EQ(settings.roll_limit_angle.value, 43.5);
        // The setting is in degrees but the bike gets radians: 43.5 * pi / 180 is about 0.759.
        if (only("roll_limit_angle")) {
            EXPECT_FLOAT_EQ(float(calls[0].value), float(43.5 * 0.017453292519943295));
        }
        // The link runs one way: moving an advanced row leaves the Stability slider where it was.
        EXPECT_EQ(settings.stability.value, 50);

        open_bike_setup_row(1); // Suspension and Gearing
        downs(10); // "Countershaft Sprocket"
        turn();
        calls.clear();
        keys({"right"});
        EXPECT_EQ(settings.front_sprocket_adjustment.value, 1);
        // The sprocket has no setter of its own here; it reaches the bike through the general
        // apply.
        if (only("apply")) {
            EXPECT_EQ(calls[0].seen.front_sprocket_adjustment.value, 1);
        }

        open_main_row(graphics_row);
        downs(11); // "Roost Density"
        turn();
        keys({"right"});
        EXPECT_EQ(settings.roost_density.value, 260);
        // The roost density goes to a global and not to a bike, so it must change in the runs
        // without a local bike as well.
        EXPECT_EQ(roost_frequency, 260);
    }
};

TEST_F(bike_setup, ChangesReachTheLocalPlayersBikeAtOnce)
{
    start_setup();
    start_race();
    run_table(bikes[race.viewed_slot]);
}

TEST_F(bike_setup, WatchingARobotChangesTheSettingsOnly)
{
    start_setup();
    start_race();
    int robot = -1;
    // The condition on robot ends the search at the first robot found.
    for (int i = 0; i < max_riders && robot < 0; ++i)
        if (bikes[i] && race.slot_kind[i] == slot_robot)
            robot = i;
    ASSERT_GE(robot, 0);
    // The player's own bike is still in the race, yet it gets no calls either while another slot
    // is viewed.
    race.viewed_slot = robot;
    run_table(nullptr);
}

TEST_F(bike_setup, WithoutARaceTheSettingsOnlyChange)
{
    start_setup();
    // Confirms the starting point: no race, so every slot is empty.
    for (bike* b : bikes)
        ASSERT_EQ(b, nullptr);
    run_table(nullptr);
}

TEST_F(bike_setup, RollLimitAngleInRadians)
{
    start_setup();
    start_race();
    menu_bike_calls = recorder();
    open_bike_setup_row(2);
    downs(3);
    turn();
    calls.clear();
    keys({"right"});
    EXPECT_EQ(settings.roll_limit_angle.value, 36);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "roll_limit_angle");
    // 36 * pi / 180 = 0.62831853. The setter takes a float, whose steps near this value are about
    // 6e-8, so the tolerance leaves room for rounding.
    EXPECT_NEAR(calls[0].value, 0.62831853, 1e-7);
}

TEST_F(bike_setup, SuspensionNotesForTheChosenBike)
{
    start_setup();
    open_bike_setup_row(1);
    downs(10);
    turn();
    // Moves the countershaft adjustment to 1, which the first note shows as 14 teeth. The rear
    // sprocket is left alone.
    key("right");
    turn();
    char note[64];
    ASSERT_TRUE(menu_suspension_note(&settings.front_sprocket_adjustment, note, sizeof note));
    EXPECT_STREQ(note, "14.00 teeth");
    ASSERT_TRUE(menu_suspension_note(&settings.rear_sprocket_adjustment, note, sizeof note));
    EXPECT_STREQ(note, "51.00 teeth");
    // Fork compression has no note, which the function reports by returning false.
    EXPECT_FALSE(menu_suspension_note(&settings.fork_compression_adjustment, note, sizeof note));
    ASSERT_TRUE(menu_suspension_note(&settings.fork_spring_rate_adjustment, note, sizeof note));
    // Just the unit is checked, not the figure in front of it.
    EXPECT_NE(strstr(note, " kg/mm"), nullptr);

    // A model the table does not know shows the sliders alone.
    static const char* const unknown[] = {"xr650"};
    settings_set_options(&settings.bike, unknown);
    EXPECT_FALSE(menu_suspension_note(&settings.front_sprocket_adjustment, note, sizeof note));
    // Runs the page with the unknown model in place; it must stay open without its notes.
    turn();
    EXPECT_EQ(menu_mode, menu_page::suspension);
}

TEST_F(bike_setup, BikeRebuildsItsGraphicsAndRidingGearIsChosenFromTheList)
{
    start_setup();
    open_main_row(bike_setup_row);
    downs(3);
    turn();
    net_rider_info_changed = 0;
    // Set away from the default, so that the return to 0 after the change of bike can be seen.
    settings.bike_texture.current = 1;
    key("right");
    turn();
    EXPECT_STREQ(settings_choice_text(settings.bike), "kx250f(2009)");
    std::vector<std::string> graphics(settings.bike_texture.options,
                                      settings.bike_texture.options +
                                          settings.bike_texture.option_count);
    EXPECT_EQ(graphics, (std::vector<std::string>{"default", "alt1", "alt2"}));
    EXPECT_EQ(settings.bike_texture.current, 0);
    EXPECT_EQ(net_rider_info_changed, 1);

    downs(3); // "Riding Gear"
    turn();
    net_rider_info_changed = 0;
    enter();
    ASSERT_EQ(menu_mode, menu_page::list);
    EXPECT_EQ(menu_chooser_source(), &settings.rider_texture);
    EXPECT_STREQ(menu_chooser_title(), "Choose Riding Gear");
    // The flag is already set when the list opens, before an entry has been chosen.
    EXPECT_EQ(net_rider_info_changed, 1);
    std::vector<std::string> gear(settings.rider_texture.options,
                                  settings.rider_texture.options +
                                      settings.rider_texture.option_count);
    EXPECT_EQ(gear, (std::vector<std::string>{"default", "alt1", "alt2", "alt3"}));
    downs(4); // the third entry
    enter();
    EXPECT_EQ(menu_mode, menu_page::bike_setup);
    // Choosing an entry returns to the page at its top row, not at the row the list was opened
    // from.
    EXPECT_EQ(menu_selection, 0);
    EXPECT_STREQ(settings_choice_text(settings.rider_texture), "alt2");

    // Follows the choice through to the race: the new bike must carry the body skin named after
    // "alt2".
    start_race();
    const char* body = bike_get_body_skin_name(bikes[race.viewed_slot]);
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body, "@rider_body-alt2.png");
}

TEST_F(bike_setup, TextFieldsTakeTypedCharacters)
{
    start_setup();
    open_main_row(bike_setup_row);
    downs(5); // "Number", overwrite mode
    turn();
    net_rider_info_changed = 0;
    post('7', 1);
    turn();
    // Overwrite mode replaces the first digit and keeps the two behind it.
    EXPECT_STREQ(settings.number.text.data(), "799");
    EXPECT_EQ(net_rider_info_changed, 1);
    key("left");
    // Left put the cursor back on the first digit. The field holds three characters, so 1, 2 and 3
    // replace the old text and the 4 is dropped.
    for (int c : {'1', '2', '3', '4'})
        post(c, 1);
    turn();
    EXPECT_STREQ(settings.number.text.data(), "123");

    key("up"); // "Name", insert mode
    turn();
    post('X', 1);
    turn();
    EXPECT_STREQ(settings.name.text.data(), "XJoe Motocross");
    // In a text field the star is an ordinary character. On the Stability row further down the
    // same key opens the stability page.
    post('*', 1);
    turn();
    EXPECT_STREQ(settings.name.text.data(), "X*Joe Motocross");
    EXPECT_EQ(menu_mode, menu_page::bike_setup);

    downs(6); // "Stability"
    turn();
    ASSERT_EQ(menu_selection, 10);
    post('*', 1);
    turn();
    EXPECT_EQ(menu_mode, menu_page::stability);
    EXPECT_EQ(menu_selection, 0);
    // Opening the page must not move the slider.
    EXPECT_EQ(settings.stability.value, 100);
}

TEST_F(bike_setup, ANumberReadFromTheSettingsFileEditsCleanly)
{
    // The file must be written before the game starts, since the settings are read from it then.
    write_config("number=7\n");
    start_setup();
    EXPECT_STREQ(settings.number.text.data(), "7");
    // The rest of the buffer must be zero, or typing after the 7 would bring old characters back
    // into view.
    for (size_t i = 1; i < settings.number.text.size(); ++i)
        ASSERT_EQ(settings.number.text[i], 0) << i;
    open_main_row(bike_setup_row);
    downs(5);
    turn();
    // Moves the cursor behind the 7, so the 8 is added instead of replacing it.
    key("right");
    post('8', 1);
    turn();
    EXPECT_STREQ(settings.number.text.data(), "78");
    // Shutting down writes the settings, which shows that the edited text also reaches the file.
    EXPECT_EQ(setup_harness::config_line(shut_down_config(), "number"), "number=78");
}

TEST_F(bike_setup, StabilityUnderThePointer)
{
    start_setup();
    open_main_row(bike_setup_row);
    turn();
    // A reference, so the checks below see the slider's current value after each turn.
    const menu_slider& st = settings.stability;
    EXPECT_EQ(st.rect.x0, 4);
    EXPECT_EQ(st.rect.y0, 219);
    EXPECT_EQ(st.rect.x1, 634);
    EXPECT_EQ(st.rect.y1, 234);
    EXPECT_EQ(st.bar_x0, 321);
    EXPECT_EQ(st.bar_x1, 634);

    struct click_case {
        int x;
        double stability, roll_damping;
    };
    const click_case clicks[] = {
        {478, 50, 65},
        {310, 0, 40},
        {305, 0, 40}, // beyond the bar's margin: nothing
        {478, 50, 65},
    };
    for (const click_case& c : clicks) {
        SCOPED_TRACE(c.x);
        // 226 lies between the row's top at 219 and its bottom at 234.
        click(c.x, 226);
        turn();
        EXPECT_EQ(menu_selection, 10);
        EXPECT_EQ(st.value, c.stability);
        EXPECT_EQ(settings.roll_damping.value, c.roll_damping);
    }

    // Takes the pointer off the slider before the keyboard is used again.
    park_pointer();
    open_bike_setup_row(2);
    downs(1); // "Leveling"
    key("right");
    turn();
    EXPECT_EQ(settings.leveling.value, 21);
    // Leveling is another advanced row that leaves the slider at its last value.
    EXPECT_EQ(st.value, 50);
}

}  // namespace
