/*
 * Checks the generated archive zzzz.saf from the outside in: its directory, the pictures in it,
 * the font cells cut from them and the digest of the whole. It also compares a second generator
 * run with the build's files. Members are sliced out by the offsets that the directory parse works
 * out, and each test loads the archive afresh.
 */
#include "data_checks.h"
#include "datagen.h"
#include "digest.h"
#include "generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// Copies each member out under its name; if a name came twice, the later one would win.
std::map<std::string, std::vector<uint8_t>> archive_members()
{
    std::vector<uint8_t> saf = generated_file("zzzz.saf");
    std::vector<saf_entry> dir;
    EXPECT_EQ(saf_parse(saf, dir), "");
    std::map<std::string, std::vector<uint8_t>> out;
    for (const saf_entry& e : dir)
        out[e.name] = std::vector<uint8_t>(saf.begin() + e.offset, saf.begin() + e.offset + e.size);
    return out;
}

} // namespace

// The build ran the generator as its own process; this test program ran it
// again: every file must come out the same.
TEST(datagen, two_runs_give_identical_files)
{
    const std::string& mine = fresh_generated_dir();
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(mine)) {
        if (!entry.is_regular_file())
            continue;
        std::string rel = fs::relative(entry.path(), mine).string();
        // A file missing from the build's folder reads as empty, so it differs from any file with
        // content.
        EXPECT_EQ(read_bytes(entry.path().string()), read_bytes(std::string(RV_RUN_DIR) + "/" + rel)) << rel;
        files++;
    }
    // Without this an empty folder would pass, as the loop would compare nothing.
    EXPECT_GT(files, 20u);
}

TEST(main_archive, directory_lists_every_member_without_gzip)
{
    std::vector<uint8_t> saf = generated_file("zzzz.saf");
    // The archive must be longer than one mebibyte, which the digest test needs for its change to
    // the last byte.
    EXPECT_GT(saf.size(), 1048576u);
    std::vector<saf_entry> dir;
    ASSERT_EQ(saf_parse(saf, dir), "");
    std::vector<std::string> names;
    for (const saf_entry& e : dir) {
        names.push_back(e.name);
        EXPECT_FALSE(e.name.size() > 3 && e.name.ends_with(".gz")) << e.name;
    }
    for (const char* want : {"font.png", "numbers.png", "numbers-condensed.png", "title.ppm",
                             "tach.png", "shifter.png", "pitboard.png", "padding.bin"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
}

TEST(main_archive, pictures_decode_with_their_sizes)
{
    struct want {
        const char* name;
        int w, h, channels;
    };
    const want table[] = {
        {"font.png", 512, 512, 4},   {"numbers.png", 768, 96, 4}, {"numbers-condensed.png", 512, 96, 4},
        {"tach.png", 512, 512, 4},   {"shifter.png", 256, 256, 4}, {"pitboard.png", 512, 512, 4},
    };
    auto members = archive_members();
    for (const want& w : table) {
        SCOPED_TRACE(w.name);
        // A missing member comes back from the map as an empty vector, which then fails to decode.
        const std::vector<uint8_t>& bytes = members[w.name];
        picture p;
        ASSERT_TRUE(png_decode(bytes, p));
        EXPECT_EQ(p.w, w.w);
        EXPECT_EQ(p.h, w.h);
        EXPECT_EQ(p.channels, w.channels);
        EXPECT_EQ(p.depth, 8);
        EXPECT_TRUE(png_stored_only(bytes)) << "zlib-compressed data would tie the digest to zlib";
    }
    picture title;
    ASSERT_TRUE(pnm_decode(members["title.ppm"], title));
    EXPECT_EQ(title.w, 512);
    EXPECT_EQ(title.h, 512);
    EXPECT_EQ(title.channels, 3);
}

TEST(main_archive, main_font_cells_cover_its_94_characters)
{
    picture p;
    ASSERT_TRUE(png_decode(archive_members()["font.png"], p));
    std::vector<font_cell> cells = font_cut(p, 94);
    int bands = 0;
    for (size_t i = 0; i < cells.size(); i++) {
        const font_cell& c = cells[i];
        // Cell 0 is '!' (33) and cell 93 is '~' (126), which makes the 94 printable characters
        // without the space.
        SCOPED_TRACE(std::string(1, (char)('!' + i)));
        EXPECT_LT(c.x0, c.x1);
        EXPECT_LE(c.x1, p.w);
        EXPECT_EQ(c.y1 - c.y0, 64) << "every band is one line high";
        // A cell at column 0 is the first of its band, so this counts bands, and at least two are
        // required.
        bands += c.x0 == 0;
        // Each glyph has ink inside its own cell.
        int ink = 0;
        // Starting one pixel in skips the cell's top row and left column, where the markers lie. A
        // pixel counts as ink when its alpha is above 128.
        for (int y = c.y0 + 1; y < c.y1; y++)
            for (int x = c.x0 + 1; x < c.x1; x++)
                ink += p.px[((size_t)y * p.w + x) * 4 + 3] > 128;
        EXPECT_GT(ink, 10);
    }
    EXPECT_GT(bands, 1);
    // Glyphs are white; coverage only in alpha.
    for (size_t i = 0; i < p.px.size(); i += 4) {
        // Markers are magenta, so they are left out of the white check, as are fully transparent
        // pixels.
        bool marker = p.px[i] == 255 && p.px[i + 1] == 0 && p.px[i + 2] == 255;
        if (p.px[i + 3] > 0 && !marker) {
            ASSERT_EQ(p.px[i] + p.px[i + 1] + p.px[i + 2], 3 * 255) << "pixel " << i / 4;
        }
    }
}

TEST(main_archive, digit_fonts_switch_to_condensed_for_three_digits)
{
    auto members = archive_members();
    picture normal, condensed;
    ASSERT_TRUE(png_decode(members["numbers.png"], normal));
    ASSERT_TRUE(png_decode(members["numbers-condensed.png"], condensed));
    std::vector<font_cell> n = font_cut(normal, 10), c = font_cut(condensed, 10);
    int widest = 0, widest_c = 0;
    for (int i = 0; i < 10; i++) {
        // The widest cell decides the upper limits, so the fit holds for whichever digits are
        // drawn.
        widest = std::max(widest, n[i].x1 - n[i].x0);
        widest_c = std::max(widest_c, c[i].x1 - c[i].x0);
        EXPECT_EQ(n[i].y1 - n[i].y0, 96);
        EXPECT_EQ(c[i].y1 - c[i].y0, 96);
    }
    // A 128-texel plate: the normal font when two digits fit 9/8 of it,
    // the condensed one for three, which must fit the plate itself.
    EXPECT_LE(2 * widest, 128 * 9 / 8);
    // 128 * 9 / 8 is 144, so two of the widest digits may take 72 each. Three cells of index 1
    // must already exceed 144, which makes that cell at least 49 wide. A condensed cell may be at
    // most 42 wide, as 3 * 42 = 126.
    EXPECT_GT(3 * (n[1].x1 - n[1].x0), 128 * 9 / 8);
    EXPECT_LE(3 * widest_c, 128);
    EXPECT_LE(96, 128);
}

TEST(main_archive, digest_file_holds_the_check_digest)
{
    struct vec {
        const char* text;
        const char* hex;
    };
    // Published RIPEMD-160 test vectors.
    const vec vectors[] = {
        {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
    };
    for (const vec& v : vectors) {
        std::string s = v.text;
        EXPECT_EQ(digest_rmd160_hex(std::vector<uint8_t>(s.begin(), s.end())), v.hex) << s;
    }
    // A million bytes is under one mebibyte (1048576), so the whole input still counts and the
    // standard vector applies.
    std::vector<uint8_t> million(1000000, 'a');
    EXPECT_EQ(digest_rmd160_hex(million), "52783243c1697bdbe16d37f97f68f08325dc1528");

    std::vector<uint8_t> saf = generated_file("zzzz.saf");
    std::vector<uint8_t> file = read_bytes(RV_DATA_DIGEST_FILE);
    // The digest file holds the hex digits and one newline, with nothing else.
    EXPECT_EQ(std::string(file.begin(), file.end()), digest_rmd160_hex(saf) + "\n");
    // Only the first mebibyte counts.
    std::vector<uint8_t> changed = saf;
    // The last byte lies beyond the first mebibyte, so flipping it must leave the digest alone.
    // Byte 1000 lies inside, so flipping that must change it.
    changed.back() ^= 1;
    EXPECT_EQ(digest_rmd160_hex(changed), digest_rmd160_hex(saf));
    changed[1000] ^= 1;
    EXPECT_NE(digest_rmd160_hex(changed), digest_rmd160_hex(saf));
}
