// Frame timing. Real time is measured once per frame; the advance is
// capped at 0.125 s so a stall slows the game down instead of running an
// unbounded burst of steps, and the loop sleeps out the rest of a step so
// it never draws more than one frame per step.
#include "game/frame_timing.h"

#include "platform/clock/clock.h"

#include <algorithm>
#include <cstdint>

double frame_time_now()
{
    int s, us;
    time_now(&s, &us);
    return s + us * 0.000001;
}

static void frame_sleep(double span)
{
    int s = int(span);
    time_sleep(s, int((span - s) * 1000000.0));
}

static void frame_note(frame_clock* c, double e)
{
    c->shortest = std::min(c->shortest, e);
    c->longest = std::max(c->longest, e);
}

double frame_measure(frame_clock* c, int warp, float lock_fps, double* now)
{
    double e;
    for (;;) {
        *now = frame_time_now();
        e = *now - c->last_frame;
        if (lock_fps > 0)
            break;
        frame_note(c, e);
        if (warp)
            return warp_steps_per_frame * step_dt;
        if (e >= step_dt)
            return std::min(e, frame_time_cap);
        frame_sleep(step_dt - e);
    }
    double period = 1.0 / lock_fps;
    if (period > e)
        frame_sleep(period - e);
    *now = frame_time_now();
    frame_note(c, *now - c->last_frame);
    return period;
}

float net_clock_factor(int server_tick, int race_clock, int race_start_tick)
{
    // Both clocks come from the server: the difference may not fit an int.
    float lead = float(step_dt) * float(int64_t(server_tick) - race_clock - 1);
    if (lead >= 0 && race_clock < race_start_tick)
        return 1 + 3 * std::clamp(lead, 0.0f, 1.0f);
    if (lead >= 0)
        return 1 + 0.125f * std::clamp(8 * lead, 0.0f, 1.0f);
    return 0.5f + 0.5f * std::clamp(lead + 1, 0.0f, 1.0f);
}
