/*
 * Turns race numbers into the strings the HUD draws, each through text_format. Durations shown as
 * minutes and seconds are first made whole milliseconds, by seconds_ms or ticks_ms, and then split
 * with integer division by tenths_text or thousandths_text. Gaps, penalties and ping skip that
 * path and scale steps by race_dt. No state is kept, so the calls may come in any order.
 */
#include "game/hud/hud_text.h"

#include "game/race/race_state.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Declared apart from the definition to carry the attribute, which lets the compiler check
// arguments against the format.
std::string text_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string text_format(const char* format, ...)
{
    // vsnprintf cuts longer text to 127 characters and still ends it with a null.
    char buffer[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Whole milliseconds, so that tenths and thousandths truncate cleanly.
long seconds_ms(double seconds)
{
    // Rounds, because a float 64.1 is stored slightly below its value: cutting would give 64099
    // and show 64.0 in tenths.
    return std::lround(seconds * 1000);
}

long ticks_ms(int ticks)
{
    // 128 steps are one second. The division cuts, so 1 step gives 7 ms and 192 give 1500.
    return long(ticks) * 1000 / 128;
}

std::string tenths_text(const char* label, long ms, const char* tail)
{
    // 65570 ms splits into 1, 5 and 5, giving 1:05.5; the further digits are dropped, not rounded.
    return text_format("%s%ld:%02ld.%ld%s", label, ms / 60000, ms / 1000 % 60, ms / 100 % 10, tail);
}

std::string thousandths_text(const char* label, long ms)
{
    return text_format("%s%ld:%02ld.%03ld", label, ms / 60000, ms / 1000 % 60, ms % 1000);
}

}  // namespace

std::string hud_gap_text(int gap_ticks)
{
    return text_format("%+.1f ", gap_ticks * race_dt);
}

std::string hud_lap_place_text(int laps_completed, int position, int time_trial)
{
    if (time_trial)
        return text_format("P%d", position + 1);
    // Both counts start at 0 and are shown from 1: 2 laps completed in position 0 reads "L3 P1".
    return text_format("L%d P%d", laps_completed + 1, position + 1);
}

std::string hud_last_text(float seconds)
{
    return seconds > 0 ? tenths_text("Last - ", seconds_ms(seconds), " ") : "";
}

std::string hud_best_text(float seconds)
{
    return seconds > 0 ? tenths_text("Best - ", seconds_ms(seconds), "") : "";
}

std::string hud_row_number(const char* number)
{
    return text_format("%3s", number);
}

std::string hud_row_laps(int laps)
{
    return text_format("L%d", laps);
}

std::string hud_row_gap(int gap_ticks)
{
    // Gaps behind a rider come in negative; the table shows only their size.
    return text_format("%7.3f", std::abs(gap_ticks) * race_dt);
}

std::string hud_row_time(float seconds)
{
    return thousandths_text("", seconds_ms(seconds));
}

std::string hud_row_lap_number(int lap)
{
    return text_format("(%d)", lap);
}

std::string hud_total_time_text(int ticks)
{
    return thousandths_text("Total Race Time: ", ticks_ms(ticks));
}

std::string hud_penalty_text(const char* number, int laps, int ticks)
{
    std::string text = hud_row_number(number) + " penalized ";
    if (laps > 0)
        text += text_format("%d %s ", laps, laps == 1 ? "lap" : "laps");
    return text + text_format("%.2f seconds for cutting track", ticks * race_dt);
}

std::string hud_fps_text(double longest_frame)
{
    // The longest frame gives the lowest rate: 0.03 s shows 33. The test avoids dividing by 0.
    return text_format("FPS - %d", longest_frame > 0 ? int(1 / longest_frame) : 0);
}

std::string hud_time_text(int ticks)
{
    // A clock still before the start shows as 0:00.0.
    return tenths_text("Time - ", ticks_ms(ticks > 0 ? ticks : 0), " ");
}

std::string hud_ping_text(int ping_steps, int offset_steps)
{
    return text_format("Ping - %dms (%dms offset)", int(ping_steps * race_dt * 1000),
                       int(offset_steps * race_dt * 1000));
}

std::string hud_stat_text(const char* label, int now, int max)
{
    return text_format("%s - %d max=%d", label, now, max);
}
