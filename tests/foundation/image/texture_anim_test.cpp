// Animated ".seq" textures: frame timing, start and stop, PNG frames, the
// purge, and damaged files refused with their messages.
#include "foundation/image/texture.h"

#include "support/gl_test_context.h"
#include "foundation/image/image.h"
#include "foundation/core/debug.h"

namespace {

// An inline 1 x 1 "Q7" frame of the given red.
std::string q7_frame(uint8_t red)
{
    std::string s = "Q7 1 1\n";
    // The first pixel of a Q7 body is stored as it is, so this byte is the red that shows.
    s += char(red);
    // The length is given because the literal starts with zero bytes, which would otherwise end it
    // at once. Green and blue are 0 and alpha is 255.
    s += std::string("\0\0\xff", 3);
    return s;
}

// Reads the texture's level 0 back from GL, so it tells which frame was really uploaded. It gives
// -1 when there is no image.
int shown_red(unsigned tid)
{
    std::vector<uint8_t> p = gl_test_tex_image(tid, 0, GL_RGBA, 4);
    return p.empty() ? -1 : p[0];
}

// Gives a test its own folder for the files it loads and starts it with an empty console, so
// messages can be counted. debug_level is global, and TearDown puts back the value saved when the
// fixture was made.
struct TextureAnim : testing::Test {
    scratch_folder folder;
    int saved_debug = debug_level;
    void SetUp() override
    {
        REQUIRE_GL();
        console_clear();
    }
    void TearDown() override { debug_level = saved_debug; }
    unsigned load(const std::string& name, const std::string& bytes)
    {
        // The bytes go through a real file, as the loader takes a path. A refused file gives 0.
        return tex_load(folder.write(name, bytes).c_str());
    }
};

TEST_F(TextureAnim, ShowsFramesByTheClock)
{
    struct timing_case {
        int loop;
        std::vector<std::pair<int, int>> now_and_red;
    };
    // Three sequence entries (frames 0, 1, 0) last 32 each from a start at 100. At 131 the first
    // still shows, (132 - 100) / 32 = 1 gives the second, and 164 the third. Without looping the
    // last entry stays, even at 5000. With looping, 196 is step 3 and wraps to the first entry,
    // and 228 to the second.
    const timing_case cases[] = {
        {0, {{100, 10}, {131, 10}, {132, 20}, {163, 20}, {164, 10}, {5000, 10}, {50, 10}}},
        {1, {{100, 10}, {132, 20}, {164, 10}, {196, 10}, {228, 20}}},
    };
    for (const timing_case& c : cases) {
        SCOPED_TRACE(c.loop);
        std::string seq = "ANIM1\n3 2 32 " + std::to_string(c.loop) + "\n0 1 0\n" + q7_frame(10) +
                          "\n" + q7_frame(20) + "\n";
        unsigned tid = load("flag" + std::to_string(c.loop) + ".seq", seq);
        ASSERT_NE(tid, 0u);
        EXPECT_EQ(shown_red(tid), 10);
        tex_anim_start(tid, 100);
        for (auto [now, red] : c.now_and_red) {
            SCOPED_TRACE(now);
            tex_animate(now);
            EXPECT_EQ(shown_red(tid), red);
        }
    }
}

TEST_F(TextureAnim, StopKeepsTheCurrentFrame)
{
    // The numbers are sequence length 2, frame count 2, duration 1, loop 1 and then the sequence 1
    // 0. The load must show the first sequence entry, which is frame 1 with red 6, and not simply
    // frame 0.
    unsigned tid = load("stop.seq", "ANIM1 2 2 1 1 1 0 " + q7_frame(5) + q7_frame(6));
    ASSERT_NE(tid, 0u);
    EXPECT_EQ(shown_red(tid), 6);
    tex_anim_start(tid, 0);
    tex_animate(1);
    EXPECT_EQ(shown_red(tid), 5);
    tex_anim_stop(tid);
    // If it were still running, time 2 would wrap to the first entry and show 6.
    tex_animate(2);
    EXPECT_EQ(shown_red(tid), 5);
    // A new start counts from its own time, so at 2 the first entry is due again.
    tex_anim_start(tid, 2);
    tex_animate(2);
    EXPECT_EQ(shown_red(tid), 6);
    // A time before the start leaves the first entry showing and does not wrap backwards.
    tex_animate(-1);
    EXPECT_EQ(shown_red(tid), 6);
    tex_anim_start(0, 0);  // unknown ids do nothing
    tex_anim_stop(12345);
}

TEST_F(TextureAnim, PngFramesAndPurge)
{
    const uint8_t red[] = {200, 0, 0}, blue[] = {0, 0, 200};
    std::string a = folder.path + "/a.png", b = folder.path + "/b.png";
    ASSERT_EQ(image_png_write_rgb(a.c_str(), red, 1, 1), 1);
    ASSERT_EQ(image_png_write_rgb(b.c_str(), blue, 1, 1), 1);
    int saved_generation = texture_generation;
    // The animation is loaded under generation 7, and the purge further down runs under 8, so it
    // counts as left over and is deleted.
    texture_generation = 7;
    // The spaces and the tab around the paths are not part of them and have to be dropped. The
    // sequence starts with frame 1, so blue shows first.
    unsigned tid = load("png.seq", "ANIM1 2 2 4 1\n1 0\nPNG  " + a + "  \nPNG\t" + b + "\n");
    ASSERT_NE(tid, 0u);
    EXPECT_EQ(gl_test_tex_image(tid, 0, GL_RGB, 3), (std::vector<uint8_t>{0, 0, 200}));
    tex_anim_start(tid, 0);
    tex_animate(4);
    EXPECT_EQ(gl_test_tex_image(tid, 0, GL_RGB, 3), (std::vector<uint8_t>{200, 0, 0}));

    // Raised before the purge for the sake of the "deleting anim" line counted below.
    debug_level = 1;
    texture_generation = 8;
    tex_purge();
    texture_generation = saved_generation;
    EXPECT_FALSE(glIsTexture(tid));
    EXPECT_EQ(console_count_prefix("deleting anim "), 1);
    tex_animate(100);  // the purged animation is gone: nothing to upload into
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureAnim, DamagedFilesAreRefusedWithTheirMessage)
{
    std::string missing = folder.path + "/missing.png";
    struct damaged_case {
        const char* what;
        std::string seq;
        std::string message;
    };
    // A fault in the numbers or the sequence gives the plain message. Once the frames are being
    // read, the message names the frame, counted from 0. The huge counts come with next to no
    // data, so they have to be refused without making room for them first.
    const damaged_case cases[] = {
        {"frame duration 0", "ANIM1 1 1 0 0 0 " + q7_frame(1), "Error reading .seq"},
        {"negative duration", "ANIM1 1 1 -5 0 0 " + q7_frame(1), "Error reading .seq"},
        {"index past the frames", "ANIM1 2 1 1 0 0 1 " + q7_frame(1), "Error reading .seq"},
        {"negative index", "ANIM1 1 1 1 0 -1 " + q7_frame(1), "Error reading .seq"},
        {"no sequence", "ANIM1 0 1 1 0 " + q7_frame(1), "Error reading .seq"},
        {"no frames", "ANIM1 1 0 1 0 0", "Error reading .seq"},
        {"absurd frame count", "ANIM1 1 100000000 1 0 0", "Error reading .seq"},
        {"absurd sequence", "ANIM1 2000000000 1 1 0 0", "Error reading .seq"},
        {"missing count", "ANIM1 1 1 1", "Error reading .seq"},
        {"fewer indices", "ANIM1 3 1 1 0 0 0", "Error reading .seq"},
        {"unknown frame word", "ANIM1 2 2 1 0 0 1 " + q7_frame(1) + " JPG x", "Error reading .seq frame 1"},
        {"broken Q7 frame", "ANIM1 1 1 1 0 0 Q7 0 0\n", "Error reading .seq frame 0"},
        {"end after the sequence", "ANIM1 1 1 1 0 0", "Error reading .seq frame 0"},
        {"PNG path missing", "ANIM1 1 1 1 0 0 PNG", "EOF while reading .seq"},
        {"PNG unreadable", "ANIM1 1 1 1 0 0 PNG " + missing + "\n", "Can't read " + missing},
        {"size mismatch", "ANIM1 1 2 1 0 0 " + q7_frame(1) + "Q7 2 1\n12345678",
         "Width/height mismatch reading .seq"},
    };
    int n = 0;
    for (const damaged_case& c : cases) {
        SCOPED_TRACE(c.what);
        console_clear();
        // Each case is written under a name of its own, so none can meet a file or texture from an
        // earlier one.
        EXPECT_EQ(load("bad" + std::to_string(n++) + ".seq", c.seq), 0u);
        std::vector<std::string> lines = console_lines_since_clear();
        // Just one line may appear: the first error ends the load and nothing adds to it.
        ASSERT_EQ(lines.size(), 1u);
        // A console line holds at most 127 characters, which a message with a long folder path can
        // exceed.
        EXPECT_EQ(lines[0], c.message.substr(0, 127));
    }

    // Frames of different depth: an RGBA inline frame and an RGB PNG.
    const uint8_t rgb[] = {1, 2, 3};
    std::string p = folder.path + "/rgb.png";
    ASSERT_EQ(image_png_write_rgb(p.c_str(), rgb, 1, 1), 1);
    console_clear();
    // The inline frame has four channels and the PNG three, though both are 1 x 1, so the size
    // check passes and the depth check has to catch it.
    EXPECT_EQ(load("depth.seq", "ANIM1 1 2 1 0 0 " + q7_frame(1) + "PNG " + p + "\n"), 0u);
    EXPECT_EQ(console_lines_since_clear(), std::vector<std::string>{"Depth mismatch reading .seq"});

    // Many lines naming one small file of a large picture would ask for
    // far more memory than any picture may take.
    constexpr int side = 2048, frames = 100;
    // All black packs into a tiny file, yet one decoded frame takes 2048 x 2048 x 3 = 12582912
    // bytes. A hundred of them come to over 1.2 GB before any smaller levels.
    std::vector<uint8_t> black(size_t(side) * side * 3);
    std::string big = folder.path + "/big.png";
    ASSERT_EQ(image_png_write_rgb(big.c_str(), black.data(), side, side), 1);
    std::string seq = "ANIM1 1 " + std::to_string(frames) + " 1 0 0\n";
    for (int i = 0; i < frames; ++i)
        seq += "PNG " + big + "\n";
    console_clear();
    EXPECT_EQ(load("bomb.seq", seq), 0u);
    // The refusal is the plain message without a frame number.
    EXPECT_EQ(console_lines_since_clear(), std::vector<std::string>{"Error reading .seq"});
}

}  // namespace
