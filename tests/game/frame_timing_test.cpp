/*
 * Drives frame_measure with a fake millisecond clock, so that frame lengths and sleeps are exact
 * and no real time passes. The fixture installs the clock before it takes the first frame time and
 * removes it afterwards. The net clock test needs no fixture: it feeds step counts in and compares
 * the speed factor.
 */
#include "game/frame_timing.h"

#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

uint64_t fake_ms;
int sleeps;
uint64_t fake_counter() { return fake_ms; }
void fake_block(int ms)
{
    sleeps++;
    // Even a wait of 0 moves the clock by 1 ms, or a loop waiting for time to pass would never
    // end.
    fake_ms += ms > 0 ? uint64_t(ms) : 1;
}

struct FrameTiming : testing::Test {
    frame_clock c;
    void SetUp() override
    {
        fake_ms = 1000000;
        sleeps = 0;
        time_set_hooks(fake_counter, fake_block);
        c.last_frame = frame_time_now();
    }
    void TearDown() override { time_set_hooks(nullptr, nullptr); }
};

TEST_F(FrameTiming, LongFrameIsCappedAtAnEighthOfASecond)
{
    fake_ms += 500;
    double now;
    EXPECT_DOUBLE_EQ(frame_measure(&c, 0, 0, &now), 0.125);
    EXPECT_EQ(sleeps, 0);
    // The longest frame keeps the uncapped 0.5 s.
    EXPECT_DOUBLE_EQ(c.longest, 0.5);
    EXPECT_DOUBLE_EQ(now - c.last_frame, 0.5);
}

TEST_F(FrameTiming, FastFrameSleepsUntilOneStepHasPassed)
{
    fake_ms += 2;
    double now;
    double a = frame_measure(&c, 0, 0, &now);
    EXPECT_GE(a, step_dt);
    EXPECT_LT(a, step_dt + 0.002);
    EXPECT_GT(sleeps, 0);
    // The shortest frame is the 2 ms before the sleep, not the padded length.
    EXPECT_NEAR(c.shortest, 0.002, 1e-9);
}

TEST_F(FrameTiming, LockedFrameRateAdvancesExactlyOnePeriod)
{
    fake_ms += 5;
    double now;
    EXPECT_DOUBLE_EQ(frame_measure(&c, 0, 30, &now), 1.0 / 30);
    EXPECT_GE(now - c.last_frame, 1.0 / 30 - 0.001);
    fake_ms = 2000000;  // a slow frame still advances one period
    c.last_frame = 1999.9;
    EXPECT_DOUBLE_EQ(frame_measure(&c, 0, 30, &now), 1.0 / 30);
}

TEST_F(FrameTiming, WarpRunsAHundredStepsWithoutSleeping)
{
    double now;
    EXPECT_DOUBLE_EQ(frame_measure(&c, 1, 0, &now), 100 * step_dt);
    EXPECT_EQ(sleeps, 0);
}

TEST(NetClock, FollowsTheServer)
{
    // One step of lead counts as in step: 33 - 0 - 1 = 32 steps, or 0.25 s at 128 a second.
    struct { int server, local, start; float want; } cases[] = {
        {33, 0, 100, 1.75f},      // 0.25 s behind before the start
        {133, 100, 50, 1.125f},   // 0.25 s behind after it
        {1, 0, 0, 1.0f},          // in step
        {100, 300, 0, 0.5f},      // more than a second ahead
        {100 - 63, 100, 0, 0.75f},// 0.5 s ahead
        {INT_MAX, INT_MIN, INT_MIN, 1.125f}, // far apart: no wrap in the difference
        {INT_MIN, INT_MAX, 0, 0.5f},
    };
    for (auto k : cases)
        EXPECT_FLOAT_EQ(net_clock_factor(k.server, k.local, k.start), k.want)
            << k.server << " " << k.local;
}

}  // namespace
