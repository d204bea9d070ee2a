/*
 * Checks how the clock splits, reads and sleeps through milliseconds, mostly against a fake
 * counter. The fake counter and the fake wait share fake_ms, so waiting is what moves time on, and
 * a sleep of any length ends at once. The waits asked for are kept in blocks, which lets a test
 * check how a sleep was divided. The hooks are taken out after each fake test, so the real sleep
 * runs on the real clock.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint64_t fake_ms;
std::vector<int> blocks;

uint64_t fake_counter() { return fake_ms; }

// A blocking wait moves the fake clock on; a yield moves it by 1 ms.
void fake_block(int ms)
{
    blocks.push_back(ms);
    // A yield has to move time too, or a sleep that yields until its deadline would never end.
    fake_ms += ms > 0 ? uint64_t(ms) : 1;
}

struct FakeClock : testing::Test {
    void SetUp() override
    {
        fake_ms = 0;
        blocks.clear();
        time_set_hooks(fake_counter, fake_block);
    }
    void TearDown() override { time_set_hooks(nullptr, nullptr); }
};

TEST(Clock, SplitsMillisecondsWithoutNegatives)
{
    struct { uint64_t ms; int s, us; } cases[] = {
        {0, 0, 0},
        {123456789, 123456, 789000},
        {3000000000u, 3000000, 0},        // past 2^31
        {5000000999u, 5000000, 999000},   // past 2^32: no wrap
    };
    for (auto c : cases) {
        int s, us;
        time_split(c.ms, &s, &us);
        EXPECT_EQ(s, c.s) << c.ms;
        EXPECT_EQ(us, c.us) << c.ms;
    }
}

TEST_F(FakeClock, NowReadsTheCounter)
{
    fake_ms = 3725500;
    int s, us;
    EXPECT_EQ(time_now(&s, &us), 1);
    EXPECT_EQ(s, 3725);
    EXPECT_EQ(us, 500000);
}

TEST_F(FakeClock, SleepBlocksAllButTheLastMillisecond)
{
    // For 1500 us the block of 1 ms leaves 500 us; the yield moves the clock to 2 ms, past the
    // deadline. For 10 ms, 9 are blocked and one yield does the rest.
    struct { int s, us; std::vector<int> blocks; uint64_t end; } cases[] = {
        {0, 0, {0}, 1},          // one yield, then reached
        {0, 1000, {1}, 1},
        {0, 1500, {1, 0}, 2},    // 1 ms, then yields until 1.5 ms has passed
        {0, 2000, {1, 0}, 2},
        {0, 10000, {9, 0}, 10},
        {1, 500000, {1499, 0}, 1500},
    };
    for (const auto& c : cases) {
        fake_ms = 0;
        blocks.clear();
        time_sleep(c.s, c.us);
        EXPECT_EQ(blocks, c.blocks) << c.s << "s " << c.us << "us";
        EXPECT_EQ(fake_ms, c.end) << c.s << "s " << c.us << "us";
    }
}

TEST_F(FakeClock, SleepAcrossTheOld32BitWrapEnds)
{
    // The start is the largest 32-bit value, so the deadline, 3 ms on, needs 33 bits; cut to 32 it
    // would be 2, far behind the counter.
    fake_ms = (uint64_t(1) << 32) - 1;
    time_sleep(0, 3000);
    EXPECT_EQ(fake_ms, (uint64_t(1) << 32) + 2);
}

TEST(Clock, RealSleepWaitsAtLeastTheSpan)
{
    int s0, us0, s1, us1;
    time_now(&s0, &us0);
    time_sleep(0, 20000);
    time_now(&s1, &us1);
    // The microsecond part may be negative: from 1 s 990000 to 2 s 10000 it is 1000000 - 980000 =
    // 20000.
    long elapsed_us = (s1 - s0) * 1000000L + (us1 - us0);
    EXPECT_GE(elapsed_us, 20000);
}

}  // namespace
