/*
 * Checks that the finish check runs the installed hook once per call, and runs nothing before a
 * table is installed or after it is cleared with null.
 */
#include "bike/timing/race_view.h"

#include <gtest/gtest.h>

namespace {

int finish_checks;

TEST(BikeRaceHooks, FinishCheckRunsTheInstalledHookOnly)
{
    finish_checks = 0;
    bike_race_check_finish();  // none installed: nothing happens
    bike_race_hooks hooks = {[] { ++finish_checks; }};
    bike_set_race_hooks(&hooks);
    bike_race_check_finish();
    bike_race_check_finish();
    EXPECT_EQ(finish_checks, 2);
    bike_set_race_hooks(nullptr);
    bike_race_check_finish();
    EXPECT_EQ(finish_checks, 2);
}

}  // namespace
