// The loading screen drawn for real: black, the title in the middle, the
// message at the top left (and in the log), the build label at the bottom
// right.
#include "foundation/gl/loading_screen.h"

#include "foundation/gl/view.h"
#include "foundation/image/texture.h"
#include "foundation/text/text.h"
#include "support/gl_test_context.h"
#include "../text/font_fixture.h"

namespace {

// Draws the loading screen into the test window, reads the frame back and checks chosen pixels and
// the captured log. SetUp builds what the screen needs: a font cut from a small picture, a pure
// red title texture and a 90 degree projection. It then clears the window to blue, so a pixel that
// reads black was painted by the screen and not left from the clear. font_main, the title and the
// projection are shared state outside the fixture, so they have to be set before
// render_loading_screen is called.
struct LoadingScreen : testing::Test {
    font_saver keep{&font_main};
    gl_test_log log;

    void SetUp() override
    {
        REQUIRE_GL();
        font_cut(&font_main, font_test_picture(8, 8, {}),
                 "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                 "abcdefghijklmnopqrstuvwxyz{|}~");
        // The texture is made from the pixels font_cut left in font_main, so the cut has to come
        // first.
        font_main.texture = tex_create(font_main.pixels.pixels, 8, 8, 4);
        mip_image title;
        mip_alloc(&title, 2, 2, 3);
        // The loop runs over the whole chain, 4 + 1 pixels of 3 bytes, so the title is red at
        // whichever level is sampled.
        for (size_t i = 0; i < title.pixels.size(); i += 3)
            title.pixels[i] = 255;
        loading_screen_set_title(tex_create(title.pixels, 2, 2, 3));
        view_set_projection(gl_test_width, gl_test_height, 90);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

using rgba = std::array<uint8_t, 4>;

TEST_F(LoadingScreen, DrawsTitleMessageAndLabel)
{
    // The pixel positions below hold for a half height of 1, so the test stops here if the
    // projection differs.
    ASSERT_FLOAT_EQ(view_half_height, 1);
    render_loading_screen("Loading track...");
    std::vector<uint8_t> f = gl_test_read_frame();
    EXPECT_EQ(gl_test_pixel(f, 32, 32), (rgba{255, 0, 0, 255}));  // title
    // The title is a square of half the window height: pixels 16..47.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{16, 16}, {47, 47}, {16, 47}})
        EXPECT_EQ(gl_test_pixel(f, x, y), (rgba{255, 0, 0, 255})) << x << "," << y;
    // These lie one pixel outside the left, right, bottom and top edges, plus one point near a
    // corner.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{15, 32}, {48, 32}, {32, 15}, {32, 48}, {8, 8}})
        EXPECT_EQ(gl_test_pixel(f, x, y), (rgba{0, 0, 0, 255})) << x << "," << y;
    // Row 0 is the bottom of the window, so y = 62 is near the top, where the message stands.
    rgba message = gl_test_pixel(f, 1, 62);
    EXPECT_GT(message[0], 200);
    EXPECT_GT(message[2], 200);
    EXPECT_EQ(gl_test_pixel(f, 1, 58), (rgba{0, 0, 0, 255}));  // one line only
    rgba label = gl_test_pixel(f, 62, 0);
    // 191 is three quarters of 255: the label is dimmer than the message.
    EXPECT_NEAR(label[0], 191, 12);
    EXPECT_EQ(gl_test_pixel(f, 62, 4), (rgba{0, 0, 0, 255}));
    // The text was passed without a newline, and the log has to hold it with one.
    EXPECT_NE(log.text().find("Loading track...\n"), std::string::npos);
}

TEST_F(LoadingScreen, EmptyMessageDrawsAndLogsNothing)
{
    render_loading_screen("");
    std::vector<uint8_t> f = gl_test_read_frame();
    // The same pixel is lit when there is a message.
    EXPECT_EQ(gl_test_pixel(f, 1, 62), (rgba{0, 0, 0, 255}));
    EXPECT_EQ(gl_test_pixel(f, 32, 32), (rgba{255, 0, 0, 255}));
    EXPECT_GT(gl_test_pixel(f, 62, 0)[0], 150);
    EXPECT_EQ(log.text(), "");
}

}  // namespace
