/*
 * Checks the header of demo files, the text lines in front of the binary frames: written and read
 * back, accepted in its older and shorter forms, and refused when damaged. Most tests put bytes
 * into a demo with given_demo, open it with demo_play_open and then look at demo_playing, the race
 * globals or the last console line. A refused demo has to leave nothing playing and exactly one
 * reason on the console, so those tests clear the console before opening.
 */
#include "demo_fixture.h"

#include "game/demo/demo_file.h"

#include <string>

namespace {

// A rider takes two lines. The first holds model, gear, bike, wheels and helmet separated by bars,
// here with bike and wheels empty; the second holds the number.
const std::string rider_lines = "kx250f(2008)|@rider_body-alt1.png|||@rider_head-alt2.png\n68\n";

// A demo the data generator wrote among the test fixtures.
std::string fixture(const std::string& name)
{
    std::string bytes = DemoTest::read_file(std::string(RV_FIXTURE_DIR) + "/" + name);
    // An unreadable fixture would otherwise pass for an empty demo. ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

TEST_F(DemoTest, HeaderWrittenIsReadBack)
{
    demo_header h;
    h.rider_count = 2;
    h.length = 7680;
    h.laps = 3;
    h.start_tick = 1800;
    h.track = "pinegully";
    h.riders[0] = {"kx250f(2008)", "@rider_body-alt1.png", "", "", "@rider_head-alt2.png", "68"};
    h.riders[1] = {"cr125", "", "@b.png", "@w.png", "", "7"};
    std::string path = user_path("demos/trip.rvdemo");
    {
        // The inner block closes the file at its end, so the bytes are on disk before read_file
        // looks at them.
        file_handle f(file_open("@demos/trip.rvdemo", "wb"));
        ASSERT_TRUE(f);
        ASSERT_TRUE(demo_header_write(f.get(), h));
        // 39 bytes is one version 5 record. Its first byte, 1, marks where the header must end.
        uint8_t frame[39] = {1, 2, 3};
        file_write(f.get(), frame, sizeof frame);
    }
    std::string text = read_file(path);
    EXPECT_EQ(text.substr(0, 30), "RV05 2 7680 3 1800\npinegully\nk");
    file_handle f(file_open("@demos/trip.rvdemo", "rb"));
    demo_header back;
    const char* reason = nullptr;
    ASSERT_TRUE(demo_header_read(f.get(), &back, &reason));
    EXPECT_EQ(back.version, 5);
    EXPECT_EQ(back.rider_count, 2);
    EXPECT_EQ(back.length, 7680);
    EXPECT_EQ(back.laps, 3);
    EXPECT_EQ(back.start_tick, 1800);
    EXPECT_EQ(back.track, "pinegully");
    EXPECT_EQ(back.header_length, int(text.size()) - 39);
    for (int r = 0; r < 2; r++) {
        EXPECT_EQ(back.riders[r].model, h.riders[r].model);
        EXPECT_EQ(back.riders[r].gear, h.riders[r].gear);
        EXPECT_EQ(back.riders[r].bike, h.riders[r].bike);
        EXPECT_EQ(back.riders[r].wheels, h.riders[r].wheels);
        EXPECT_EQ(back.riders[r].helmet, h.riders[r].helmet);
        EXPECT_EQ(back.riders[r].number, h.riders[r].number);
    }
    // Reading one byte too many or too few would shift all the frames that follow.
    EXPECT_EQ(file_getc(f.get()), 1);  // left at the first frame
}

TEST(DemoRecordSize, ByVersion)
{
    // Only versions 4 and 5 have a size; for others the result is 0, which a caller must not
    // divide by.
    EXPECT_EQ(demo_record_size(4), 26);
    EXPECT_EQ(demo_record_size(5), 39);
    EXPECT_EQ(demo_record_size(6), 0);
    EXPECT_EQ(demo_record_size(-5), 0);
}

struct accepted_case {
    const char* what;
    std::string bytes;
    int version, riders, length, laps, start;
    // Bytes after the header, subtracted from the file size to get the expected header length.
    int frame_bytes = 0;
};

TEST_F(DemoTest, HeadersThatPlay)
{
    // Numbers missing from the first line get defaults: "RV05 1 0" gives 0 laps and a start tick
    // of 1792. The version 4 fixture has two riders with two records of 26 bytes each, so 104
    // bytes are not header. Forty riders is the most that is accepted.
    const accepted_case cases[] = {
        {"version 4", "RV04 1 0 2 1900\nflat\n" + rider_lines, 4, 1, 0, 2, 1900},
        {"version 4 fixture", fixture("demos/version4.rvdemo"), 4, 2, 0, 1, 1900, 2 * 2 * 26},
        {"three numbers", "RV05 1 0\nflat\n" + rider_lines, 5, 1, 0, 0, 1792},
        {"four numbers", "RV05 0 100 5\nflat\n", 5, 0, 100, 5, 1792},
        {"no riders", "RV05 0 0 1 10\npinegully\n", 5, 0, 0, 1, 10},
        {"forty riders", "RV05 40 0 1 10\nflat\n" + [] {
             std::string s;
             for (int i = 0; i < 40; i++)
                 s += rider_lines;
             return s;
         }(), 5, 40, 0, 1, 10},
    };
    for (const accepted_case& c : cases) {
        SCOPED_TRACE(c.what);
        given_demo(c.bytes);
        // Opening must store the three values itself; with -1 in place, a 0 left over from earlier
        // cannot pass for one that was written.
        race.race_start_tick = race.race_length = race.race_laps = -1;
        ASSERT_TRUE(demo_play_open());
        const demo_header* h = demo_playing();
        ASSERT_TRUE(h);
        EXPECT_EQ(h->version, c.version);
        EXPECT_EQ(h->rider_count, c.riders);
        EXPECT_EQ(h->header_length, int(c.bytes.size()) - c.frame_bytes);
        EXPECT_EQ(race.race_start_tick, c.start);
        EXPECT_EQ(race.race_length, c.length);
        EXPECT_EQ(race.race_laps, c.laps);
        EXPECT_EQ(demo_track(), h->track);
        demo_play_close();
        EXPECT_FALSE(demo_playing());
    }
}

TEST_F(DemoTest, RiderLinesAndSkins)
{
    // A skin that is refused becomes empty and the demo still plays. Kept are names that start
    // with "@" and have something after it, without "..", a backslash or a drive letter. The
    // number is cut to three characters, so "1234" gives "123", and a sixth field is ignored.
    given_demo("RV05 4 0 1 10\nflat\n"
               "cr125\n1234\n"
               "kx250f|/abs/skin.png|@../x|@ok/wheels.png|@\n9\n"
               "yz250f|||\n\n"
               "|@a\\b.png|c:x.png|@good.png|@also.png|extra\n12\n");
    ASSERT_TRUE(demo_play_open());
    const auto& r = demo_playing()->riders;
    EXPECT_EQ(r[0].model, "cr125");
    // The joined string is empty only if each of the four skins is.
    EXPECT_EQ(r[0].gear + r[0].bike + r[0].wheels + r[0].helmet, "");
    EXPECT_EQ(r[0].number, "123");
    EXPECT_EQ(r[1].gear, "");
    EXPECT_EQ(r[1].bike, "");
    EXPECT_EQ(r[1].wheels, "@ok/wheels.png");
    EXPECT_EQ(r[1].helmet, "");
    EXPECT_EQ(r[2].model, "yz250f");
    EXPECT_EQ(r[2].number, "");
    EXPECT_EQ(r[3].model, "");
    EXPECT_EQ(r[3].gear, "");
    EXPECT_EQ(r[3].bike, "");
    EXPECT_EQ(r[3].wheels, "@good.png");
    EXPECT_EQ(r[3].helmet, "@also.png");
}

struct refused_case {
    const char* what;
    std::string bytes;
    const char* reason;
};

TEST_F(DemoTest, DamagedHeadersAreRefusedWithAMessage)
{
    const std::string d = "damaged/demos/";
    // The reason depends on how far reading gets. A first line with complete numbers but no line
    // feed is still "cut short", while an overlong one is "not a demo".
    const refused_case cases[] = {
        {"empty", "", "cut short"},
        {"text", fixture(d + "not-a-demo.rvdemo"), "not a demo"},
        {"version 6", fixture(d + "version6.rvdemo"), "bad version"},
        {"41 riders", fixture(d + "riders41.rvdemo"), "bad rider count"},
        {"-1 riders", fixture(d + "riders-1.rvdemo"), "bad rider count"},
        {"negative length", fixture(d + "length-5.rvdemo"), "bad race numbers"},
        {"negative laps", "RV05 1 0 -1 10\nflat\n" + rider_lines, "bad race numbers"},
        {"negative start", "RV05 1 0 1 -10\nflat\n" + rider_lines, "bad race numbers"},
        {"track without line feed", fixture(d + "track-cut-short.rvdemo"), "cut short"},
        {"first line without line feed", "RV05 0 0 1 10", "cut short"},
        {"fewer riders than counted", fixture(d + "riders-missing.rvdemo"), "cut short"},
        {"rider without number", "RV05 1 0 1 10\nflat\ncr125\n", "cut short"},
        {"track outside", fixture(d + "track-outside.rvdemo"), "unknown track"},
        {"unknown track", fixture(d + "track-unknown.rvdemo"), "unknown track"},
        {"5000-byte first line", fixture(d + "line-5000.rvdemo"), "not a demo"},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.what);
        given_demo(c.bytes);
        // Without this, the line read back below could be the message of the previous case.
        console_clear();
        EXPECT_FALSE(demo_play_open());
        EXPECT_FALSE(demo_playing());
        EXPECT_EQ(demo_track(), "");
        EXPECT_EQ(std::string(console_line_back(0)),
                  "Can't play demo \"@demos/given.rvdemo\": " + std::string(c.reason) + "\n");
    }
}

TEST_F(DemoTest, AMissingDemoIsReportedOnlyWhenChosen)
{
    // A demo named by the player must be reported when it cannot be opened.
    options.demo_argument = "@demos/none.rvdemo";
    console_clear();
    EXPECT_FALSE(demo_play_open());
    EXPECT_EQ(std::string(console_line_back(0)), "Can't play demo \"@demos/none.rvdemo\": can't open the file\n");
    // No best lap yet in a time trial: nothing to say.
    options.demo_argument = nullptr;
    // With no demo named, opening still fails, but the console has to stay empty.
    race.time_trial = 1;
    track_folder = "flat";
    console_clear();
    EXPECT_FALSE(demo_play_open());
    EXPECT_EQ(std::string(console_line_back(0)), "");
}

}  // namespace
