// The player's setup on a real bike, seen in the bike's own fields.
#include "bike/bike_fixture.h"
#include "bike/physics/bike_setup.h"
#include "game/settings/bike_setup.h"
#include "game/settings/settings.h"

#include <cmath>

namespace {

// Applies the default settings to one bike and explicit values to a second, and expects the same
// suspension and final drive in both. The settings are global, so they are reset before and after
// each test. The second half changes one setting and applies it again to the same bike.
struct BikeApplySetup : BikeTest {
    void SetUp() override
    {
        BikeTest::SetUp();
        settings_test_reset();
    }
    void TearDown() override
    {
        settings_test_reset();
        BikeTest::TearDown();
    }
    // The two bits above the lowest one, as a number from 0 to 3.
    static int wheelie_bits(const bike* b) { return (b->option_bits >> 1) & 3; }
};

TEST_F(BikeApplySetup, TheDefaultsInTheBikesUnits)
{
    bike_ptr mine = bike_make(), reference = bike_make();
    bike_apply_setup(mine.get());
    // The suspension the defaults stand for: damping factors 1, the rest 0.5.
    bike_setup_values expected;
    expected.fork_oil = 0.5f;
    expected.rider_mass_distribution = 0.33f;
    bike_apply_setup(reference.get(), bike_handling{}, expected);
    const bike& m = *mine;
    const bike& r = *reference;
    EXPECT_EQ(m.fork_compression, r.fork_compression);
    EXPECT_EQ(m.fork_rebound, r.fork_rebound);
    EXPECT_EQ(m.fork_spring, r.fork_spring);
    EXPECT_EQ(m.fork_preload, r.fork_preload);
    EXPECT_EQ(m.fork_oil_level, r.fork_oil_level);
    EXPECT_EQ(m.shock_compression, r.shock_compression);
    EXPECT_EQ(m.shock_rebound, r.shock_rebound);
    EXPECT_EQ(m.shock_spring, r.shock_spring);
    EXPECT_EQ(m.shock_preload, r.shock_preload);
    EXPECT_EQ(m.final_drive, r.final_drive);
    // A damping factor of 1 must leave the bike's base value unchanged.
    EXPECT_EQ(m.fork_compression, m.info.fork_compression_base);
    EXPECT_FLOAT_EQ(m.roll_limit_angle, 0.6108652f);
    EXPECT_FLOAT_EQ(m.max_dab_speed, 29.333334f);
    EXPECT_EQ(m.roll_damping, 80);
    EXPECT_EQ(m.direct_steering, 0);
    EXPECT_EQ(wheelie_bits(&m), 0);

    // The bits aren't the setting's own number: 0 gives 0, 1 gives 3 and 2 gives 2. Going from 3
    // to 2 on one bike also shows that applying again clears a bit set before.
    settings.stop_wheelies.current = 1;
    bike_apply_setup(mine.get());
    EXPECT_EQ(wheelie_bits(mine.get()), 3);
    settings.stop_wheelies.current = 2;
    bike_apply_setup(mine.get());
    EXPECT_EQ(wheelie_bits(mine.get()), 2);
}

} // namespace
