#pragma once
// The window's ring of input events, oldest first in time-stamp order.
// Takes no lock: callers hold the window's queue mutex.
#include <array>
#include <cstdint>

constexpr int evq_capacity = 256;
// Set in a stored code when the event is a release.
constexpr uint32_t evq_release_bit = 0x80000000u;

struct event_queue {
    int head = 0;  // index of the oldest event
    int count = 0; // 0..evq_capacity
    std::array<uint32_t, evq_capacity> codes{};
    std::array<int, evq_capacity> seconds{};
    std::array<int, evq_capacity> microseconds{};
};

// Stores the event behind every waiting event stamped at or before it, so
// equal stamps keep their arrival order. Dropped when the ring is full.
void evq_push(event_queue& q, int code, int pressed, int seconds, int microseconds);
// As evq_push, stamped with the platform clock.
void evq_push_now(event_queue& q, int code, int pressed);
// Takes the oldest event: 1, or 0 when none waits.
int evq_pop(event_queue& q, int* code, int* pressed, int* seconds, int* microseconds);
// Takes the oldest event if it is stamped at or before the given time.
int evq_pop_until(event_queue& q, int* code, int* pressed, int seconds, int microseconds);
