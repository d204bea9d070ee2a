// The three fonts and data-named pictures found through the data folders.
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "support/gl_test_context.h"
#include "foundation/image/image.h"
#include "foundation/image/texture.h"
#include "foundation/text/font.h"
#include "font_fixture.h"

namespace {

// Data folder 0 in a temporary folder of the test's own.
struct user_folder {
    // Declared before `rutvale`, whose initialiser reads its path; members are built in the order
    // of declaration.
    scratch_folder home;
    std::string rutvale = home.path + "/Rutvale";
    // The variable has to be set before the two resets, so that folders and file index looked up
    // afterwards start from this home and not from an earlier test's.
    user_folder()
    {
        setenv("XDG_DATA_HOME", home.path.c_str(), 1);
        data_folders_test_reset();
        file_index_test_reset();
    }
    // The body runs before `home` is destroyed, so the lookups are reset while the folder still
    // exists.
    ~user_folder()
    {
        unsetenv("XDG_DATA_HOME");
        data_folders_test_reset();
        file_index_test_reset();
    }
};

// Two of the three pictures are written, so fonts_init returns 0 and names the third, yet the two
// readable fonts are still built.
TEST(FontsInit, BuildsTheThreeFontsFromTheDataFolders)
{
    REQUIRE_GL();
    user_folder data;
    // Built after `data`, so the global fonts are put back before the folder goes.
    font_saver keep_main(&font_main), keep_digits(&font_digits),
        keep_condensed(&font_digits_condensed);
    // One marker after two columns; the rest opaque white (bottom-up rows).
    const uint8_t rgb[] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                           255, 0, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255};
    ASSERT_EQ(image_png_write_rgb("@font.png", rgb, 4, 2), 1);
    ASSERT_EQ(image_png_write_rgb("@numbers.png", rgb, 4, 2), 1);
    const char* unreadable = nullptr;
    EXPECT_EQ(fonts_init(&unreadable), 0);
    EXPECT_STREQ(unreadable, "numbers-condensed.png");
    EXPECT_NE(font_main.texture, 0u);
    EXPECT_TRUE(font_main.pixels.pixels.empty());
    EXPECT_EQ(gl_test_tex_size(font_main.texture, 0), (std::array<int, 2>{4, 2}));
    // The chain runs 4 x 2, 2 x 1, 1 x 1, so level 2 is the last.
    EXPECT_EQ(gl_test_tex_size(font_main.texture, 2), (std::array<int, 2>{1, 1}));
    // The markers at columns 0 and 2 make a cell 2 wide in a picture 2 tall, which gives an
    // advance of 2 / 2 = 1.
    EXPECT_FLOAT_EQ(font_main.advance['!'], 1);
    EXPECT_FLOAT_EQ(font_main.advance[' '], 1);  // "-" is cut too
    // The digits keep their pixels and get no texture, the reverse of the main font, because they
    // are stamped into pixel buffers on the CPU.
    EXPECT_EQ(font_digits.texture, 0u);
    EXPECT_EQ(font_digits.pixels.pixels.size(), mip_chain_pixels(4, 2) * 4);
    EXPECT_TRUE(font_digits_condensed.pixels.pixels.empty());
    EXPECT_FLOAT_EQ(font_digits_condensed.advance['0'], 2.0f / 3);
}

TEST(DataPictures, Grey16RoundTripAndDataNamedTextures)
{
    REQUIRE_GL();
    user_folder data;
    // 0x1234 has two different bytes, so a swap of byte order on the way out or in would show.
    const uint16_t samples[] = {0, 1, 0x1234, 0xFFFF, 0x8000, 7};
    ASSERT_EQ(image_png_write_grey16("@height.png", samples, 3, 2), 1);
    grey16_image g;
    ASSERT_EQ(image_png_read_grey16("@height.png", &g), 1);
    EXPECT_EQ(g.width, 3);
    EXPECT_EQ(g.height, 2);
    EXPECT_EQ(g.samples, std::vector<uint16_t>(samples, samples + 6));
    EXPECT_EQ(image_png_write_grey16("@bad.png", samples, 0, 2), 0);

    const uint8_t rgb[] = {1, 2, 3};
    ASSERT_EQ(image_png_write_rgb("@title.ppm", rgb, 1, 1), 1);  // PNG bytes, any name
    // The "!" is not part of the name the texture is kept under: loading without it returns the
    // same id, and tex_name gives the plain form.
    unsigned tid = tex_load("!@title.ppm");
    ASSERT_NE(tid, 0u);
    EXPECT_EQ(tex_load("@title.ppm"), tid);
    EXPECT_STREQ(tex_name(tid), "@title.ppm");
}

}  // namespace
