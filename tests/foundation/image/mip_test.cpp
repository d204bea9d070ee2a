// Mip chains and the halving filter.
#include "foundation/image/mip_image.h"

#include <gtest/gtest.h>

#include <vector>

#include <array>
#include <random>

namespace {

// Checks the size of mip chains and the filter that makes each level from the one before. A chain
// is one buffer with the full-size level first and the halved ones packed behind it down to 1 x 1,
// so the tests find a level by adding up the pixels before it. Small pictures are checked against
// sums written out by hand. Random ones are checked against reference_pixel, a plain restatement
// of the rule that shares no code with the filter.
TEST(MipChain, LevelSizesOfOddAndLineImages)
{
    struct size_case {
        int w, h;
        size_t pixels;
    };
    // A side is halved rounding down and never goes below 1: 5 x 3 has 15 pixels, then 2 x 1, then
    // 1 x 1.
    const size_case cases[] = {
        {1, 1, 1}, {4, 1, 4 + 2 + 1}, {1, 5, 5 + 2 + 1}, {5, 3, 15 + 2 + 1},
        {3, 3, 9 + 1}, {7, 2, 14 + 3 + 1}, {256, 1, 511},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(mip_chain_pixels(c.w, c.h), c.pixels);
        mip_image m;
        mip_alloc(&m, c.w, c.h, 3);
        EXPECT_EQ(m.pixels.size(), c.pixels * 3);
    }
}

TEST(MipChain, OddLevelsDropTheLastRowAndColumn)
{
    // 3 x 3 RGB: the 1 x 1 level comes from the top-left 2 x 2 only.
    std::vector<uint8_t> p(mip_chain_pixels(3, 3) * 3, 0);
    // 99 marks the pixels of the last row and column, and any of them in the sum would spoil the
    // mean.
    const uint8_t level0[9] = {10, 20, 99, 30, 40, 99, 99, 99, 99};
    for (int i = 0; i < 9; ++i)
        p[size_t(i) * 3] = level0[i];
    image_build_mips_rgb(p.data(), 3, 3);
    // Level 1 starts after 9 pixels of 3 bytes, at byte 27. The mean is 100 / 4 = 25.
    EXPECT_EQ(p[27], (10 + 20 + 30 + 40) / 4);

    // A 5 x 3 chain: 2 x 1 from pixel pairs of rows 0 and 1, then 1 x 1.
    std::vector<uint8_t> q(mip_chain_pixels(5, 3) * 3, 0);
    for (int i = 0; i < 15; ++i)
        q[size_t(i) * 3] = uint8_t(i * 10);
    image_build_mips_rgb(q.data(), 5, 3);
    // Pixel i holds i x 10 and a row has five, so pixels 0, 1, 5 and 6 give 120 >> 2 = 30, and 2,
    // 3, 7 and 8 give 200 >> 2 = 50. Column 4 and row 2 take no part.
    int a = (0 + 10 + 50 + 60) >> 2, b = (20 + 30 + 70 + 80) >> 2;
    EXPECT_EQ(q[15 * 3], a);
    EXPECT_EQ(q[16 * 3], b);
    // The 2 x 1 level is a line, so its pair is halved with a shift of 1: (30 + 50) >> 1 = 40.
    EXPECT_EQ(q[17 * 3], (a + b) >> 1);
}

// One pixel from its n sources as the halving defines it: the plain mean,
// or with four channels the colour weighted by alpha unless every source
// is clear or every one opaque.
std::array<int, 4> reference_pixel(const std::vector<const uint8_t*>& src, int channels)
{
    int n = int(src.size()), alpha = 0;
    std::array<int, 4> out{};
    if (channels == 4)
        for (const uint8_t* s : src)
            alpha += s[3];
    // With an alpha sum of 0 the weighted mean would divide by zero. With all sources opaque the
    // weights are equal, and the plain mean serves.
    bool weighted = channels == 4 && alpha != 0 && alpha != 255 * n;
    for (int c = 0; c < std::min(channels, 3); ++c) {
        int sum = 0;
        for (const uint8_t* s : src)
            sum += weighted ? s[c] * s[3] : s[c];
        out[size_t(c)] = weighted ? sum / alpha : sum / n;
    }
    // The division drops the remainder. With three channels this is 0 and the caller does not read
    // it.
    out[3] = alpha / n;
    return out;
}

TEST(MipChain, EveryLevelOfRandomPicturesAgainstTheDefinition)
{
    // The fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int channels : {3, 4})
        for (auto [w, h] : std::vector<std::pair<int, int>>{{37, 20}, {64, 64}, {8, 1}, {1, 6}}) {
            std::vector<uint8_t> p(mip_chain_pixels(w, h) * size_t(channels), 0);
            // Just level 0 is filled. The rest stays zero until the builder writes it.
            for (size_t i = 0; i < size_t(w) * size_t(h) * size_t(channels); ++i) {
                unsigned r = random();
                bool alpha = channels == 4 && i % 4 == 3;
                // About a third of the alphas are forced to 0 or 255. With evenly spread values,
                // blocks that are wholly clear or wholly opaque would hardly turn up, and those
                // two cases would go untested.
                p[i] = alpha && r % 3 == 0 ? uint8_t(r & 8 ? 255 : 0) : uint8_t(r >> 8);
            }
            image_build_mips(p.data(), w, h, channels);
            const uint8_t* level = p.data();
            size_t cs = size_t(channels);
            // The walk ends at 1 x 1, which has no next level: 37 x 20, 18 x 10, 9 x 5, 4 x 2, 2 x
            // 1, 1 x 1.
            for (int lw = w, lh = h; lw * lh > 1; lw = std::max(lw / 2, 1), lh = std::max(lh / 2, 1)) {
                const uint8_t* next = level + size_t(lw) * size_t(lh) * cs;
                int nw = std::max(lw / 2, 1), nh = std::max(lh / 2, 1);
                for (int y = 0; y < nh; ++y)
                    for (int x = 0; x < nw; ++x) {
                        std::vector<const uint8_t*> src;
                        // A side of 1 has no second row or column to pair with, so a line gives
                        // two sources and not four.
                        for (int dy = 0; dy < (lh > 1 ? 2 : 1); ++dy)
                            for (int dx = 0; dx < (lw > 1 ? 2 : 1); ++dx) {
                                // The highest index is 2 x (side / 2) - 1, so an odd side's last
                                // row or column is never read.
                                size_t sx = size_t(lw > 1 ? 2 * x + dx : 0), sy = size_t(lh > 1 ? 2 * y + dy : 0);
                                src.push_back(level + (sy * size_t(lw) + sx) * cs);
                            }
                        std::array<int, 4> want = reference_pixel(src, channels);
                        for (int c = 0; c < channels; ++c)
                            ASSERT_EQ(next[(size_t(y) * size_t(nw) + size_t(x)) * cs + size_t(c)], want[size_t(c)])
                                << channels << " channels, " << w << "x" << h << " level " << lw << "x" << lh
                                << " at " << x << "," << y << " channel " << c;
                    }
                // The next round starts from the level the builder made, which has just been
                // checked, so a failure names the first level that is wrong.
                level = next;
            }
        }
}

TEST(MipChain, AlphaWeightedHalving)
{
    struct halve_case {
        const char* what;
        std::vector<uint8_t> in;  // 2 x 2 RGBA
        std::vector<uint8_t> out;
    };
    // One opaque red pixel among clear ones keeps its full 255, and just the alpha falls, to 255 /
    // 4 = 63. In the last case the colour is 100 x 200 / 300 = 66 and the alpha 300 / 4 = 75.
    const halve_case cases[] = {
        {"one opaque red among transparent green",
         {255, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0},
         {255, 0, 0, 63}},
        {"all transparent: plain mean",
         {200, 0, 0, 0, 0, 100, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0},
         {50, 25, 10, 0}},
        {"all opaque: plain mean",
         {200, 0, 0, 255, 0, 100, 0, 255, 0, 0, 40, 255, 0, 0, 0, 255},
         {50, 25, 10, 255}},
        {"half transparent weights colour",
         {100, 0, 0, 200, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0},
         {66, 0, 0, 75}},
    };
    for (const halve_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> p = c.in;
        // The halved level is written straight after its source, so the 16 bytes of input need
        // room for one more RGBA pixel.
        p.resize(20);
        image_halve(p.data(), 2, 2, 4);
        EXPECT_EQ(std::vector<uint8_t>(p.begin() + 16, p.end()), c.out);
    }

    // A line halves pairs: alpha >> 1, colour weighted unless 0 or 510.
    std::vector<uint8_t> line = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0};
    // The alpha sum is 255, neither 0 nor 510, so the clear green has no weight: red stays 255 and
    // alpha is 255 >> 1 = 127.
    image_halve(line.data(), 2, 1, 4);
    EXPECT_EQ(std::vector<uint8_t>(line.begin() + 8, line.end()),
              (std::vector<uint8_t>{255, 0, 0, 127}));
}

TEST(MipChain, SizeBounds)
{
    EXPECT_TRUE(image_size_ok(1, 1));
    // The largest side is itself allowed, and 16385 is the first one refused.
    EXPECT_TRUE(image_size_ok(16384, 16384));
    EXPECT_FALSE(image_size_ok(0, 5));
    EXPECT_FALSE(image_size_ok(5, 16385));
    EXPECT_FALSE(image_size_ok(-1, 5));
}

}  // namespace
