/*
 * Checks how the one stability number is spread over the handling sliders, and how slider values
 * become the units that the bike code takes. Applying a stability writes the results into the
 * shared settings table, and the expectations are then read back from there. The conversion
 * functions read the same table when they are called, so a change to a slider shows only in a
 * result fetched afterwards. The fixture resets the table around each test.
 */
#include "game/settings/bike_setup.h"
#include "game/settings/settings.h"
#include "game/settings/stability.h"

#include <gtest/gtest.h>

namespace {

struct Stability : testing::Test {
    void SetUp() override { settings_test_reset(); }
    void TearDown() override { settings_test_reset(); }
};

// The twelve sliders in the order of the expected rows. They must all stay doubles and follow one
// another, because the comparison walks them as an array.
struct handling {
    double leveling, roll_damping, roll_limit_angle, roll_limit_factor, steering_damping,
        steering_strength, direct_steering, max_steering_force, slow_damping_speed,
        slow_damping_factor, land_damping_falloff, land_damping_factor;
};

handling current()
{
    // The values are matched to the struct by position, so this order must follow its members.
    const settings_table& s = settings;
    return {s.leveling.value,           s.roll_damping.value,         s.roll_limit_angle.value,
            s.roll_limit_factor.value,  s.steering_damping.value,     s.steering_strength.value,
            s.direct_steering.value,    s.max_steering_force.value,   s.slow_damping_speed.value,
            s.slow_damping_factor.value, s.land_damping_falloff.value, s.land_damping_factor.value};
}

void expect_handling(const handling& want, int stability)
{
    handling got = current();
    // Steps through both structs from their first member; the 12 below has to equal the number of
    // members.
    const double* w = &want.leveling;
    const double* g = &got.leveling;
    for (int i = 0; i < 12; i++)
        EXPECT_FLOAT_EQ(float(g[i]), float(w[i])) << "stability " << stability << " column " << i;
}

TEST_F(Stability, InterpolatesBetweenThePresetRows)
{
    struct row {
        int stability;
        int lower_row;
        handling want;
    };
    // Values outside 0 to 100 are held to the ends, so -40 gives what 0 gives and 250 what 100
    // gives. The result for 100 is lower row 4, the same as for 90, because the lower row needs
    // another above it to interpolate towards.
    const row rows[] = {
        {100, 4, {20, 80, 35, 32, 45, 75, 0, 400, 40, 2, 0.25, 2}},
        {90, 4, {20, 77.5, 35, 32, 45, 75, 0.5, 400, 40, 2, 0.25, 2}},
        {50, 2, {20, 65, 42.5, 21, 45, 75, 1, 400, 40, 1.75, 0.25, 2}},
        {20, 1, {20, 50, 45, 5, 45, 75, 1, 400, 40, 1, 0.125, 1.5}},
        {0, 0, {20, 40, 90, 0, 45, 75, 1, 400, 40, 1, 0, 1}},
        {-40, 0, {20, 40, 90, 0, 45, 75, 1, 400, 40, 1, 0, 1}},
        {250, 4, {20, 80, 35, 32, 45, 75, 0, 400, 40, 2, 0.25, 2}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(settings_apply_stability(r.stability), r.lower_row) << r.stability;
        expect_handling(r.want, r.stability);
    }
}

TEST_F(Stability, TheDefaultSetupInTheBikesUnits)
{
    bike_setup_values v = settings_bike_setup();
    EXPECT_EQ(v.fork_compression, 1);
    EXPECT_EQ(v.fork_rebound, 1);
    EXPECT_EQ(v.fork_spring, 0.5f);
    EXPECT_EQ(v.fork_preload, 0.5f);
    EXPECT_EQ(v.fork_oil, 0.5f);
    EXPECT_EQ(v.shock_compression, 1);
    EXPECT_EQ(v.shock_rebound, 1);
    EXPECT_EQ(v.shock_spring, 0.5f);
    EXPECT_EQ(v.shock_preload, 0.5f);
    EXPECT_FLOAT_EQ(v.rider_mass_distribution, 0.33f);
    EXPECT_EQ(v.rider_vertical_spring, 0.5f);
    EXPECT_EQ(v.rider_forward_damping, 0.5f);
    bike_handling h = settings_bike_handling();
    // The slider holds 35 degrees, and the bike takes radians: 35 * pi / 180 = 0.6108652.
    EXPECT_FLOAT_EQ(h.roll_limit_angle, 0.6108652f);
    EXPECT_FLOAT_EQ(h.max_dab_speed, 29.333334f);
    EXPECT_EQ(settings_stop_wheelie_bits(), 0);

    // The option is not the bit value itself: option 1 sets both bits, giving 3, and option 2 only
    // the higher one, giving 2.
    settings.stop_wheelies.current = 1;
    EXPECT_EQ(settings_stop_wheelie_bits(), 3);
    settings.stop_wheelies.current = 2;
    EXPECT_EQ(settings_stop_wheelie_bits(), 2);
    // The ends of the adjustment range: 0 gives a factor of 0.5 and 100 gives 1.5, with the
    // default's 1 halfway. The sprocket change is passed on as it is, sign included.
    settings.fork_compression_adjustment.value = 0;
    settings.shock_rebound_adjustment.value = 100;
    settings.front_sprocket_adjustment.value = -2;
    // The earlier result is a copy of the values at that time, so it has to be fetched again.
    v = settings_bike_setup();
    EXPECT_EQ(v.fork_compression, 0.5f);
    EXPECT_EQ(v.shock_rebound, 1.5f);
    EXPECT_EQ(v.front_sprocket_adjust, -2);
}

} // namespace
