// The texture cache: one texture per name, case warnings, the "!" prefix,
// the detail skip, wrap flags from names, generations and purges.
#include "foundation/image/texture.h"

#include "support/gl_test_context.h"
#include "foundation/image/image.h"
#include "foundation/core/debug.h"

namespace {

// Ignores the coordinates, so all texels are equal and resampling cannot alter them; the tests
// that use it check sizes, names and ids, not pixels.
std::array<uint8_t, 3> grey(int, int)
{
    return {128, 128, 128};
}

// Each test gets a new fixture object, so the member initialisers read the globals before SetUp
// and before the body changes them. TearDown runs even after a failed ASSERT, so one test's
// detail, debug level or generation does not leak into the next.
struct TextureCache : testing::Test {
    scratch_folder folder;
    int saved_detail = texture_detail;
    int saved_debug = debug_level;
    int saved_generation = texture_generation;

    void SetUp() override
    {
        REQUIRE_GL();
        console_clear();
    }
    void TearDown() override
    {
        texture_detail = saved_detail;
        debug_level = saved_debug;
        texture_generation = saved_generation;
    }
};

TEST_F(TextureCache, SameNameGivesSameTextureAndWarnsOnceOnCase)
{
    std::string path = folder.write("Stone.ppm", ppm_bytes(4, 4, grey));
    unsigned a = tex_load(path.c_str());
    ASSERT_NE(a, 0u);
    EXPECT_EQ(tex_load(path.c_str()), a);
    EXPECT_EQ(console_count_prefix("Warning: case mismatch"), 0);

    std::string other = folder.path + "/stone.PPM";
    // Only the letter case differs, so the lookup must find the texture already loaded. The hit
    // returns the same id and adds one warning.
    EXPECT_EQ(tex_load(other.c_str()), a);
    std::vector<std::string> lines = console_lines_since_clear();
    ASSERT_EQ(lines.size(), 1u);
    // The expected text is cut to 127 characters because the scratch path can be long. The words
    // before the path take 27, so a path of more than 99 characters loses its closing quote.
    EXPECT_EQ(lines[0], ("Warning: case mismatch on '" + other + "'").substr(0, 127));
    // The name stays the spelling of the first load, not that of the latest request.
    EXPECT_STREQ(tex_name(a), path.c_str());
    EXPECT_EQ(tex_name(0), nullptr);
}

TEST_F(TextureCache, BangKeepsEveryLevelAndIsCachedWithoutIt)
{
    // Two levels are skipped: 512 halves to 256, then 128. Two separate files are needed, since a
    // second request for the same name would return the texture already cached, whatever its size.
    texture_detail = 2;
    std::string big = folder.write("big.ppm", ppm_bytes(512, 512, grey));
    std::string kept = folder.write("kept.ppm", ppm_bytes(512, 512, grey));
    unsigned reduced = tex_load(big.c_str());
    EXPECT_EQ(gl_test_tex_size(reduced, 0), (std::array<int, 2>{128, 128}));
    unsigned full = tex_load(("!" + kept).c_str());
    EXPECT_EQ(gl_test_tex_size(full, 0), (std::array<int, 2>{512, 512}));
    // The plain name finds the entry made through "!", still at full size: the detail setting acts
    // when a file is loaded, not on a hit.
    EXPECT_EQ(tex_load(kept.c_str()), full);
    EXPECT_STREQ(tex_name(full), kept.c_str());
}

TEST_F(TextureCache, NonPowerOfTwoIsResampledAndWarned)
{
    std::string path = folder.write("odd.ppm", ppm_bytes(100, 50, grey));
    unsigned tid = tex_load(path.c_str());
    // Each side is raised on its own to the next power of two: 100 to 128 and 50 to 64.
    EXPECT_EQ(gl_test_tex_size(tid, 0), (std::array<int, 2>{128, 64}));
    EXPECT_EQ(console_count_prefix("Warning: Non power of 2 texture '"), 1);
}

TEST_F(TextureCache, WrapFlagsFromTheName)
{
    struct wrap_case {
        const char* name;
        GLint s, t;
    };
    // The "-hrepeat" ending sets S, "-vrepeat" sets T and "-repeat" sets both. The last row shows
    // that the hyphen counts: a file called just "repeat.ppm" is clamped.
    const wrap_case cases[] = {
        {"fence-hrepeat.ppm", GL_REPEAT, GL_CLAMP_TO_EDGE},
        {"pole-vrepeat.ppm", GL_CLAMP_TO_EDGE, GL_REPEAT},
        {"grass-repeat.ppm", GL_REPEAT, GL_REPEAT},
        {"plain.ppm", GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {"repeat.ppm", GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
    };
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned tid = tex_load(folder.write(c.name, ppm_bytes(2, 2, grey)).c_str());
        glBindTexture(GL_TEXTURE_2D, tid);
        GLint s, t;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(t, c.t);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(TextureCache, FormatsByFirstWordThenPng)
{
    // Q7 gives an RGBA texture; a PNG written bottom-up reads top-down.
    std::string q7 = "Q7 1 1\n";
    // The header promises one texel, so exactly four bytes follow it: red, green, blue and alpha.
    // The last, 0x80, must come back as 128.
    q7 += std::string("\x01\x02\x03\x80", 4);
    unsigned a = tex_load(folder.write("alpha.q7", q7).c_str());
    ASSERT_NE(a, 0u);
    EXPECT_EQ(gl_test_tex_image(a, 0, GL_RGBA, 4), (std::vector<uint8_t>{1, 2, 3, 128}));

    // The writer takes the lowest row first, so blue is the bottom of the picture. The loaded
    // texture starts at the top, which is why red comes first in the expected bytes.
    const uint8_t bottom_up[] = {0, 0, 255, 255, 0, 0};  // blue row, then red row
    std::string png = folder.path + "/shot.png";
    ASSERT_EQ(image_png_write_rgb(png.c_str(), bottom_up, 1, 2), 1);
    unsigned b = tex_load(png.c_str());
    ASSERT_NE(b, 0u);
    EXPECT_EQ(gl_test_tex_image(b, 0, GL_RGB, 3), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));
}

TEST_F(TextureCache, MissingOrDamagedFilesGiveNoTexture)
{
    // At level 1 a file that can't be opened is reported; the end of the test sets level 0 and
    // expects the same failure to be silent.
    debug_level = 1;
    std::string missing = folder.path + "/none.ppm";
    EXPECT_EQ(tex_load(missing.c_str()), 0u);
    EXPECT_EQ(console_count_prefix("Can't open texture \""), 1);
    // In turn: an empty file, a maximum value of 0, a size of 0 x 0, a large width with no pixels
    // behind it, an unknown first word, and a header that stops after the width.
    const char* damaged[] = {"", "P6 1 1 0\n", "P6 0 0 255\n", "Q7 99999 1\n", "hello", "P6 4"};
    for (const char* d : damaged) {
        SCOPED_TRACE(d);
        EXPECT_EQ(tex_load(folder.write("bad" + std::to_string(d - damaged[0]) + ".ppm", d).c_str()),
                  0u);
    }
    debug_level = 0;
    console_clear();
    EXPECT_EQ(tex_load((folder.path + "/none2.ppm").c_str()), 0u);
    EXPECT_EQ(console_lines_since_clear().size(), 0u);
}

TEST_F(TextureCache, MissesAreRememberedOnlyWhileAsked)
{
    debug_level = 1;
    std::string name = folder.path + "/late.ppm";
    std::string damaged = folder.write("damaged.ppm", "P6 4");
    // The order matters: the pass with remembering on comes last, so both misses are still held
    // when the files are put right below.
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        tex_remember_misses(on);
        console_clear();
        EXPECT_EQ(tex_load(name.c_str()), 0u);
        EXPECT_EQ(tex_load(("!" + name).c_str()), 0u);
        // The plain and "!" names share one remembered miss. With remembering on, the second
        // request is answered without trying the file, giving one message; with it off, both try
        // and both report.
        EXPECT_EQ(console_count_prefix("Can't open texture \""), on ? 1 : 2);
        EXPECT_EQ(tex_load(damaged.c_str()), 0u);
    }
    // Files that appear or are mended are read once the misses are forgotten.
    folder.write("late.ppm", ppm_bytes(2, 2, grey));
    folder.write("damaged.ppm", ppm_bytes(2, 2, grey));
    // Both files are good by now, yet the remembered misses still answer 0. Turning remembering
    // off also clears what was held, so the next loads read the disk.
    EXPECT_EQ(tex_load(name.c_str()), 0u);
    EXPECT_EQ(tex_load(damaged.c_str()), 0u);
    tex_remember_misses(0);
    EXPECT_NE(tex_load(name.c_str()), 0u);
    EXPECT_NE(tex_load(damaged.c_str()), 0u);
}

TEST_F(TextureCache, PurgeDropsOnlyOldGenerations)
{
    debug_level = 1;
    // A texture loaded in generation 0 is permanent: no later purge in this test removes it.
    texture_generation = 0;
    unsigned permanent = tex_load(folder.write("perm.ppm", ppm_bytes(4, 4, grey)).c_str());
    texture_generation = 41;
    std::string kept_path = folder.write("kept.ppm", ppm_bytes(4, 4, grey));
    unsigned kept = tex_load(kept_path.c_str());
    unsigned dropped = tex_load(folder.write("dropped.ppm", ppm_bytes(4, 4, grey)).c_str());

    texture_generation = 42;
    // Zeroed so that the sums below show what repeated requests add, rather than what the first
    // loads cost.
    texture_memory = 0;
    // The first request in a new generation stamps the texture again and counts its chain: (16 + 4
    // + 1) * 3 = 63 bytes.
    EXPECT_EQ(tex_load(kept_path.c_str()), kept);
    EXPECT_EQ(texture_memory, tex_chain_bytes(4, 4, 3));
    // A permanent texture is found through "!" as well, but adds nothing to the count, so the
    // total stays at 63.
    EXPECT_EQ(tex_load(("!" + folder.path + "/perm.ppm").c_str()), permanent);
    EXPECT_EQ(texture_memory, tex_chain_bytes(4, 4, 3));
    console_clear();
    tex_purge();
    EXPECT_TRUE(glIsTexture(permanent));
    EXPECT_TRUE(glIsTexture(kept));
    EXPECT_FALSE(glIsTexture(dropped));
    EXPECT_EQ(tex_name(dropped), nullptr);
    EXPECT_NE(tex_name(kept), nullptr);
    // The " (" after the number keeps a short id from matching a longer one, such as 5 against 55.
    // The next check then proves that nothing else was deleted.
    EXPECT_EQ(console_count_prefix("deleting tid " + std::to_string(dropped) + " ("), 1);
    EXPECT_EQ(console_count_prefix("deleting tid"), 1);

    // A later generation that does not ask for it again drops it too; the
    // permanent one stays.
    texture_generation = 43;
    // The kept texture is still stamped 42, which no longer matches, so it goes now.
    tex_purge();
    EXPECT_FALSE(glIsTexture(kept));
    EXPECT_TRUE(glIsTexture(permanent));
}

}  // namespace
