#include "../race/race_fixture.h"

#include "game/demo/state_history.h"
#include "game/race/race_setup.h"

#include <cmath>

namespace {

using state = packed_bike_state;

void put16(state& s, int at, int v)
{
    s[size_t(at)] = uint8_t(v);
    s[size_t(at + 1)] = uint8_t(v >> 8);
}

int get16(const state& s, int at)
{
    return s[size_t(at)] | s[size_t(at + 1)] << 8;
}

double component(const state& s, int at)
{
    return get16(s, at) / 65535.0 * 2 - 1;
}

// A record whose bytes all read `fill`, with unit quaternions.
state record(uint8_t fill)
{
    state s;
    s.fill(fill);
    for (int q : {9, 26}) {
        put16(s, q, 65535);  // w = 1
        for (int i = 1; i < 4; i++)
            put16(s, q + 2 * i, 32768);  // about 0
    }
    return s;
}

state sample(int slot, int step)
{
    state out;
    out.fill(0xee);
    bike_state_history_sample(slot, out, step);
    return out;
}

struct HistoryTest : RaceTest {
    void SetUp() override
    {
        RaceTest::SetUp();
        bike_state_history_reset();
    }
};

TEST_F(HistoryTest, SamplesAroundTheStoredSteps)
{
    state a = record(10), b = record(30);
    // A quarter turn about y in b: w = x = ... only w and y set.
    put16(b, 9, int(std::floor((std::sqrt(0.5) + 1) / 2 * 65535)));
    put16(b, 13, int(std::floor((std::sqrt(0.5) + 1) / 2 * 65535)));
    bike_state_history_append(3, 4, a);
    bike_state_history_append(3, 8, b);
    bike_state_history_append(3, 8, record(99));  // the newest step again: ignored
    EXPECT_EQ(sample(3, 4), a);
    EXPECT_EQ(sample(3, 8), b);
    EXPECT_EQ(sample(3, 9), b);
    EXPECT_EQ(sample(3, 2), a);
    state half = sample(3, 6);
    EXPECT_EQ(half[17], 20);  // (10 + 30) / 2 of 255
    EXPECT_NEAR(get16(half, 20), 20 * 257, 1);
    double sum = 0;
    for (int i = 0; i < 4; i++)
        sum += component(half, 9 + 2 * i) * component(half, 9 + 2 * i);
    EXPECT_NEAR(sum, 1, 1e-3);  // renormalised
    EXPECT_NEAR(component(half, 9), std::cos(M_PI / 8), 1e-3);
    EXPECT_NEAR(component(half, 13), std::sin(M_PI / 8), 1e-3);
}

TEST_F(HistoryTest, AnEmptyRingGivesTheLiveStateOrZeros)
{
    EXPECT_EQ(sample(5, 100), state{});
    bikes[5] = bike_create("cr125", 5, "1", nullptr, nullptr, nullptr, nullptr);
    race_place_bike(bikes[5], 300, 300, 0);
    state live;
    bike_pack_state(bikes[5], live);
    EXPECT_EQ(sample(5, 100), live);
    EXPECT_EQ(sample(-1, 0), state{});
    EXPECT_EQ(sample(max_riders, 0), state{});
}

TEST_F(HistoryTest, TheRingKeepsTheNewest128)
{
    for (int step = 0; step < 200; step++)
        bike_state_history_append(0, step, record(uint8_t(step)));
    EXPECT_EQ(sample(0, 199)[17], 199);
    EXPECT_EQ(sample(0, 72)[17], 72);
    EXPECT_EQ(sample(0, 71)[17], 72);  // older ones are gone: the oldest kept
    EXPECT_EQ(sample(0, 0)[17], 72);
}

TEST(StateLerp, FieldByField)
{
    state p = record(0), q = record(0);
    p[34] = 250;
    q[34] = 5;  // forward through the wrap
    p[35] = 5;
    q[35] = 250;  // backward through the wrap
    p[36] = 0x52;
    q[36] = 0x39;
    state out;
    bike_state_lerp(out, p, q, 0.25f);
    EXPECT_EQ(out[34], 252);
    EXPECT_EQ(out[36] >> 4, 5);  // p's high nibble
    EXPECT_EQ(out[36] & 15, 3);  // trunc(2 + 0.25 * 7)
    bike_state_lerp(out, p, q, 0.75f);
    EXPECT_EQ(out[34], 2);
    EXPECT_EQ(out[35], 252);
    // q and -q: the same orientation, no turn on the way.
    state n = p;
    for (int i = 0; i < 4; i++)
        put16(n, 9 + 2 * i, 65535 - get16(p, 9 + 2 * i));
    bike_state_lerp(out, p, n, 0.5f);
    EXPECT_NEAR(std::fabs(component(out, 9)), 1, 1e-3);
}

}  // namespace
