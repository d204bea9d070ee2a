// The built sample data read back through the game's own readers: the
// archive index, the data check, the picture readers, the fonts and the
// model reader, with the run folder as the installation folder.
#include "foundation/files/archive.h"
#include "foundation/files/data_check.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "foundation/files/stream.h"
#include "foundation/image/image.h"
#include "foundation/model/model.h"
#include "foundation/text/font.h"
#include "game/discovery.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Points the game at the built run folder for its data and at an empty scratch folder for the
// user's own, so files in a developer's home cannot change the results. scratch is declared before
// home because members are initialised in that order and home takes its path.
struct SampleData : testing::Test {
    scratch_folder scratch{"rvsample"};
    std::string home = scratch.path;
    void SetUp() override
    {
        setenv("RV_HOME", RV_RUN_DIR, 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        // The resets follow the environment changes, so that folders and file index are set up
        // afresh from the new values and not from an earlier test's.
        data_folders_test_reset();
        file_index_test_reset();
    }
    void TearDown() override
    {
        unsetenv("RV_HOME");
        data_folders_test_reset();
        file_index_test_reset();
    }
};

TEST_F(SampleData, MainArchiveHoldsWhatEveryRunNeeds)
{
    // Reads the archive's directory straight from the file, without the index, so a failure here
    // points at the archive itself.
    std::vector<archive_member> members;
    ASSERT_EQ(archive_read_directory(RV_RUN_DIR "/zzzz.saf", members), 1);
    std::vector<std::string> names;
    long long total = 0;
    for (const auto& m : members) {
        names.push_back(m.name);
        total += m.size;
        // Members are to be listed under their plain names, without a compression suffix.
        EXPECT_EQ(m.name.find(".gz"), std::string::npos) << m.name;
    }
    for (const char* want : {"font.png", "numbers.png", "numbers-condensed.png", "title.ppm",
                             "tach.png", "shifter.png", "pitboard.png"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    // More than 1048576 bytes in total, which an archive of empty or placeholder members would not
    // reach.
    EXPECT_GT(total, 1 << 20);
    EXPECT_EQ(data_locate(), 1);
}

TEST_F(SampleData, PicturesDecode)
{
    struct {
        const char* name;
        // Zero means that the channel count is not checked, only that the picture decodes.
        int channels;
    } pictures[] = {
        {"@font.png", 4},       {"@numbers.png", 4}, {"@numbers-condensed.png", 4},
        {"@tach.png", 4},       {"@shifter.png", 4}, {"@pitboard.png", 4},
        {"@roost.png", 4},      {"@pinegully/map.png", 0}, {"@pinegully/dirt.png", 0},
        {"@pinegully/grass-dirt-1001.png", 0},
    };
    for (auto p : pictures) {
        mip_image img;
        // An assertion, because the size and channels of a picture that failed to load mean
        // nothing.
        ASSERT_EQ(image_png_read(p.name, &img), 1) << p.name;
        EXPECT_GT(img.width, 0) << p.name;
        if (p.channels) {
            EXPECT_EQ(img.channels, p.channels) << p.name;
        }
    }
    for (const char* name : {"@title.ppm", "@startgate.ppm", "@sky-n.ppm", "@sky-env.ppm",
                             "@pinegully/shadingx2.ppm"}) {
        // The PPM and PGM readers take an open stream, unlike the PNG reader, so the test opens
        // and closes the file itself.
        data_file* f = file_open(name, "rb");
        ASSERT_NE(f, nullptr) << name;
        mip_image img;
        EXPECT_EQ(image_read_rgb(f, &img), 1) << name;
        file_close(f);
    }
    data_file* f = file_open("@pinegully/shadows.pgm", "rb");
    ASSERT_NE(f, nullptr);
    grey_image shadows;
    EXPECT_EQ(pgm_read(f, &shadows), 1);
    file_close(f);
}

TEST_F(SampleData, FontsCutIntoEveryCharacter)
{
    font main_font, digits, condensed;
    // From '!' to '~' there are 94 characters, at indexes 0 to 93, and the last place holds the
    // terminating zero.
    char printable[95];
    for (int c = '!'; c <= '~'; ++c)
        printable[c - '!'] = char(c);
    printable[94] = '\0';
    font_build(&main_font, "@font.png", printable);
    font_build(&digits, "@numbers.png", "0123456789");
    font_build(&condensed, "@numbers-condensed.png", "0123456789");
    for (int c = '!'; c <= '~'; ++c) {
        // Glyphs are looked up by character code, not by position in the string given to
        // font_build. A rectangle without width or height would mean that the character was not
        // found in the picture.
        const glyph_rect& g = main_font.glyph[size_t(c)];
        EXPECT_LT(g.left, g.right) << char(c);
        EXPECT_LT(g.top, g.bottom) << char(c);
    }
    for (int c = '0'; c <= '9'; ++c) {
        EXPECT_GT(digits.advance[size_t(c)], condensed.advance[size_t(c)]) << char(c);
        // Guards the comparison above: a condensed digit that carried the missing-glyph advance
        // could be narrower by accident.
        EXPECT_NE(condensed.advance[size_t(c)], font_missing_advance) << char(c);
    }
}

TEST_F(SampleData, ModelsRead)
{
    for (const char* name : {"@startgate.qb", "@pinegully/haybale.qb", "@pinegully/tuffblock.qb"}) {
        // These cover a model at the top level and two inside a track's folder.
        model* m = model_load(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_GT(m->face_count, 0) << name;
    }
}

TEST_F(SampleData, TheSampleTrackIsListed)
{
    auto found = tracks_find(file_list_all());
    // Must hold before found[0] is read. It also shows that no other folder is mistaken for a
    // track.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].dir, "pinegully");
    EXPECT_EQ(found[0].name, "Pine Gully");
}

}  // namespace
