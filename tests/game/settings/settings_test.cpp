/*
 * Checks the settings table as a bare reset leaves it, together with the key list that ties each
 * saved name to its record. A key holds a variant of pointers into the live settings, so the tests
 * walk the list once and branch on the kind of record. The fixture resets the table before and
 * after each test, because the tests change the shared records directly. Start-up's own steps are
 * not run here, so lists that depend on the installed data are left out of the range checks.
 */
#include "game/settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

struct SettingsTest : testing::Test {
    void SetUp() override { settings_test_reset(); }
    void TearDown() override { settings_test_reset(); }
};

// Choices whose lists start-up builds from the machine or the data.
bool filled_at_start_up(const menu_choice* c)
{
    // Records are told apart by address, so the argument must point into the live table; a copy of
    // a choice would not be recognised.
    const settings_table& s = settings;
    return c == &s.wheel_texture || c == &s.bike_texture || c == &s.head_texture ||
           c == &s.rider_texture;
}

TEST_F(SettingsTest, EveryKeyIsUniqueAndFindsItsRecord)
{
    std::set<std::string> seen;
    for (const settings_key& k : settings_keys()) {
        // insert reports false for a name that is already in the set, which is how a duplicate key
        // shows.
        EXPECT_TRUE(seen.insert(k.key).second) << k.key;
        // The lookup must return the very row of the list, so addresses are compared and not
        // contents.
        EXPECT_EQ(settings_lookup(k.key), &k) << k.key;
    }
    // Integers, single records, gates and remembered servers: 157 in all, the number of lines in a
    // saved file.
    EXPECT_EQ(seen.size(), 7u + 94u + 40u + 16u);

    const settings_key* first_gate = settings_lookup("slot00");
    const settings_key* last_gate = settings_lookup("slot39");
    // Stops the test before a null result would be followed below.
    ASSERT_TRUE(first_gate && last_gate);
    // std::get throws if the key refers to another kind of record, so these lines check the kind
    // as well as the address.
    EXPECT_EQ(std::get<menu_choice*>(first_gate->ref), &settings.slot[0]);
    EXPECT_EQ(std::get<menu_choice*>(last_gate->ref), &settings.slot[39]);
    EXPECT_EQ(std::get<int*>(settings_lookup("xres")->ref), &xres);
    EXPECT_EQ(std::get<menu_text_field*>(settings_lookup("name")->ref), &settings.name);

    // The track is not saved; keys are exact and case-sensitive.
    for (const char* unknown : {"track", "Track", "Laps", "laps ", "slot40", "slot1",
                                "ground_texture_distance", ""})
        EXPECT_EQ(settings_lookup(unknown), nullptr) << unknown;
}

TEST_F(SettingsTest, DefaultsKeepEveryRecordsInvariant)
{
    for (const settings_key& k : settings_keys()) {
        if (auto* s = std::get_if<menu_slider*>(&k.ref)) {
            EXPECT_LE((*s)->min, (*s)->value) << k.key;
            EXPECT_LE((*s)->value, (*s)->max) << k.key;
            EXPECT_GT((*s)->step, 0) << k.key;
        } else if (auto* c = std::get_if<menu_choice*>(&k.ref)) {
            // The excepted lists may still be empty, and then no index could be within them.
            if (!filled_at_start_up(*c)) {
                EXPECT_GT((*c)->option_count, 0) << k.key;
                EXPECT_GE((*c)->current, 0) << k.key;
                EXPECT_LT((*c)->current, (*c)->option_count) << k.key;
            }
        } else if (auto* t = std::get_if<menu_text_field*>(&k.ref)) {
            // The length must be below the capacity, not equal to it, to leave room for the
            // terminating zero.
            EXPECT_LT((*t)->max_length, menu_text_capacity) << k.key;
            EXPECT_LE(int(strlen((*t)->text.data())), (*t)->max_length) << k.key;
        } else if (auto* b = std::get_if<menu_binding*>(&k.ref)) {
            // A default binding is a key with no axis and the full range from 0 to 1, the same
            // state that parsing a key name leaves behind.
            ASSERT_NE((*b)->key_name, nullptr) << k.key;
            EXPECT_EQ((*b)->axis_name, nullptr) << k.key;
            EXPECT_EQ((*b)->key_code, 0) << k.key;
            EXPECT_EQ((*b)->axis_min, 0.0f);
            EXPECT_EQ((*b)->axis_max, 1.0f);
        }
    }
}

// These are the same twelve numbers as the row for 100 in the stability test, so applying the
// preset at start-up leaves the defaults unchanged. Change the two together.
TEST_F(SettingsTest, HandlingSlidersStartAtTheFullStabilityPreset)
{
    const settings_table& s = settings;
    EXPECT_EQ(s.stability.value, 100);
    EXPECT_EQ(s.leveling.value, 20);
    EXPECT_EQ(s.roll_damping.value, 80);
    EXPECT_EQ(s.roll_limit_angle.value, 35);
    EXPECT_EQ(s.roll_limit_factor.value, 32);
    EXPECT_EQ(s.steering_damping.value, 45);
    EXPECT_EQ(s.steering_strength.value, 75);
    EXPECT_EQ(s.direct_steering.value, 0);
    EXPECT_EQ(s.max_steering_force.value, 400);
    EXPECT_EQ(s.slow_damping_speed.value, 40);
    EXPECT_EQ(s.slow_damping_factor.value, 2);
    EXPECT_EQ(s.land_damping_falloff.value, 0.25);
    EXPECT_EQ(s.land_damping_factor.value, 2);
}

TEST_F(SettingsTest, GatesPutThePlayerInGateTwentyBetweenFiveRobots)
{
    EXPECT_STREQ(settings.slot[0].label, "Gate 1");
    EXPECT_STREQ(settings.slot[9].label, "Gate 10");
    EXPECT_STREQ(settings.slot[39].label, "Gate 40");
    std::string kinds;
    // Each gate's choice becomes one digit, 0 for Empty, 1 for Human and 2 for Robot, which works
    // because there are only five options.
    for (const menu_choice& gate : settings.slot) {
        ASSERT_EQ(gate.option_count, 5);
        kinds += char('0' + gate.current);
    }
    // 17 empty gates, six taken ones and 17 more empty ones make 40. The 1 is at index 19, which
    // is Gate 20, since labels count from 1 and slots from 0.
    EXPECT_EQ(kinds, std::string(17, '0') + "221222" + std::string(17, '0'));
    EXPECT_STREQ(settings_choice_text(settings.slot[19]), "Human");
    EXPECT_STREQ(settings_choice_text(settings.slot[17]), "Robot");
    EXPECT_STREQ(settings_choice_text(settings.slot[0]), "Empty");
}

TEST_F(SettingsTest, ChoiceAndTextDefaults)
{
    const settings_table& s = settings;
    struct row {
        // A reference, so the row reads the choice in the live table and not a copy.
        const menu_choice& choice;
        const char* text;
    } rows[] = {
        {s.skill, "Novice"},
        {s.record, "No"},
        {s.time_trial_abort, "Yes"},
        {s.video_mode, "Default Fullscreen"},
        {s.bike, "crf250(2009)"},
        {s.playback_mode, "Playback Only"},
        {s.lens_flare, "Yes"},
        {s.ground_texture_dim, "128x128"},
        {s.stop_wheelies, "No"},
        {s.rear_brake, "Normal"},
        {s.front_brake, "Antilock"},
        {s.arcade, "Yes"},
    };
    for (const row& r : rows)
        EXPECT_STREQ(settings_choice_text(r.choice), r.text) << r.choice.label;
    EXPECT_EQ(s.video_mode.option_count, 2);
    EXPECT_STREQ(s.video_mode.options[1], "Windowed");
    EXPECT_EQ(s.track.option_count, 0);

    EXPECT_STREQ(s.name.text.data(), "Joe Motocross");
    EXPECT_EQ(s.name.max_length, 63);
    EXPECT_EQ(s.name.insert, 1);
    EXPECT_STREQ(s.number.text.data(), "999");
    // The default "999" already fills this field.
    EXPECT_EQ(s.number.max_length, 3);
    EXPECT_EQ(s.number.insert, 0);
    EXPECT_EQ(s.server_name.max_length, 127);
    EXPECT_STREQ(s.rewind_key.key_name, "\\");
    EXPECT_STREQ(s.dab_key.key_name, "right ctrl");

    EXPECT_EQ(xres, 640);
    EXPECT_EQ(yres, 480);
    EXPECT_EQ(draw_ping, 1);
    EXPECT_EQ(billboard_optimize_lookahead, 8);
    EXPECT_EQ(server_name_history[15][0], '\0');
}

TEST_F(SettingsTest, StartUpListsReplaceTheOptions)
{
    static const char* const modes[] = {"Default Fullscreen", "Windowed", "1024x768"};
    // Moved off the first entry so that the return to 0 after the new list is set can be seen.
    settings.video_mode.current = 1;
    settings_set_options(&settings.video_mode, modes);
    EXPECT_EQ(settings.video_mode.option_count, 3);
    EXPECT_EQ(settings.video_mode.current, 0);
    settings.video_mode.current = 2;
    EXPECT_STREQ(settings_choice_text(settings.video_mode), "1024x768");

    // With an empty list there is no entry to read, so the text must come back as an empty string
    // and not as null.
    settings_set_options(&settings.bike_texture, {});
    EXPECT_STREQ(settings_choice_text(settings.bike_texture), "");
}

TEST_F(SettingsTest, BikeNamesAndSkinPrefixes)
{
    // Four bare names stand for their 2008 models. Any other name, even one that differs only in
    // case, comes back unchanged.
    EXPECT_STREQ(settings_bike_alias("kx250f"), "kx250f(2008)");
    EXPECT_STREQ(settings_bike_alias("crf250"), "crf250(2008)");
    EXPECT_STREQ(settings_bike_alias("rmz250"), "rmz250(2008)");
    EXPECT_STREQ(settings_bike_alias("yz250f"), "yz250f(2008)");
    EXPECT_STREQ(settings_bike_alias("cr125"), "cr125");
    EXPECT_STREQ(settings_bike_alias("KX250F"), "KX250F");

    // Each option's prefix is its model name up to the year, then "-".
    ASSERT_EQ(settings.bike.option_count, bike_model_count);
    // The two arrays are matched by index, so a bike added to one needs its place in the other.
    // "kx250f(2008)" is cut at the bracket to give "kx250f-", the start of a name like
    // "kx250f-red.png"; a name without a bracket would be taken whole.
    for (int i = 0; i < bike_model_count; i++) {
        std::string option = settings.bike.options[i];
        EXPECT_EQ(option.substr(0, option.find('(')) + "-", bike_skin_prefixes[size_t(i)]);
    }
}

} // namespace
