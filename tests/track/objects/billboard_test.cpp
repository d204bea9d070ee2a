// Billboards: tints, placement on the ground, the sort buffer, and the
// "billboards" file read and written back.
#include "objects_fixture.h"

namespace {

using namespace objects_test;
using billboard_world = objects_world;

TEST_F(billboard_world, TintedLineStandsOnTheGroundAndWritesBack)
{
    // The spaces inside the brackets and the capital hex digits are accepted, but the line is
    // written back in one fixed form, with six decimals and small letters.
    write_track_file("billboards", "[ 10 0.5 20 ] 4 0.5 #FF8000#@obj/sign.png\n");
    // Marks where the file's billboards start, so it must be set before they are loaded: the save
    // writes from this index on.
    first_file_billboard = billboards.count;
    track_load_billboards("@objtest/billboards");
    ASSERT_EQ(billboards.count, 1);
    const billboard& b = billboards[0];
    EXPECT_EQ(b.r, 255);
    EXPECT_EQ(b.g, 128);
    EXPECT_EQ(b.b, 0);
    EXPECT_EQ(b.a, 255);
    EXPECT_STREQ(b.name, "@obj/sign.png");
    EXPECT_EQ(b.texture, 0u);  // no such picture here
    // The ground under it plus the offset, 10 + 0.5; the offset is also kept by itself, since that
    // is what gets written back.
    EXPECT_FLOAT_EQ(b.y, 10.5f);
    EXPECT_FLOAT_EQ(b.y_offset, 0.5f);
    EXPECT_FLOAT_EQ(b.height, 4);
    EXPECT_FLOAT_EQ(b.height * b.aspect, 2);
    ASSERT_EQ(track_save_billboards("@objtest"), 1);
    EXPECT_EQ(slurp(track_file("billboards")),
              "[10.000000 0.500000 20.000000] 4.000000 0.500000 #ff8000#@obj/sign.png\n");
}

TEST_F(billboard_world, PrefixesThatAreNoTint)
{
    struct tint_case {
        const char* word;
        const char* name;
        int r, g, b;
    };
    // A tint is a '#', six hexadecimal digits and a second '#'. A word that falls short of this is
    // kept whole as the name, and the billboard is white.
    const tint_case cases[] = {
        {"#12345#a.png", "#12345#a.png", 255, 255, 255},    // five digits
        {"#12g456#a.png", "#12g456#a.png", 255, 255, 255},  // not hexadecimal
        {"#123456a.png", "#123456a.png", 255, 255, 255},    // no second sign
        {"#123456#", "", 0x12, 0x34, 0x56},                 // a tint and no name
        {"#ffffff#w.png", "w.png", 255, 255, 255},
        {"#abc", "#abc", 255, 255, 255},
    };
    for (const tint_case& c : cases) {
        int i = track_add_billboard(0, 0, 0, 1, 1, c.word);
        EXPECT_STREQ(billboards[i].name, c.name) << c.word;
        EXPECT_EQ(billboards[i].r, c.r) << c.word;
        EXPECT_EQ(billboards[i].g, c.g) << c.word;
        EXPECT_EQ(billboards[i].b, c.b) << c.word;
    }
    // The plain names and the pure white one go back without a prefix.
    ASSERT_EQ(track_save_billboards("@objtest"), 1);
    // An empty name is still written, here with its tint; it is a null name that is skipped.
    EXPECT_EQ(slurp(track_file("billboards")),
              "[0.000000 0.000000 0.000000] 1.000000 1.000000 #12345#a.png\n"
              "[0.000000 0.000000 0.000000] 1.000000 1.000000 #12g456#a.png\n"
              "[0.000000 0.000000 0.000000] 1.000000 1.000000 #123456a.png\n"
              "[0.000000 0.000000 0.000000] 1.000000 1.000000 #123456#\n"
              "[0.000000 0.000000 0.000000] 1.000000 1.000000 w.png\n"
              "[0.000000 0.000000 0.000000] 1.000000 1.000000 #abc\n");
}

TEST_F(billboard_world, ProgramBillboardsAreNeverWritten)
{
    // These four stand for what the program adds before the track's file is read, so they lie
    // below first_file_billboard.
    for (int i = 0; i < 3; i++)
        track_add_billboard(float(i), 0, 0, 1, 1, nullptr);  // a particle
    track_add_billboard(5, 0, 5, 6, 0.5f, "@objtest/flagger.png");  // a flagger
    first_file_billboard = billboards.count;
    track_add_billboard(7, -0.5f, 8, 30, 0.5f, "@objtest/pine.png");
    // Of the six billboards, four lie before the mark and this one has no name, which leaves the
    // pine as the one line written.
    track_add_billboard(9, 0, 9, 1, 1, nullptr);  // no name: nothing to write
    EXPECT_EQ(billboards[0].name, nullptr);
    EXPECT_EQ(billboards[0].texture, 0u);
    // The sort buffer grows with each add to two entries per billboard, 12 here, and new entries
    // start at zero.
    EXPECT_EQ(billboard_sort_buffer.count, 2 * billboards.count);
    for (int v : billboard_sort_buffer)
        EXPECT_EQ(v, 0);
    ASSERT_EQ(track_save_billboards("@objtest"), 1);
    EXPECT_EQ(slurp(track_file("billboards")),
              "[7.000000 -0.500000 8.000000] 30.000000 0.500000 @objtest/pine.png\n");
}

TEST_F(billboard_world, MissingPicturesAreWrittenBackAsRead)
{
    // The numbers must survive a float and six decimals. Floats just below 32 lie about 0.000002
    // apart, so not every six-decimal value there would come back as 31.578957 does.
    const std::string text = "[1.500000 0.000000 2.250000] 31.578957 0.500000 #f8fff8#@objtest/gone.png\n"
                             "[81.250000 -0.500000 444.500000] 5.000000 1.000000 @objtest/also-gone.png\n";
    // The third line has two coordinates instead of three. The fourth is well formed, so a count
    // of 2 shows that reading stopped and didn't just skip a line.
    write_track_file("billboards", text + "[ 1 2 ] 3 4 five\n[9 9 9] 9 9 never-read.png\n");
    track_load_billboards("@objtest/billboards");
    EXPECT_EQ(billboards.count, 2);  // the malformed line ends the reading
    ASSERT_EQ(track_save_billboards("@objtest"), 1);
    EXPECT_EQ(slurp(track_file("billboards")), text);
}

TEST_F(billboard_world, FailedSaveKeepsTheOldFile)
{
    write_track_file("billboards", "old\n");
    track_add_billboard(1, 0, 1, 1, 1, "a.png");
    // The fault makes the replacement fail, so the save must return 0 and leave the old bytes in
    // place.
    file_replace_set_fault(1);
    EXPECT_EQ(track_save_billboards("@objtest"), 0);
    EXPECT_EQ(slurp(track_file("billboards")), "old\n");
    EXPECT_EQ(console_lines_since_clear().back(), "Can't write 'billboards'\n");
}

TEST_F(billboard_world, HeightFollowsTheGround)
{
    // A sloping plane, so that x and z each change the height by a different amount and swapping
    // them would show.
    terrain_fill(ground, 4, 4, [](float x, float z) { return 0.5f * x + z; });
    int i = track_add_billboard(10, 2, 20, 1, 1, nullptr);
    // At (10, 20) the ground is 0.5 * 10 + 20 = 25, and the offset of 2 makes it 27.
    EXPECT_FLOAT_EQ(billboards[i].y, 5 + 20 + 2);
    EXPECT_FLOAT_EQ(billboards[i].x, 10);
    EXPECT_FLOAT_EQ(billboards[i].z, 20);
}

}  // namespace
