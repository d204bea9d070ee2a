// Decoding the picture formats from small in-memory fixtures.
#include "foundation/image/image.h"
#include "support/sanitizers.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Decodes pictures built in memory and compares the pixels with values worked out by hand. The
// byte builder joins a text header to a binary body, and the result is wrapped as an input for a
// reader. Colour files mostly go through the general RGB reader, while the RGBA cases read the
// format word first and then call the predictive decoder. Damaged headers must be refused, whereas
// bodies that end early are still decoded. The last test limits the address space of a child
// process to bound the memory a decode may take.
std::vector<uint8_t> bytes(const std::string& header, std::vector<uint8_t> body = {})
{
    std::vector<uint8_t> all(header.begin(), header.end());
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

// Uses the entry that tells P3, P6, Q6 and Q7 apart by their first word and delivers three
// channels for all of them.
int read_rgb(const std::vector<uint8_t>& data, mip_image* out)
{
    image_input in = image_input_bytes(data);
    return image_read_rgb(in, out);
}

// pixels holds the full-size level first and the smaller ones after it, so the first width x
// height x channels bytes are the picture itself: 6 of the 9 bytes for 2 x 1 RGB.
std::vector<uint8_t> level0(const mip_image& m)
{
    return {m.pixels.begin(), m.pixels.begin() + ptrdiff_t(m.width * m.height * m.channels)};
}

struct decode_case {
    const char* what;
    std::vector<uint8_t> file;
    int w, h;
    std::vector<uint8_t> pixels;  // level 0, RGB
};

TEST(ImageDecode, ReadsSmallFixtures)
{
    // Samples are scaled to 255, so 7 of 15 gives 7 x 255 / 15 = 119. In the predictive formats a
    // byte is added to a prediction modulo 256: 200 + 100 gives 44. The first row predicts from
    // the left, and further in the prediction is left + above - corner, held to 0..255: 250 + 250
    // - 0 becomes 255. A missing predictive byte counts as 255, which lowers the prediction by
    // one, so 20 becomes 19.
    const decode_case cases[] = {
        {"P6 with maximum 15", bytes("P6\n2 1\n15\n", {15, 7, 0, 0, 0, 15}), 2, 1,
         {255, 119, 0, 0, 0, 255}},
        {"P6 with comments", bytes("P6 # made by hand\n# another\n1 1\n#max\n255\n", {1, 2, 3}), 1, 1,
         {1, 2, 3}},
        {"P6 raw bytes above the maximum are clamped", bytes("P6 1 1 15\n", {200, 15, 16}), 1, 1,
         {255, 255, 255}},
        {"P6 short body is zero-filled", bytes("P6 2 1 255\n", {9, 8, 7}), 2, 1, {9, 8, 7, 0, 0, 0}},
        {"P3 samples clamped to the maximum", bytes("P3 2 1 15\n20 7 0 # c\n-3 15 1\n"), 2, 1,
         {255, 119, 0, 0, 255, 17}},
        {"P3 missing samples are 0", bytes("P3 1 2 255 5 6 7 8"), 1, 2, {5, 6, 7, 8, 0, 0}},
        {"Q6 all-zero body is black", bytes("Q6 2 2\n", std::vector<uint8_t>(12, 0)), 2, 2,
         std::vector<uint8_t>(12, 0)},
        {"Q6 first pixel predicts the rest", bytes("Q6\n2 2\n", {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         2, 2, {10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0}},
        {"Q6 prediction is limited to 255",
         bytes("Q6 2 2\n", {0, 0, 0, 250, 0, 0, 250, 0, 0, 0, 0, 0}), 2, 2,
         {0, 0, 0, 250, 0, 0, 250, 0, 0, 255, 0, 0}},
        {"Q6 differences wrap modulo 256", bytes("Q6 2 1\n", {200, 1, 2, 100, 255, 0}), 2, 1,
         {200, 1, 2, 44, 0, 2}},
        {"Q6 body ending early adds 255", bytes("Q6 2 1\n", {10, 20, 30, 1}), 2, 1,
         {10, 20, 30, 11, 19, 29}},
        {"Q7 read as RGB drops alpha", bytes("Q7 1 2\n", {1, 2, 3, 4, 1, 1, 1, 1}), 1, 2,
         {1, 2, 3, 2, 3, 4}},
    };
    for (const decode_case& c : cases) {
        SCOPED_TRACE(c.what);
        mip_image m;
        ASSERT_EQ(read_rgb(c.file, &m), 1);
        EXPECT_EQ(m.width, c.w);
        EXPECT_EQ(m.height, c.h);
        EXPECT_EQ(m.channels, 3);
        // The buffer covers the smaller levels too: 2 x 1 needs 2 + 1 pixels.
        EXPECT_EQ(m.pixels.size(), mip_chain_pixels(c.w, c.h) * 3);
        EXPECT_EQ(level0(m), c.pixels);
    }
}

TEST(ImageDecode, Q7KeepsAlphaAndQ6ReadAsRgbaIsOpaque)
{
    // Alpha is predicted like the colours, so the second pixel gets 200 + 10 = 210.
    std::vector<uint8_t> q7 = bytes("Q7 2 1\n", {1, 2, 3, 200, 1, 1, 1, 10});
    image_input in = image_input_bytes(q7);
    char magic[4];
    // pred_image_read is given the format word and goes on from the size, so the word has to be
    // taken off the input first.
    ASSERT_TRUE(image_input_word(in, magic, sizeof magic));
    mip_image m;
    ASSERT_EQ(pred_image_read(magic, in, &m, 4), 1);
    EXPECT_EQ(level0(m), (std::vector<uint8_t>{1, 2, 3, 200, 2, 3, 4, 210}));

    std::vector<uint8_t> q6 = bytes("Q6 1 1\n", {7, 8, 9});
    in = image_input_bytes(q6);
    ASSERT_TRUE(image_input_word(in, magic, sizeof magic));
    // m still holds the 2 x 1 picture, so the read must replace its size and pixels. Q6 stores no
    // alpha, and 255 is filled in.
    ASSERT_EQ(pred_image_read(magic, in, &m, 4), 1);
    EXPECT_EQ(level0(m), (std::vector<uint8_t>{7, 8, 9, 255}));
}

TEST(ImageDecode, RefusesDamagedHeaders)
{
    // Sides must be 1 to 16384 and the maximum 1 to 255. The list steps just outside these limits,
    // and also has a number too long for an int, missing fields and unknown format words.
    const char* damaged[] = {
        "",
        "P9 1 1 255\n",
        "P6 1 1 0\n",
        "P6 1 1 256\n",
        "P6 0 1 255\n",
        "P6 1 -1 255\n",
        "P6 16385 1 255\n",
        "P6 99999999999999999999 1 255\n",
        "P6 1 1\n",
        "P6 x 1 255\n",
        "P3 2 2 # only a comment",
        "Q6 1\n",
        "Q7 -2 2\n",
        "Q6 1 16385\n",
        "Q8 1 1\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        mip_image m;
        EXPECT_EQ(read_rgb(bytes(text), &m), 0);
        // A refused file must leave no half-made picture behind.
        EXPECT_TRUE(m.pixels.empty());
    }
}

TEST(ImageDecode, PgmRawAndText)
{
    std::vector<uint8_t> p5 = bytes("P5 3 1 255\n", {0, 128, 255});
    image_input in = image_input_bytes(p5);
    grey_image g;
    ASSERT_EQ(pgm_read(in, &g), 1);
    EXPECT_EQ(g.pixels, (std::vector<uint8_t>{0, 128, 255}));

    // With maximum 3, 1 becomes 85 and 2 becomes 170. The 9 is clamped to 3 and gives 255.
    std::vector<uint8_t> p2 = bytes("P2\n# grey\n2 2\n3\n0 1\n2 9\n");
    in = image_input_bytes(p2);
    ASSERT_EQ(pgm_read(in, &g), 1);
    EXPECT_EQ(g.width, 2);
    EXPECT_EQ(g.pixels, (std::vector<uint8_t>{0, 85, 170, 255}));

    // A maximum above 255, a colour format and a size of zero, in that order.
    for (const char* text : {"P5 1 1 300\n", "P6 1 1 255\n", "P2 0 0 255"}) {
        SCOPED_TRACE(text);
        std::vector<uint8_t> d = bytes(text);
        in = image_input_bytes(d);
        grey_image none;
        EXPECT_EQ(pgm_read(in, &none), 0);
    }
}


// Address space in use now, in bytes.
size_t mapped_bytes()
{
    unsigned long pages = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        // The first field of statm is the total program size, counted in pages. If it can't be
        // read, the result is 0.
        if (fscanf(f, "%lu", &pages) != 1)
            pages = 0;
        fclose(f);
    }
    return size_t(pages) * size_t(sysconf(_SC_PAGESIZE));
}

// A header alone asks for the whole picture: decoding must need no more
// than the chain itself, not a second copy of the body beside it.
TEST(ImageDecodeDeathTest, PredictiveBodyCostsNoMoreThanItsChain)
{
    SKIP_UNDER_ASAN_WITH_ADDRESS_CAP();
    constexpr int side = 4096;
    // The chain takes 22369621 pixels x 4 bytes, about 85 MiB. A second copy of the body would add
    // 64 MiB, twice this margin, and so break the limit.
    constexpr size_t margin = 32 << 20;
    std::vector<uint8_t> file = bytes("Q7 4096 4096\n");
    // The block runs in a child process, so the limit does not stay on the test program. The file
    // has no body, so its first byte decodes to 0 + 255 = 255. That shows the picture was really
    // filled in before the child exits with 0.
    EXPECT_EXIT(
        {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max =
                mapped_bytes() + mip_chain_pixels(side, side) * 4 + margin;
            setrlimit(RLIMIT_AS, &limit);
            image_input in = image_input_bytes(file);
            char magic[4];
            mip_image m;
            int ok = image_input_word(in, magic, sizeof magic) && pred_image_read(magic, in, &m, 4) &&
                     m.pixels[0] == 255;
            _exit(ok ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
