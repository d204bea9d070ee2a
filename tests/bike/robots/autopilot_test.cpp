// The robot controller's choices that do not need a race.
#include "bike/robots/autopilot.h"

#include "bike/bike_fixture.h"
#include "bike/robots/line_store.h"
#include "foundation/core/console.h"

#include <cstring>

namespace {

TEST_F(BikeTest, PersonalitiesByName)
{
    bike_ptr b = bike_make();
    autopilot_set_personality(b.get(), "pell");
    EXPECT_EQ(b->personality, 3);
    console_clear();
    autopilot_set_personality(b.get(), "nobody");
    EXPECT_EQ(b->personality, 1);
    EXPECT_STREQ(console_line_back(0), "auto pilot personality 'nobody' not found\n");
    autopilot_set_personality(b.get(), "empty");  // row 0 is a human's
    EXPECT_EQ(b->personality, 1);

    autopilot_set_personality(b.get(), "quonta");
    EXPECT_EQ(autopilot_plan_type(b.get(), 12), 1);
    EXPECT_EQ(autopilot_plan_type(b.get(), 10), 2);
}

TEST(Autopilot, PlanBoostAndTraction)
{
    EXPECT_FLOAT_EQ(autopilot_boosted_weight(0.6f, 1, 40 * 128), 0.6f);
    EXPECT_FLOAT_EQ(autopilot_boosted_weight(0.6f, 1, 50 * 128), 0.8f);
    EXPECT_FLOAT_EQ(autopilot_boosted_weight(0.6f, 1, 70 * 128), 1.0f);
    EXPECT_FLOAT_EQ(autopilot_boosted_weight(0.6f, 0, 70 * 128), 0.6f);
    EXPECT_FLOAT_EQ(autopilot_traction(16), 0);
    EXPECT_FLOAT_EQ(autopilot_traction(20), 0);
    EXPECT_FLOAT_EQ(autopilot_traction(8), 0.5f);
}

TEST_F(BikeTest, WithoutLinesARobotStaysOnTheGrid)
{
    lines_store_allocate(1, 1);
    bike_ptr b = bike_make();
    autopilot_set_personality(b.get(), "zoff");
    race_clock_view race;
    race.race_start_tick = 0;
    for (int tick : {0, 700, 2000}) {
        race.race_clock = tick;
        autopilot_step(b.get(), race);
        EXPECT_EQ(b->front_brake, 1) << tick;
        EXPECT_EQ(b->rear_brake, 1) << tick;
        EXPECT_EQ(b->throttle, 0) << tick;
        EXPECT_EQ(b->dab, 1) << tick;
        EXPECT_EQ(b->clutch, 0) << tick;
    }
    EXPECT_EQ(b->robot_path.count, 0);
    lines_store_free();
}

TEST_F(BikeTest, LaunchOpensTheClutchOverAQuarterSecond)
{
    bike_ptr b = bike_make();
    autopilot_launch(b.get(), 0.125f);
    EXPECT_FLOAT_EQ(b->clutch, 0.5f);
    EXPECT_FLOAT_EQ(b->dab, 0.5f);
    EXPECT_EQ(b->throttle, 1);
    EXPECT_FALSE(b->option_bits & bike_option_auto_shift);
    autopilot_launch(b.get(), 1);
    EXPECT_EQ(b->clutch, 1);
    EXPECT_TRUE(b->option_bits & bike_option_auto_shift);
}

}  // namespace
