// Uploading chains: levels, wrap flags, border colour, resampling and the
// detail skip.
#include "foundation/image/texture.h"

#include "support/gl_test_context.h"
#include "foundation/image/mip_image.h"

namespace {

// Sets every byte that mip_alloc provides to one value, so callers can upload the result without
// building the smaller levels first.
mip_image solid_chain(int w, int h, int channels, uint8_t v)
{
    mip_image m;
    mip_alloc(&m, w, h, channels);
    std::fill(m.pixels.begin(), m.pixels.end(), v);
    return m;
}

// Leaves texture 0 bound on return, so a caller that goes on to query the texture itself must bind
// it again.
GLint tex_param(unsigned tid, GLenum which)
{
    glBindTexture(GL_TEXTURE_2D, tid);
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, which, &v);
    glBindTexture(GL_TEXTURE_2D, 0);
    return v;
}

TEST(Texture, UploadsEveryLevelAndCountsItsMemory)
{
    REQUIRE_GL();
    mip_image m;
    mip_alloc(&m, 8, 2, 3);
    // Neighbouring bytes differ, so a level read from the wrong offset would show. The values wrap
    // at 256: byte 37 is 259, stored as 3.
    for (size_t i = 0; i < m.pixels.size(); ++i)
        m.pixels[i] = uint8_t(i * 7);
    image_build_mips(&m);
    // The counter runs on across tests, so only the difference is compared.
    long long before = texture_memory;
    unsigned tid = tex_upload(m.pixels, 8, 2, 3, 0, 0);
    ASSERT_NE(tid, 0u);
    EXPECT_EQ(texture_memory - before, (8 * 2 + 4 + 2 + 1) * 3);
    EXPECT_EQ(tex_chain_bytes(8, 2, 3), (8 * 2 + 4 + 2 + 1) * 3);
    // A side that reaches 1 stays there while the other goes on halving. The four levels hold 16 +
    // 4 + 2 + 1 = 23 texels, or 69 bytes.
    const std::array<int, 2> sizes[] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    size_t offset = 0;
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(gl_test_tex_size(tid, level), sizes[level]);
        size_t n = size_t(sizes[level][0] * sizes[level][1] * 3);
        // Levels lie end to end with no padding, starting at bytes 0, 48, 60 and 66.
        std::vector<uint8_t> want(m.pixels.begin() + ptrdiff_t(offset),
                                  m.pixels.begin() + ptrdiff_t(offset + n));
        EXPECT_EQ(gl_test_tex_image(tid, level, GL_RGB, 3), want);
        offset += n;
    }
    EXPECT_EQ(tex_param(tid, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(tex_param(tid, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(Texture, WrapFlagsRideInBit16)
{
    REQUIRE_GL();
    mip_image m = solid_chain(4, 4, 4, 9);
    struct wrap_case {
        int w, h;
        GLint s, t;
    };
    // The flag on the width selects repeat along S, and on the height along T, each without
    // affecting the other.
    const wrap_case cases[] = {
        {4, 4, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {4 | tex_repeat_flag, 4, GL_REPEAT, GL_CLAMP_TO_EDGE},
        {4, 4 | tex_repeat_flag, GL_CLAMP_TO_EDGE, GL_REPEAT},
        {4 | tex_repeat_flag, 4 | tex_repeat_flag, GL_REPEAT, GL_REPEAT},
    };
    for (const wrap_case& c : cases) {
        unsigned tid = tex_create(m.pixels, c.w, c.h, 4);
        // The flag must be taken off before the size is used, or level 0 would not be 4 x 4.
        EXPECT_EQ(gl_test_tex_size(tid, 0), (std::array<int, 2>{4, 4}));
        EXPECT_EQ(tex_param(tid, GL_TEXTURE_WRAP_S), c.s);
        EXPECT_EQ(tex_param(tid, GL_TEXTURE_WRAP_T), c.t);
    }
}

TEST(Texture, BorderColourIsTheCommonestEdgeBin)
{
    REQUIRE_GL();
    // 4 x 4: the edge is mostly (255, 0, 0); the inside is green.
    mip_image m = solid_chain(4, 4, 3, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &m.pixels[size_t(y * 4 + x) * 3];
            // Twelve of the 16 texels are on the edge. With one made black below, 11 red ones
            // remain as the commonest colour.
            bool edge = x == 0 || y == 0 || x == 3 || y == 3;
            p[edge ? 0 : 1] = 255;
        }
    m.pixels[0] = 0;  // one edge texel black
    image_build_mips(&m);
    unsigned tid = tex_upload(m.pixels, 4, 4, 3, 0, 0);
    glBindTexture(GL_TEXTURE_2D, tid);
    GLfloat c[4];
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, c);
    // Exactly 1 shows that a colour is picked, not averaged: the mean red of the edge would be
    // 11/12, about 0.92. Alpha is expected to be 0 for this three-channel image.
    EXPECT_FLOAT_EQ(c[0], 1);
    EXPECT_FLOAT_EQ(c[1], 0);
    EXPECT_FLOAT_EQ(c[2], 0);
    EXPECT_FLOAT_EQ(c[3], 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST(Texture, ScaledResamplesToPowersOfTwoAndSkipsLevels)
{
    REQUIRE_GL();
    struct scaled_case {
        int w, h, skip;
        std::array<int, 2> level0;
    };
    // Halving stops before either side would fall below 128. So a skip of 9 gives the same as 2
    // for 512 x 512, 256 x 128 is not reduced at all, and 3 x 5 is only raised to 4 x 8.
    const scaled_case cases[] = {
        {100, 50, 0, {128, 64}},
        {512, 512, 2, {128, 128}},
        {512, 512, 9, {128, 128}},
        {256, 128, 2, {256, 128}},
        {1024, 256, 1, {512, 128}},
        {3, 5, 4, {4, 8}},
    };
    for (const scaled_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " skip " << c.skip);
        mip_image m = solid_chain(c.w, c.h, 3, 77);
        long long before = texture_memory;
        unsigned tid = tex_create_scaled(m.pixels, c.w, c.h, 3, c.skip);
        EXPECT_EQ(gl_test_tex_size(tid, 0), c.level0);
        // Only the levels actually uploaded are counted, not those skipped. The start value is
        // read again on each pass, since the plain GL delete below does not lower the counter.
        EXPECT_EQ(texture_memory - before, tex_chain_bytes(c.level0[0], c.level0[1], 3));
        GLuint name = tid;
        glDeleteTextures(1, &name);
    }

    // Nearest neighbour: texel x of 4 comes from source x * 3 / 4.
    mip_image m;
    mip_alloc(&m, 3, 1, 3);
    for (int x = 0; x < 3; ++x)
        m.pixels[size_t(x) * 3] = uint8_t(10 * (x + 1));
    image_build_mips(&m);
    unsigned tid = tex_create_scaled(m.pixels, 3, 1, 3, 0);
    std::vector<uint8_t> level0 = gl_test_tex_image(tid, 0, GL_RGB, 3);
    ASSERT_EQ(level0.size(), 12u);
    // Only red was set, so every third byte is read. With integer division, texels 0 to 3 come
    // from sources 0, 0, 1 and 2, giving 10, 10, 20 and 30.
    EXPECT_EQ(level0[0], 10);
    EXPECT_EQ(level0[3], 10);
    EXPECT_EQ(level0[6], 20);
    EXPECT_EQ(level0[9], 30);
}

}  // namespace
