/*
 * Checks the order, the limits and the deadline of the ring that holds input events until they are
 * fetched. A push places the event by its stamp of seconds and microseconds, behind those with an
 * equal stamp, and a pop takes the earliest. Each event is stored as one code whose top bit marks
 * a release, and popping splits it into code and pressed again. The tests fill queues of their
 * own, so no window is needed.
 */
#include "platform/input/event_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct popped {
    int code, pressed, s, us;
};

popped pop(event_queue& q)
{
    // Starts zeroed, so a pop that fails leaves zeros to compare and not stray values.
    popped p{};
    EXPECT_EQ(evq_pop(q, &p.code, &p.pressed, &p.s, &p.us), 1);
    return p;
}

TEST(EventQueue, FullRingDropsTheNewEventAndKeepsTheOldest)
{
    auto q = std::make_unique<event_queue>();
    for (int i = 0; i < evq_capacity; ++i)
        evq_push(*q, 0x1000 + i, 1, 1, i);
    // Its stamp would put it at the front, so the next pop would return 0x2000 if a full ring made
    // room for it.
    evq_push(*q, 0x2000, 1, 0, 0); // earliest stamp, still dropped
    EXPECT_EQ(q->count, evq_capacity);
    popped p = pop(*q);
    EXPECT_EQ(p.code, 0x1000);
    EXPECT_EQ(p.us, 0);
    // Counts from 1 because the first event has already been popped; the codes that follow must
    // run on without a gap.
    int n = 1;
    int code, pressed, s, us;
    while (evq_pop(*q, &code, &pressed, &s, &us)) {
        EXPECT_EQ(code, 0x1000 + n);
        ++n;
    }
    EXPECT_EQ(n, evq_capacity);
}

TEST(EventQueue, ReleasesCarryBit31AndComeOutUnpressed)
{
    event_queue q;
    evq_push(q, 0x101e, 1, 1, 0);
    evq_push(q, 0x101e, 0, 1, 0);
    EXPECT_EQ(q.codes[0], 0x101eu);
    EXPECT_EQ(q.codes[1], 0x101eu | evq_release_bit);
    popped a = pop(q), b = pop(q);
    EXPECT_EQ(a.code, 0x101e);
    EXPECT_EQ(a.pressed, 1);
    EXPECT_EQ(b.code, 0x101e);
    EXPECT_EQ(b.pressed, 0);
}

TEST(EventQueue, SortsByStampAndKeepsArrivalOrderForEqualStamps)
{
    event_queue q;
    evq_push(q, 1, 1, 10, 500000);
    evq_push(q, 2, 1, 10, 200000);
    evq_push(q, 3, 1, 10, 200000);
    evq_push(q, 4, 1, 9, 999999);  // seconds compare first
    evq_push(q, 5, 1, 10, 500000); // behind the equal stamp already waiting
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        order.push_back(pop(q).code);
    // Code 4 leads with 9 s, then 2 and 3 share 10.2 s in order of arrival, then 1 and 5 share
    // 10.5 s.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1, 5}));
    int code, pressed, s, us;
    EXPECT_EQ(evq_pop(q, &code, &pressed, &s, &us), 0);
}

TEST(EventQueue, DeadlineIsInclusive)
{
    event_queue q;
    evq_push(q, 7, 1, 5, 0);
    evq_push(q, 8, 1, 5, 1000);
    int code = 0, pressed = 0;
    // One microsecond before the stamp gives nothing and leaves the event waiting; a deadline
    // equal to the stamp releases it.
    EXPECT_EQ(evq_pop_until(q, &code, &pressed, 4, 999999), 0);
    EXPECT_EQ(evq_pop_until(q, &code, &pressed, 5, 0), 1);
    EXPECT_EQ(code, 7);
    // The event at 5 s 1000 us is past this deadline, so it stays, as the count of 1 shows.
    EXPECT_EQ(evq_pop_until(q, &code, &pressed, 5, 0), 0);
    EXPECT_EQ(q.count, 1);
    EXPECT_EQ(evq_pop_until(q, &code, &pressed, 5, 1000), 1);
    EXPECT_EQ(code, 8);
    EXPECT_EQ(evq_pop_until(q, &code, &pressed, 99, 0), 0);
}

TEST(EventQueue, IndexWrapsAroundTheRing)
{
    event_queue q;
    // Keep a few events waiting so that the sorted insert crosses the wrap.
    for (int i = 0; i < 3; ++i)
        evq_push(q, i, 1, 0, i);
    int next_pop = 0;
    // Each turn pushes one and pops one, so three events stay waiting while the start moves round
    // the ring. The code popped is three behind the one pushed.
    for (int i = 3; i < 300; ++i) {
        evq_push(q, i, 1, 0, i);
        popped p = pop(q);
        ASSERT_EQ(p.code, next_pop);
        ++next_pop;
    }
    // A late-stamped event then an early one, placed across the wrap point.
    evq_push(q, 1000, 1, 1, 0);
    // Its stamp equals that of event 299, so it goes behind that one but in front of 1000, which
    // is stamped a full second.
    evq_push(q, 999, 1, 0, 299);
    std::vector<int> rest;
    int code, pressed, s, us;
    while (evq_pop(q, &code, &pressed, &s, &us))
        rest.push_back(code);
    EXPECT_EQ(rest, (std::vector<int>{297, 298, 299, 999, 1000}));
}

} // namespace
