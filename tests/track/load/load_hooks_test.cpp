/*
 * Checks that a line-store call hands both numbers, in order, to the hook installed at that
 * moment, and does nothing before one is installed or after it is removed.
 */
#include "track/load/load_hooks.h"

#include <gtest/gtest.h>

namespace {

int first_timed = -1, normal_timed = -1;

TEST(TrackLoadHooks, LineStoreCallReachesTheInstalledHookOnly)
{
    track_line_store_create(1, 1);  // none installed: nothing happens
    track_load_hooks hooks = {[](int first, int normal) {
        first_timed = first;
        normal_timed = normal;
    }};
    track_set_load_hooks(&hooks);
    track_line_store_create(3, 5);
    EXPECT_EQ(first_timed, 3);
    EXPECT_EQ(normal_timed, 5);
    track_set_load_hooks(nullptr);
    track_line_store_create(7, 7);
    // Still 3 from the earlier call: the 7 had no hook to reach.
    EXPECT_EQ(first_timed, 3);
}

}  // namespace
