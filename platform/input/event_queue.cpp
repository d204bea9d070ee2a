// The event ring. Entries sit at head, head+1, ... (mod capacity) sorted by
// stamp; a push walks back from the tail moving later events up one place,
// which keeps equal stamps in arrival order. Fixed size, no allocation.
#include "platform/input/event_queue.h"

#include "platform/clock/clock.h"

static int evq_index(const event_queue& q, int offset)
{
    return (q.head + offset) % evq_capacity;
}

// Stamps compare seconds first, then microseconds.
static bool evq_later(int s1, int us1, int s2, int us2)
{
    return s1 > s2 || (s1 == s2 && us1 > us2);
}

void evq_push(event_queue& q, int code, int pressed, int seconds, int microseconds)
{
    if (q.count == evq_capacity)
        return;
    uint32_t stored = uint32_t(code) & ~evq_release_bit;
    if (!pressed)
        stored |= evq_release_bit;

    int slot = q.count;
    while (slot > 0) {
        int prev = evq_index(q, slot - 1);
        if (!evq_later(q.seconds[prev], q.microseconds[prev], seconds, microseconds))
            break;
        int to = evq_index(q, slot);
        q.codes[to] = q.codes[prev];
        q.seconds[to] = q.seconds[prev];
        q.microseconds[to] = q.microseconds[prev];
        --slot;
    }
    int at = evq_index(q, slot);
    q.codes[at] = stored;
    q.seconds[at] = seconds;
    q.microseconds[at] = microseconds;
    ++q.count;
}

void evq_push_now(event_queue& q, int code, int pressed)
{
    int s, us;
    time_now(&s, &us);
    evq_push(q, code, pressed, s, us);
}

int evq_pop(event_queue& q, int* code, int* pressed, int* seconds, int* microseconds)
{
    if (q.count == 0)
        return 0;
    uint32_t stored = q.codes[q.head];
    *code = int(stored & ~evq_release_bit);
    *pressed = (stored & evq_release_bit) ? 0 : 1;
    *seconds = q.seconds[q.head];
    *microseconds = q.microseconds[q.head];
    q.head = (q.head + 1) % evq_capacity;
    --q.count;
    return 1;
}

int evq_pop_until(event_queue& q, int* code, int* pressed, int seconds, int microseconds)
{
    if (q.count == 0)
        return 0;
    if (evq_later(q.seconds[q.head], q.microseconds[q.head], seconds, microseconds))
        return 0;
    int s, us;
    return evq_pop(q, code, pressed, &s, &us);
}
