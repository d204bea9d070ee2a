// Measuring text, drawing it into the frame, stamping digits into pixel
// buffers and the number-plate textures.
#include "foundation/text/text.h"

#include "support/gl_test_context.h"
#include "foundation/image/texture.h"
#include "foundation/text/text_texture.h"
#include "font_fixture.h"

namespace {

// The width is that of the text after the last newline or carriage return, so "ab\ncd e" measures
// three letters and a space: 3 * 0.5 + 0.25 = 1.75.
TEST(Text, WidthIsTheLastLineWithTabStops)
{
    font_saver keep(&font_main);
    font_main.advance.fill(0.5f);
    // A tab stop is eight spaces apart, 8 * 0.25 = 2. A tab moves to the next stop beyond the pen,
    // so "abcd\t", already at 2, goes on to 4.
    font_main.advance[' '] = 0.25f;  // tab stops every 2
    struct width_case {
        const char* text;
        float width;
    };
    // The last case is a byte above 127, which must index the advance table as an unsigned value.
    const width_case cases[] = {
        {"", 0},          {"ab", 1},     {"ab\ncd e", 1.75f}, {"x\ry", 0.5f},
        {"\t", 2},        {"\t\t", 4},   {"a\t", 2},          {"abcd\t", 4},
        {"a\tb", 2.5f},   {"\xe9", 0.5f},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(text_width(c.text), c.width);
    }
}

// Sets up a frame in which one unit of text is 32 pixels. TearDown runs before `keep` is
// destroyed, so the texture it deletes is the one in the test's font and not the saved one.
struct TextDraw : testing::Test {
    font_saver keep{&font_main};
    void SetUp() override
    {
        REQUIRE_GL();
        // Every character is the whole 8 x 8 white picture, one line square.
        font_cut(&font_main, font_test_picture(8, 8, {}), "!\"#$%&'()*+,-./0123456789:;<=>?@ABC");
        font_main.texture = tex_create(font_main.pixels.pixels, 8, 8, 4);
        glViewport(0, 0, gl_test_width, gl_test_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, gl_test_width, 0, gl_test_height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Together with the scale below, the first glyph covers x 0 to 32 and y 32 to 64, and a
        // second line covers y 0 to 32. The sample points 16 and 48 are therefore cell centres.
        glTranslatef(0, 32, 0);
        glScalef(32, 32, 1);
        // Blue is in neither the text nor its shadow, so a blue pixel means nothing visible was
        // drawn there.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        GLuint name = font_main.texture;
        glDeleteTextures(1, &name);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
    }
};

using rgba = std::array<uint8_t, 4>;
const rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};

// Samples the centres of cells that should be filled and of neighbours that should not. For the
// missing character, x 10 lies inside its default advance of 2/3, about 21 pixels.
TEST_F(TextDraw, GlyphsLandWhereThePenIs)
{
    struct draw_case {
        const char* text;
        std::vector<std::pair<int, int>> red_at, blue_at;
    };
    const draw_case cases[] = {
        {"A", {{16, 48}}, {{48, 48}, {16, 16}}},
        {"AB", {{16, 48}, {48, 48}}, {{16, 16}}},
        {" A", {{48, 48}}, {{16, 48}}},
        {"A\nB", {{16, 48}, {16, 16}}, {{48, 48}, {48, 16}}},
        {"A\rB", {{16, 48}}, {{48, 48}}},
        {"\x01", {}, {{10, 48}}},  // missing: a transparent quad
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, red pixels from the case before would still be in the frame.
        glClear(GL_COLOR_BUFFER_BIT);
        text_draw_rgba(1, 0, 0, 1, c.text);
        std::vector<uint8_t> f = gl_test_read_frame();
        for (auto [x, y] : c.red_at)
            EXPECT_EQ(gl_test_pixel(f, x, y), red) << x << "," << y;
        for (auto [x, y] : c.blue_at)
            EXPECT_EQ(gl_test_pixel(f, x, y), blue) << x << "," << y;
    }
    // Drawing leaves both states on, so TearDown switches them off for the tests that follow.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

// x 33 is just past the glyph's right edge at 32, so only the shadow can reach it. Half-alpha
// black over blue leaves 255 / 2, about 128, and the tolerance of 3 allows for rounding.
TEST_F(TextDraw, ShadowIsHalfAlphaBlackOffsetDownRight)
{
    text_draw_shadowed(1, 0, 0, 1, "A");
    std::vector<uint8_t> f = gl_test_read_frame();
    EXPECT_EQ(gl_test_pixel(f, 16, 48), red);
    rgba shadow = gl_test_pixel(f, 33, 40);  // right of the glyph, inside its shadow
    EXPECT_EQ(shadow[0], 0);
    EXPECT_NEAR(shadow[2], 128, 3);
    EXPECT_EQ(gl_test_pixel(f, 33, 63), blue);  // above the shadow
}

TEST_F(TextDraw, NothingWithoutAFontTexture)
{
    font_main.texture = 0;
    text_draw_white("AB");
    EXPECT_EQ(gl_test_pixel(gl_test_read_frame(), 16, 48), blue);
}

// The normal digits are 2 x 4 pixels and the condensed ones 1 x 4, on a plate of 8 x 8. The plate
// starts white with alpha 0, so a nonzero alpha shows that a pixel was stamped.
struct DigitStamp : testing::Test {
    font_saver keep_digits{&font_digits};
    font_saver keep_condensed{&font_digits_condensed};
    static constexpr int w = 8, h = 8;
    std::vector<uint8_t> plate = std::vector<uint8_t>(w * h * 4);
    void SetUp() override
    {
        font_test_digits(&font_digits, 2, 4);
        font_test_digits(&font_digits_condensed, 1, 4);
        for (size_t i = 0; i < plate.size(); i += 4)
            plate[i] = plate[i + 1] = plate[i + 2] = 255;
    }
    // Which pixels of row y were stamped.
    std::string row(int y) const
    {
        std::string s;
        for (int x = 0; x < w; ++x)
            s += plate[size_t(y * w + x) * 4 + 3] ? '#' : '.';
        return s;
    }
};

TEST_F(DigitStamp, CentredInTheBuffer)
{
    // "12" is 4 x 4 pixels at (2, 2); each cell's top-left texel was a
    // marker and is transparent.
    text_render_to_image(plate.data(), w, h, 1, 0, 0, 1, "12");
    // Two digits of width 2 start at column (8 - 4) / 2 = 2 and fill rows 2 to 5. In row 2 the
    // gaps at columns 2 and 4 are the cleared markers.
    EXPECT_EQ(row(1), "........");
    EXPECT_EQ(row(2), "...#.#..");
    EXPECT_EQ(row(3), "..####..");
    EXPECT_EQ(row(5), "..####..");
    EXPECT_EQ(row(6), "........");
    const uint8_t* p = &plate[size_t(3 * w + 3) * 4];
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    // A pixel outside the digits keeps both its white colour and its zero alpha.
    const uint8_t* q = &plate[size_t(3 * w + 1) * 4];
    EXPECT_EQ(std::vector<uint8_t>(q, q + 4), (std::vector<uint8_t>{255, 255, 255, 0}));
}

// Six normal digits need 12 pixels and don't fit in 8; condensed they need 6 and start at column
// 1. With no condensed font, nine normal digits need 18 and are cut off at both sides. With
// neither font nothing is stamped.
TEST_F(DigitStamp, TooWideUsesCondensedDigitsElseClips)
{
    text_render_to_image(plate.data(), w, h, 1, 1, 1, 1, "123456");
    EXPECT_EQ(row(3), ".######.");
    font_digits_condensed = font{};
    std::fill(plate.begin(), plate.end(), 0);
    text_render_to_image(plate.data(), w, h, 1, 1, 1, 1, "123456789");
    EXPECT_EQ(row(3), "########");
    EXPECT_EQ(row(7), "........");
    font_digits = font{};
    std::fill(plate.begin(), plate.end(), 0);
    text_render_to_image(plate.data(), w, h, 1, 1, 1, 1, "1");
    EXPECT_EQ(row(3), "........");
}

// The ring is checked down to 1 x 1. On the 2 x 2 and 1 x 1 levels each texel is on the border, so
// these levels are wholly transparent.
TEST_F(DigitStamp, NumberPlateTextureHasATransparentRingOnEveryLevel)
{
    REQUIRE_GL();
    long long before = texture_memory;
    unsigned tid = tex_create_text("7", 16, 16);
    ASSERT_NE(tid, 0u);
    EXPECT_EQ(texture_memory - before, tex_chain_bytes(16, 16, 4));
    for (int level = 0, side = 16; side >= 1; ++level, side /= 2) {
        SCOPED_TRACE(level);
        std::vector<uint8_t> p = gl_test_tex_image(tid, level, GL_RGBA, 4);
        ASSERT_EQ(p.size(), size_t(side * side * 4));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                if (x != 0 && y != 0 && x != side - 1 && y != side - 1)
                    continue;
                const uint8_t* t = &p[size_t(y * side + x) * 4];
                EXPECT_EQ(std::vector<uint8_t>(t, t + 4), (std::vector<uint8_t>{255, 255, 255, 0}));
            }
        if (level == 0) {
            // The digit covers columns 7 to 8 and rows 6 to 9 of the 16 x 16 picture, so (8, 8)
            // lies inside it.
            EXPECT_EQ(p[size_t(8 * 16 + 8) * 4 + 3], 255);
        }
    }
    // The size passed here must match the one at creation, as it is what brings texture_memory
    // back to its earlier value.
    tex_delete_text(tid, 16, 16);
    EXPECT_EQ(texture_memory, before);
    EXPECT_FALSE(glIsTexture(tid));
}

}  // namespace
