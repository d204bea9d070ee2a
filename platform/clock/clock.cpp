// The one real-time clock: CLOCK_MONOTONIC read as a 64-bit millisecond
// count, so it never wraps. Stateless apart from the test hooks, and safe
// from any thread.
#include "platform/clock/clock.h"

#include <sched.h>
#include <time.h>

#include <atomic>

static uint64_t clock_monotonic_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// Blocks for the given milliseconds; 0 gives up the rest of the time slice.
static void clock_block(int milliseconds)
{
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    timespec ts{milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

static std::atomic<time_counter_fn> counter_hook{nullptr};
static std::atomic<time_block_fn> block_hook{nullptr};

static uint64_t clock_counter()
{
    time_counter_fn f = counter_hook.load();
    return f ? f() : clock_monotonic_ms();
}

static void clock_wait(int milliseconds)
{
    time_block_fn f = block_hook.load();
    if (f)
        f(milliseconds);
    else
        clock_block(milliseconds);
}

void time_set_hooks(time_counter_fn counter, time_block_fn block)
{
    counter_hook.store(counter);
    block_hook.store(block);
}

void time_split(uint64_t milliseconds, int* seconds, int* microseconds)
{
    *seconds = int(milliseconds / 1000u);
    *microseconds = int(milliseconds % 1000u) * 1000;
}

int time_now(int* seconds, int* microseconds)
{
    time_split(clock_counter(), seconds, microseconds);
    return 1;
}

// Reached when (now - target) borrowed into seconds is not negative.
static bool clock_reached(int s, int us, int target_s, int target_us)
{
    int ds = s - target_s;
    int dus = us - target_us;
    if (dus < 0)
        ds -= 1;
    return ds >= 0;
}

void time_sleep(int seconds, int microseconds)
{
    int start_s, start_us;
    time_now(&start_s, &start_us);

    int64_t m = int64_t(seconds) * 1000 + microseconds / 1000;
    clock_wait(int(m >= 2 ? m - 1 : m));

    int target_s = start_s + seconds;
    int target_us = start_us + microseconds;
    target_s += target_us / 1000000;
    target_us %= 1000000;

    for (;;) {
        int s, us;
        time_now(&s, &us);
        if (clock_reached(s, us, target_s, target_us))
            return;
        clock_wait(0);
    }
}
