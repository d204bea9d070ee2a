// Options, handling, set-up, controls and shifting: what each setter
// stores, its clamps and the shift rules.
#include "bike/physics/bike_setup.h"

#include "bike/bike_fixture.h"

#include <functional>

namespace {

// Calls the setters on fresh bikes and reads back what they stored, mostly to pin down the clamps.
// Single-value checks sit in a table of act, read and wanted result; the option bits and the
// combined set-up records have tests of their own, because there several calls or fields act on
// one bike. Masses are read from the physics body itself, so a setter that changed only the bike's
// own fields would not pass.
double body_mass(const bike* b, int body)
{
    dMass m;
    dBodyGetMass(b->bodies[size_t(body)], &m);
    return m.mass;
}

// One row: act changes a new bike, read reduces the outcome to a single number, and want is that
// number. Where a setter stores several values, read adds them up.
struct setup_case {
    const char* name;
    std::function<void(bike*)> act;
    std::function<double(const bike*)> read;
    double want;
};

// A shift counts once per press, so each request of 1 needs a 0 after it before the next can
// count. Gears count from 0, and four presses therefore end at gear 4, which is fifth.
void shift_to_fifth(bike* b)
{
    for (int k = 0; k < 4; ++k) {
        bike_shift(b, 1);
        bike_shift(b, 0);
    }
}

// The stock sprockets are 13 front and 51 rear. A change of -20 at the front stops at 3 teeth,
// giving 51 / 3 = 17, while +1 and -3 give 48 / 14. While a bike is crashed, throttle and lean
// read 0, but steering is still taken (and clamped, -3 to -1) and so is the clutch.
TEST_F(BikeTest, SetupAndControlCases)
{
    // The rider's 4.6875 of mass is shared between the rider body and the frame, whose own mass is
    // 4.24. A split of 0.5 puts 2.34375 on each. Splits of 0 and 2 would leave one side with
    // nothing, and end instead with a third on the rider body (1.5625) or two thirds on the frame
    // (3.125). The total stays 12.68625.
    const setup_case cases[] = {
        {"short front sprocket", [](bike* b) { bike_set_sprockets(b, -20, 0); },
         [](const bike* b) { return b->final_drive; }, 51.0f / 3.0f},
        {"rear sprocket change", [](bike* b) { bike_set_sprockets(b, 1, -3); },
         [](const bike* b) { return b->final_drive; }, 48.0f / 14.0f},
        {"dab speed low", [](bike* b) { bike_set_max_dab_speed(b, 10); },
         [](const bike* b) { return b->max_dab_speed; }, 16},
        {"dab speed high", [](bike* b) { bike_set_max_dab_speed(b, 40); },
         [](const bike* b) { return b->max_dab_speed; }, 30},
        {"roll damping NaN", [](bike* b) { bike_set_roll_damping(b, std::nanf("")); },
         [](const bike* b) { return b->roll_damping; }, 0},
        {"mass split rider", [](bike* b) { bike_set_rider_mass_distribution(b, 0.5f); },
         [](const bike* b) { return body_mass(b, bike_body_rider); }, 2.34375},
        {"mass split frame", [](bike* b) { bike_set_rider_mass_distribution(b, 0.5f); },
         [](const bike* b) { return body_mass(b, bike_body_frame); }, 4.24f + 2.34375},
        {"mass split keeps total", [](bike* b) { bike_set_rider_mass_distribution(b, 0.5f); },
         [](const bike* b) { return b->total_mass; }, 12.68625},
        {"mass split without rider mass", [](bike* b) { bike_set_rider_mass_distribution(b, 0); },
         [](const bike* b) { return body_mass(b, bike_body_rider); }, 4.6875 / 3},
        {"mass split without frame mass",
         [](bike* b) { bike_set_rider_mass_distribution(b, 2); },
         [](const bike* b) { return body_mass(b, bike_body_frame); }, 4.24 + 4.6875 * 2 / 3},
        {"fork set-up clamps", [](bike* b) { bike_set_fork(b, 3, -1, 2, 0.5f, 1); },
         [](const bike* b) { return b->fork_compression + b->fork_rebound + b->fork_spring +
                                    b->fork_oil_level; },
         120 + 0 + 698.8477f + 0.25f},
        {"shock set-up", [](bike* b) { bike_set_shock(b, 0.5f, 2, 0, 1); },
         [](const bike* b) { return b->shock_compression + b->shock_rebound + b->shock_spring +
                                    b->shock_preload; },
         400 + 1200 + 2217.498f + 0.0275f},
        {"throttle clamps", [](bike* b) { bike_set_throttle(b, 1.5f); },
         [](const bike* b) { return b->throttle; }, 1},
        {"throttle while crashed",
         [](bike* b) { b->crash_countdown = 100; bike_set_throttle(b, 0.7f); },
         [](const bike* b) { return b->throttle; }, 0},
        {"lean while crashed", [](bike* b) { b->crash_countdown = 1; bike_set_lean(b, -1); },
         [](const bike* b) { return b->lean; }, 0},
        {"steer while crashed", [](bike* b) { b->crash_countdown = 1; bike_set_steer(b, -3); },
         [](const bike* b) { return b->steer; }, -1},
        {"clutch while crashed", [](bike* b) { b->crash_countdown = 1; bike_set_clutch(b, 0.5f); },
         [](const bike* b) { return b->clutch; }, 0.5},
        {"shift past fifth stays", [](bike* b) { shift_to_fifth(b); bike_shift(b, 1); },
         [](const bike* b) { return b->gear; }, 4},
        {"held shift shifts once", [](bike* b) { bike_shift(b, 1); bike_shift(b, 1); },
         [](const bike* b) { return b->gear; }, 1},
        {"released shift shifts twice",
         [](bike* b) { bike_shift(b, 1); bike_shift(b, 0); bike_shift(b, 1); },
         [](const bike* b) { return b->gear; }, 2},
        {"no gear below first", [](bike* b) { bike_shift(b, -1); },
         [](const bike* b) { return b->gear; }, 0},
        {"out of range request", [](bike* b) { bike_shift(b, 2); },
         [](const bike* b) { return b->last_shift; }, 0},
        {"crashed shift keeps last shift",
         [](bike* b) { bike_shift(b, 1); b->crash_countdown = 5; bike_shift(b, 0); },
         [](const bike* b) { return b->last_shift; }, 1},
        {"crashed shift keeps gear",
         [](bike* b) { b->crash_countdown = 5; bike_shift(b, 1); },
         [](const bike* b) { return b->gear; }, 0},
    };
    for (const setup_case& c : cases) {
        // A new bike per row, so that gear, crash countdown and masses from one row cannot reach
        // the next.
        bike_ptr b = bike_make();
        c.act(b.get());
        EXPECT_NEAR(c.read(b.get()), c.want, 1e-4) << c.name;
    }
}

// The checks run in sequence on one bike, so each expected value includes the bits left by the
// calls before it.
TEST_F(BikeTest, OptionSettersWriteOnlyTheirBits)
{
    bike_ptr b = bike_make();
    bike_set_stop_wheelies(b.get(), 3);
    // The value 3 fills the two wheelie bits, 0x06, beside 0x08, which is already on in a new
    // bike. Setting 0 clears just those two.
    EXPECT_EQ(b->option_bits, 0x0E);
    bike_set_stop_wheelies(b.get(), 0);
    EXPECT_EQ(b->option_bits, 0x08);
    bike_set_rear_brake_option(b.get(), 3);
    bike_set_auto_shift(b.get(), 1);
    bike_set_dab_when_stopped(b.get(), 1);
    bike_set_arcade_physics(b.get(), 1);
    // The four calls add 0xF0 between them and leave 0x08 alone.
    EXPECT_EQ(b->option_bits, 0xF8);
    bike_set_front_brake_option(b.get(), 2);
    // A front brake option of 2 turns 0x08 off and keeps the upper four bits.
    EXPECT_EQ(b->option_bits, 0xF0);
}

// Applying whole records must end in the same clamps as single setters. Out-of-range entries land
// on their limits: a roll limit of 5 becomes pi, 6000 RPM becomes 5000, a damping factor of 0
// becomes 1. The steering strength of 120 is in range and passes unchanged.
TEST_F(BikeTest, SetupRecordsApplyThroughTheClamps)
{
    bike_ptr b = bike_make();
    bike_handling h;
    h.roll_limit_angle = 5;
    h.slow_damping_factor = 0;
    h.auto_clutch_rpm = 6000;
    h.steering_strength = 120;
    bike_setup_values s;
    s.rear_sprocket_adjust = 2;
    s.rider_vertical_spring = 4;
    s.fork_oil = 1;
    s.rider_mass_distribution = 0.5f;
    bike_apply_setup(b.get(), h, s);
    // The 0x08 of a new bike plus 0x04, which is the value 2 in the wheelie bits.
    EXPECT_EQ(b->option_bits, 0x0C);
    EXPECT_FLOAT_EQ(b->roll_limit_angle, 3.14159265f);
    EXPECT_FLOAT_EQ(b->slow_damping_factor, 1);
    EXPECT_FLOAT_EQ(b->auto_clutch_rpm, 5000);
    EXPECT_FLOAT_EQ(b->steering_strength, 120);
    // Two teeth more at the rear: 51 + 2 = 53, over the stock 13.
    EXPECT_FLOAT_EQ(b->final_drive, 53.0f / 13.0f);
    EXPECT_FLOAT_EQ(b->rider_vertical_spring, 1);
    EXPECT_FLOAT_EQ(b->fork_oil_level, 0.25f);
    EXPECT_NEAR(body_mass(b.get(), bike_body_rider), 4.6875 / 2, 1e-6);
}

}  // namespace
