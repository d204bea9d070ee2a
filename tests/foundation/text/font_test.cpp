// Cutting fonts at their marker pixels.
#include "foundation/text/font.h"

#include "foundation/files/stream.h"
#include "support/gl_test_context.h"
#include "foundation/image/image.h"
#include "font_fixture.h"

namespace {

std::array<uint8_t, 4> pixel(const font& f, int x, int y)
{
    const uint8_t* p = &f.pixels.pixels[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void expect_rect(const font& f, char c, float l, float t, float r, float b)
{
    SCOPED_TRACE(c);
    const glyph_rect& g = f.glyph[static_cast<unsigned char>(c)];
    EXPECT_FLOAT_EQ(g.left, l);
    EXPECT_FLOAT_EQ(g.top, t);
    EXPECT_FLOAT_EQ(g.right, r);
    EXPECT_FLOAT_EQ(g.bottom, b);
}

TEST(Font, CutsCellsAtMarkersBandAfterBand)
{
    // 10 x 6: band 0 has cells ending at columns 3 and 7; band 1 starts at
    // row 3 with one cell ending at column 4. More characters start over.
    font f;
    font_cut(&f, font_test_picture(10, 6, {{3, 0}, {7, 0}, {0, 3}, {4, 3}, {5, 5}}), "ABCD-");
    expect_rect(f, 'A', 0, 0, 0.3f, 0.5f);
    expect_rect(f, 'B', 0.3f, 0, 0.7f, 0.5f);
    expect_rect(f, 'C', 0, 0.5f, 0.4f, 1);
    expect_rect(f, 'D', 0, 0, 0.3f, 0.5f);
    expect_rect(f, '-', 0.3f, 0, 0.7f, 0.5f);
    EXPECT_FLOAT_EQ(f.advance['A'], 1);
    EXPECT_FLOAT_EQ(f.advance['B'], 4.0f / 3);
    EXPECT_FLOAT_EQ(f.advance['C'], 4.0f / 3);
    EXPECT_FLOAT_EQ(f.advance[' '], f.advance['-']);
    EXPECT_FLOAT_EQ(f.advance['Z'], 2.0f / 3);
    expect_rect(f, 'Z', 0, 0, 0, 0);

    const std::array<uint8_t, 4> clear{255, 255, 255, 0}, white{255, 255, 255, 255},
        marker{255, 0, 255, 255};
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {7, 0}, {0, 3}, {4, 3}})
        EXPECT_EQ(pixel(f, x, y), clear) << x << "," << y;
    EXPECT_EQ(pixel(f, 1, 1), white);
    EXPECT_EQ(pixel(f, 5, 5), marker);  // not on a band's top row: kept
    EXPECT_EQ(f.width, 10);
    EXPECT_EQ(f.height, 6);
    EXPECT_EQ(f.pixels.pixels.size(), mip_chain_pixels(10, 6) * 4);
    // The levels were rebuilt after the markers went.
    mip_image again = f.pixels;
    image_build_mips(&again);
    EXPECT_EQ(again.pixels, f.pixels.pixels);
}

TEST(Font, WithoutMarkersEveryCharacterGetsTheWholePicture)
{
    font f;
    font_cut(&f, font_test_picture(8, 4, {}), "xyz");
    for (char c : {'x', 'y', 'z'}) {
        expect_rect(f, c, 0, 0, 1, 1);
        EXPECT_FLOAT_EQ(f.advance[static_cast<unsigned char>(c)], 2);
    }
}

TEST(Font, RgbPictureGetsAWholeRgbaChain)
{
    scratch_folder folder;
    // 4 x 2 RGB, stored bottom-up: the top row starts with the marker.
    const uint8_t rgb[] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
                           255, 0, 255, 9, 9, 9, 255, 0, 255, 9, 9, 9};
    std::string path = folder.path + "/font.png";
    ASSERT_EQ(image_png_write_rgb(path.c_str(), rgb, 4, 2), 1);
    font f;
    font_build(&f, path.c_str(), "ab");
    ASSERT_EQ(f.pixels.channels, 4);
    ASSERT_EQ(f.pixels.pixels.size(), mip_chain_pixels(4, 2) * 4);
    expect_rect(f, 'a', 0, 0, 0.5f, 1);
    // The band's last cell ends at its last marker: "b" starts over.
    expect_rect(f, 'b', 0, 0, 0.5f, 1);
    EXPECT_EQ(pixel(f, 1, 0), (std::array<uint8_t, 4>{9, 9, 9, 255}));
    EXPECT_EQ(pixel(f, 2, 0)[3], 0);
    // Level 1 (2 x 1): from one cleared and three opaque texels.
    const uint8_t* level1 = &f.pixels.pixels[4 * 2 * 4];
    EXPECT_EQ(level1[3], (0 + 255 * 3) >> 2);
    EXPECT_EQ(level1[0], 9);

    font none;
    font_build(&none, (folder.path + "/missing.png").c_str(), "ab");
    EXPECT_TRUE(none.pixels.pixels.empty());
    EXPECT_EQ(none.texture, 0u);
    EXPECT_FLOAT_EQ(none.advance['a'], 2.0f / 3);
}

}  // namespace
