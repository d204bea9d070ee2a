// Every row of the set-up pages steps its record and back with "right"
// and "left", and what a row changed is in the settings file after
// shut-down.
#include "setup_harness.h"

#include "game/menu/menu.h"
#include "game/settings/settings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One row and the record it steps. Exactly one of the two pointers is set, and right_left picks
// its branch by whether slider is null.
struct row_case {
    int row;
    menu_slider* slider;
    menu_choice* choice;
};

row_case slider_row(int row, menu_slider& s)
{
    return {row, &s, nullptr};
}
row_case choice_row(int row, menu_choice& c)
{
    return {row, nullptr, &c};
}

// Finds the settings key by address, so the record has to be the very object the key table points
// to, not a copy. The table holds pointers of several types, hence the visit and the comparison as
// void pointers. A record without a key gives "", which the test rejects before looking up its
// line.
std::string config_key(const void* record)
{
    for (const settings_key& k : settings_keys()) {
        bool same = std::visit([&](auto* p) { return static_cast<const void*>(p) == record; },
                               k.ref);
        if (same)
            return k.key;
    }
    return "";
}

// The file is compared as text, so the value needs the same six decimals: 0.5 becomes "0.500000".
std::string slider_text(double v)
{
    char text[64];
    snprintf(text, sizeof text, "%f", v);
    return text;
}

// The line each record's last change leaves in the settings file.
struct expected_line {
    std::string key, value;
};

class setup_rows : public setup_harness {
public:
    // Filled by right_left in the order walked, one entry a row, and checked once the game has
    // shut down.
    std::vector<expected_line> expected;

    // Moves by the distance from the current selection, so from row 3 to row 6 it presses "down"
    // three times. A row above the selection gives a negative count, which presses nothing and
    // fails the assertion.
    void select(int row)
    {
        downs(row - menu_selection);
        turn();
        ASSERT_EQ(menu_selection, row);
    }
    void right_left(const row_case& c)
    {
        SCOPED_TRACE(c.row);
        select(c.row);
        if (c.slider) {
            menu_slider& s = *c.slider;
            double was = s.value;
            // Rounded to float before the limit is applied, because the comparison below is exact.
            double up = std::min(float(was + s.step), float(s.max));
            key("right");
            turn();
            EXPECT_EQ(s.value, up) << s.label;
            key("left");
            turn();
            // Counted from up, not from was: a slider that starts at its maximum of 10 with step 1
            // stays at 10 on "right" and then goes to 9.
            EXPECT_EQ(s.value, std::max(float(up - s.step), float(s.min))) << s.label;
            // Then a change that stays: down unless at the bottom.
            bool down = float(s.value) > float(s.min);
            // At the bottom the lasting change has to go up, or the key would change nothing. The
            // clamp covers a last step shorter than a full one: 0.3 with step 1 and minimum 0 ends
            // at 0.
            double to = std::clamp(float(down ? s.value - s.step : s.value + s.step),
                                   float(s.min), float(s.max));
            key(down ? "left" : "right");
            turn();
            EXPECT_EQ(s.value, to) << s.label;
            expected.push_back({config_key(&s), slider_text(s.value)});
        } else {
            menu_choice& ch = *c.choice;
            // With three options and a start at 0, the keys below give 1, 0, 2, 0 and finally 1.
            int was = ch.current, n = ch.option_count;
            key("right");
            turn();
            EXPECT_EQ(ch.current, (was + 1) % n) << ch.label;
            key("left");
            turn();
            EXPECT_EQ(ch.current, was) << ch.label;
            // Only from option 0 does a single "left" cross the end of the list; the "right" after
            // it returns to 0, so the lasting change starts from the same option either way.
            if (was == 0) {
                key("left");
                turn();
                EXPECT_EQ(ch.current, n - 1) << ch.label << " wraps back";
                key("right");
                turn();
                EXPECT_EQ(ch.current, 0) << ch.label << " wraps on";
            }
            key("right"); // a change that stays
            turn();
            EXPECT_EQ(ch.current, (was + 1) % n) << ch.label;
            expected.push_back({config_key(&ch), settings_choice_text(ch)});
        }
    }
    // The rows have to be listed from top to bottom, since select only moves down.
    void walk(const std::vector<row_case>& rows)
    {
        for (const row_case& c : rows)
            right_left(c);
    }
};

TEST_F(setup_rows, RightThenLeftStepsAndBackAndTheSettingsFileKeepsIt)
{
    start_setup();
    settings_table& s = settings;

    open_main_row(bike_setup_row);
    // Rows 1 and 2 open the sub-pages walked further down, so they are left out here.
    walk({choice_row(3, s.bike), choice_row(6, s.rider_texture), choice_row(7, s.head_texture),
          choice_row(8, s.bike_texture), choice_row(9, s.wheel_texture),
          slider_row(10, s.stability), slider_row(11, s.auto_clutch_rpms),
          slider_row(12, s.brake_torque), slider_row(13, s.rear_brake_torque),
          slider_row(14, s.max_dab_speed), choice_row(15, s.arcade),
          choice_row(16, s.front_brake), choice_row(17, s.rear_brake),
          choice_row(18, s.stop_wheelies), choice_row(19, s.auto_shift),
          choice_row(20, s.auto_dab), choice_row(21, s.sticky_dab),
          choice_row(22, s.reverse_steering), choice_row(23, s.lean_indicator)});
    EXPECT_EQ(menu_mode, menu_page::bike_setup);

    // Goes back through the main menu; the values changed so far stay in the settings records
    // until shut-down writes them.
    open_bike_setup_row(1);
    ASSERT_EQ(menu_mode, menu_page::suspension);
    walk({slider_row(1, s.fork_compression_adjustment), slider_row(2, s.fork_rebound_adjustment),
          slider_row(3, s.fork_spring_rate_adjustment), slider_row(4, s.fork_preload_adjustment),
          slider_row(5, s.fork_oil_level_adjustment),
          slider_row(6, s.shock_compression_adjustment),
          slider_row(7, s.shock_rebound_adjustment),
          slider_row(8, s.shock_spring_rate_adjustment),
          slider_row(9, s.shock_preload_adjustment), slider_row(10, s.front_sprocket_adjustment),
          slider_row(11, s.rear_sprocket_adjustment), slider_row(12, s.rider_yspring),
          slider_row(13, s.rider_ydamping), slider_row(14, s.rider_zspring),
          slider_row(15, s.rider_zdamping), slider_row(16, s.rider_mass_distribution)});

    open_bike_setup_row(2);
    ASSERT_EQ(menu_mode, menu_page::stability);
    walk({slider_row(1, s.leveling), slider_row(2, s.roll_damping),
          slider_row(3, s.roll_limit_angle), slider_row(4, s.roll_limit_factor),
          slider_row(5, s.steering_damping), slider_row(6, s.steering_strength),
          slider_row(7, s.max_steering_force), slider_row(8, s.direct_steering),
          slider_row(9, s.slow_damping_speed), slider_row(10, s.slow_damping_factor),
          slider_row(11, s.land_damping_falloff), slider_row(12, s.land_damping_factor)});

    open_main_row(graphics_row);
    ASSERT_EQ(menu_mode, menu_page::graphics);
    walk({choice_row(1, s.video_mode), slider_row(3, s.ground_detail),
          slider_row(4, s.ground_texture_detail), choice_row(5, s.ground_texture_dim),
          choice_row(6, s.ground_mipmaps), choice_row(7, s.use_fbo), choice_row(8, s.use_shader),
          slider_row(9, s.model_detail), slider_row(10, s.model_texture_detail),
          slider_row(11, s.roost_density), choice_row(12, s.lens_flare),
          choice_row(13, s.hide_rider), choice_row(14, s.rigid_camera), slider_row(15, s.fov),
          slider_row(16, s.first_person_height), slider_row(17, s.first_person_angle),
          slider_row(18, s.volume)});
    EXPECT_EQ(menu_mode, menu_page::graphics);

    std::string config = shut_down_config();
    // One entry for each row walked on the four pages, 64 in all, so a row that recorded nothing
    // shows up here.
    ASSERT_EQ(expected.size(), 19u + 16u + 12u + 17u);
    for (const expected_line& e : expected) {
        ASSERT_FALSE(e.key.empty());
        // Each value was noted right after its own change, so a later row that altered an earlier
        // record would fail here too.
        EXPECT_EQ(config_line(config, e.key), e.key + "=" + e.value);
    }
}

}  // namespace
