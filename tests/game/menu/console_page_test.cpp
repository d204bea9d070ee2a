// The console page in the running game: what it shows of the console ring
// at each scroll, its input line, and the track info command on the
// sample track.
#include "harness.h"

#include "foundation/core/console.h"
#include "foundation/files/rmd160.h"
#include "foundation/gl/view.h"
#include "game/chat/chat_line.h"
#include "game/menu/menu.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/window/window.h"
#include "track/objects/timing.h"
#include "track/objects/track_load.h"

#include <GL/gl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// 640 x 480 is 4:3, so a unit of the 53-unit page is 480 / 53 pixels.
constexpr double unit = 480.0 / 53;

class console_page : public menu_harness {
protected:
    void begin(std::vector<std::string> args = {})
    {
        start(640, 480, std::move(args));
        chat_test_reset();
        console_clear();
    }
    // The page alone over a frame cleared to (100, 100, 100).
    shown_frame draw()
    {
        const frame_info* f = gl_begin_frame(program.window);
        EXPECT_NE(f, nullptr);
        view_set_projection(float(f->width), float(f->height), settings.fov.value);
        glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        menu_mode = menu_page::console;
        menu_selection = 0;
        menu_draw();
        gl_end_frame(program.window);
        return read_frame();
    }
};

bool near(const std::array<int, 3>& px, int v, int tolerance)
{
    for (int c : px)
        if (std::abs(c - v) > tolerance)
            return false;
    return true;
}

// Text pixels of line i's band between x0 and x1. At nine pixels a line
// the glyphs are filtered, so their pixels stay between the dark page
// (25) and the text's grey (191), never brighter.
int text_pixels(const shown_frame& f, int band, int x0 = 0, int x1 = 640)
{
    int n = 0;
    for (int y = int(band * unit) + 1; y < int((band + 1) * unit); ++y)
        for (int x = x0; x < x1; ++x) {
            std::array<int, 3> px = f.at(x, y);
            EXPECT_LE(px[0], 193) << x << ", " << y;
            n += px[0] >= 100 && px[0] == px[1] && px[1] == px[2];
        }
    return n;
}

TEST_F(console_page, ShowsTheNewestFiftyLinesAboveTheInput)
{
    begin();
    for (int i = 0; i < 60; ++i)
        console_print("MMMM");
    shown_frame plain = draw();
    ASSERT_EQ(plain.width, 640);
    EXPECT_TRUE(near(plain.at(400, 200), 25, 2));
    EXPECT_TRUE(near(plain.at(600, 20), 25, 2));
    for (int band = 0; band < 50; ++band)
        EXPECT_GT(text_pixels(plain, band, 0, 100), 0) << band;
    EXPECT_EQ(text_pixels(plain, 49, 100, 640), 0);

    // The input line, focused: the light box with the grey cursor at its
    // start, below line 49.
    int input_y = int(50.875 * unit);
    EXPECT_TRUE(near(plain.at(400, input_y), 189, 4));
    EXPECT_TRUE(near(plain.at(9, input_y), 128, 4));

    chat.scroll = 1;
    shown_frame one = draw();
    EXPECT_EQ(text_pixels(one, 49, 0, 100), 0);  // the newest line is gone
    EXPECT_GT(text_pixels(one, 49, 200, 440), 0);
    EXPECT_GT(text_pixels(one, 48, 0, 100), 0);

    chat.scroll = chat_scroll_max;
    shown_frame oldest = draw();
    for (int band = 0; band < 49; ++band)
        EXPECT_EQ(text_pixels(oldest, band), 0) << band;
    EXPECT_EQ(text_pixels(oldest, 49, 0, 100), 0);
    EXPECT_GT(text_pixels(oldest, 49, 200, 440), 0);
}

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string digest_hex(const std::vector<fs::path>& files)
{
    rmd160_state s;
    rmd160_init(&s);
    for (const fs::path& p : files) {
        std::string bytes = read_file(p);
        rmd160_update(&s, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    }
    rmd160_final(&s);
    std::string hex;
    for (uint8_t b : s.digest)
        hex += {"0123456789abcdef"[b >> 4], "0123456789abcdef"[b & 15]};
    return hex;
}

TEST_F(console_page, TrackInfoOfTheSampleTrack)
{
    begin({"--track", "pinegully"});
    ASSERT_EQ(track_loaded(), 1);
    for (const char* p = "/savetrackinfo"; *p; ++p)
        chat_line_input(*p);
    chat_line_input(menu_keys.enter);
    std::string line = console_line_back(0);
    EXPECT_EQ(line, "Track info saved to pinegully.trackinfo");

    fs::path run = RV_RUN_DIR;
    std::vector<fs::path> files;
    for (const char* name : {"terrain.hf", "terrain.png", "texturelist", "tilemap", "tileinfo",
                             "timing_gates", "statues"})
        if (fs::exists(run / "pinegully" / name))
            files.push_back(run / "pinegully" / name);
    for (const char* shape : {"startgate.shp", "pinegully/tuffblock.shp", "pinegully/haybale.shp"})
        files.push_back(run / shape);
    std::string hash = digest_hex(files);
    std::string digest;
    for (uint8_t b : track_digest)
        digest += {"0123456789abcdef"[b >> 4], "0123456789abcdef"[b & 15]};
    EXPECT_EQ(digest, hash);

    std::string expect = "dir=pinegully\nlongname=Pine Gully\nfirstlap=" +
                         std::to_string(timing.first_lap_length) +
                         "\nnormallap=" + std::to_string(timing.normal_lap_length) + "\nhash=" +
                         hash + "\n";
    EXPECT_GT(timing.first_lap_length, 0);
    EXPECT_EQ(read_file(home + "/Rutvale/pinegully.trackinfo"), expect);
    EXPECT_NE(read_file(home + "/log.txt").find("Track info saved to pinegully.trackinfo\n"),
              std::string::npos);
}

}  // namespace
