#pragma once
// Real time for the frame loop, the log stamps and the event queue.
#include <cstdint>

// Milliseconds since an arbitrary start, as seconds and microseconds
// (microseconds are always a multiple of 1000). Always returns 1.
int time_now(int* seconds, int* microseconds);

// Waits until at least the span has passed: blocks for all but the last
// millisecond, then yields on the clock. The span must not be negative.
void time_sleep(int seconds, int microseconds);

// Splits a millisecond count the way time_now does.
void time_split(uint64_t milliseconds, int* seconds, int* microseconds);

// Test seams: replace the millisecond counter and the blocking wait
// (null restores the real ones).
using time_counter_fn = uint64_t (*)();
using time_block_fn = void (*)(int milliseconds);
void time_set_hooks(time_counter_fn counter, time_block_fn block);
