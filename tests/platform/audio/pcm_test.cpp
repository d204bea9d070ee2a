// The ring write every driver's sound_write follows.
#include "platform/audio/pcm.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Bytes that a later part of the run would overwrite are skipped, and the start moves on by as
// many. With length 10 at 4 the first 2 bytes are dropped, so 3 and 4 land on 6 and 7, then 5 to
// 10 on 0 to 5.
TEST(pcm_ring_write, wraps_and_keeps_the_last_ring_of_a_long_run)
{
    struct {
        int length, position;
        std::vector<uint8_t> expected;   // ring of 8, data 1, 2, 3, ...
    } cases[] = {
        {3, 2, {0, 0, 1, 2, 3, 0, 0, 0}},
        {6, 4, {5, 6, 0, 0, 1, 2, 3, 4}},          // 4 at the end, 2 at the start
        {8, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {10, 4, {5, 6, 7, 8, 9, 10, 3, 4}},        // last 8 bytes, landing from 6 on
        {20, 1, {16, 17, 18, 19, 20, 13, 14, 15}}, // start (1 + 12) mod 8 = 5
        {2, 9, {0, 1, 2, 0, 0, 0, 0, 0}},          // position taken modulo the ring
        {2, -1, {2, 0, 0, 0, 0, 0, 0, 1}},
        {0, 3, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> ring(8, 0), data(size_t(c.length));
        // Counting from 1 keeps data apart from the zeroed ring, so a 0 in the result is a place
        // that was not written.
        std::iota(data.begin(), data.end(), uint8_t(1));
        EXPECT_EQ(pcm_ring_write(ring, c.length, data.data(), c.position), 1);
        EXPECT_EQ(ring, c.expected) << c.length << " at " << c.position;
    }
}

TEST(pcm_ring_write, ten_bytes_four_before_the_end)
{
    std::vector<uint8_t> ring(32768, 0), data(10);
    std::iota(data.begin(), data.end(), uint8_t(1));
    // Offset 32764 leaves room for 4 bytes, so the other 6 must go to the front, and the 0 after
    // them shows that the write stopped there.
    ASSERT_EQ(pcm_ring_write(ring, 10, data.data(), 32768 - 4), 1);
    EXPECT_EQ(std::vector<uint8_t>(ring.end() - 4, ring.end()), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<uint8_t>(ring.begin(), ring.begin() + 7), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10, 0}));
}

TEST(pcm_ring_write, refuses_bad_arguments)
{
    // Filled with 7, which differs from the byte offered, so a refused call that still wrote
    // something would show in the last check.
    std::vector<uint8_t> ring(4, 7), empty;
    const uint8_t b = 1;
    EXPECT_EQ(pcm_ring_write(ring, -1, &b, 0), 0);
    EXPECT_EQ(pcm_ring_write(ring, 1, nullptr, 0), 0);
    EXPECT_EQ(pcm_ring_write(empty, 1, &b, 0), 0);
    EXPECT_EQ(ring, (std::vector<uint8_t>(4, 7)));
}

} // namespace
