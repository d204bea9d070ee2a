// The HUD's texts as a table, and the arc ring's segment count.
#include "game/hud/hud.h"
#include "game/hud/hud_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HudText, Table)
{
    struct row {
        std::string got, want;
    };
    // Times and gaps given as integers are in ticks of 1/128 s: 192 is 1.5 s, a ping of 16 is 125
    // ms, and 128 * 125 + 64 is 125.5 s, or 2:05.500. The row gap drops the sign that the gap text
    // keeps, and a negative race time shows as zero.
    const row rows[] = {
        {hud_gap_text(0), "+0.0 "},
        {hud_gap_text(192), "+1.5 "},
        {hud_gap_text(-192), "-1.5 "},
        {hud_lap_place_text(0, 0, 0), "L1 P1"},
        {hud_lap_place_text(0, 0, 1), "P1"},
        {hud_lap_place_text(2, 3, 0), "L3 P4"},
        {hud_last_text(0), ""},
        {hud_best_text(0), ""},
        {hud_last_text(64.0f), "Last - 1:04.0 "},
        {hud_best_text(64.0f), "Best - 1:04.0"},
        {hud_row_time(64.0f), "1:04.000"},
        {hud_row_lap_number(2), "(2)"},
        {hud_row_number("68"), " 68"},
        {hud_row_gap(192), "  1.500"},
        {hud_row_gap(-192), "  1.500"},
        {hud_row_laps(3), "L3"},
        {hud_fps_text(1.0 / 64), "FPS - 64"},
        {hud_fps_text(0), "FPS - 0"},
        {hud_time_text(int(65.5 * 128)), "Time - 1:05.5 "},
        {hud_time_text(-50), "Time - 0:00.0 "},
        {hud_ping_text(16, 32), "Ping - 125ms (250ms offset)"},
        {hud_stat_text("Billboards", 3, 7), "Billboards - 3 max=7"},
        {hud_total_time_text(128 * 125 + 64), "Total Race Time: 2:05.500"},
        {hud_penalty_text("68", 0, 320), " 68 penalized 2.50 seconds for cutting track"},
        {hud_penalty_text("5", 1, 128), "  5 penalized 1 lap 1.00 seconds for cutting track"},
        {hud_penalty_text("5", 2, 128), "  5 penalized 2 laps 1.00 seconds for cutting track"},
    };
    // EXPECT rather than ASSERT, so one wrong text does not hide the rows after it.
    for (const row& r : rows)
        EXPECT_EQ(r.got, r.want);
}

TEST(HudText, ArcRingSegments)
{
    float half_pi = float(M_PI / 2);
    EXPECT_EQ(hud_arc_segments(-half_pi, half_pi), 31);  // 33 vertex pairs
    // The count follows the size of the sweep and not its direction, so a half turn gives 31
    // either way, and an empty sweep gives no segments instead of a minimum of one.
    EXPECT_EQ(hud_arc_segments(half_pi, -half_pi), 31);
    EXPECT_EQ(hud_arc_segments(0, 0), 0);
}

}  // namespace
