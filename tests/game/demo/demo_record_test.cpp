/*
 * Records short races to demo files, checks the bytes written and plays them back. A test first
 * calls record_race, which keeps a packed copy of each recorded rider per step in `frames`.
 * Playback tests then clear the race, put cr125 riders into the slots, name the file in the
 * options and compare the bikes with those copies. Skips are given in seconds of 128 steps.
 * Further tests cover an older record layout, a write that fails part way, renaming and time
 * trials. They work on the shared race, bikes and options state, so the order of set-up, open and
 * close matters.
 */
#include "demo_fixture.h"

#include "bike/physics/bike_state.h"
#include "bike/physics/roost.h"
#include "bike/physics/bike_timing.h"
#include "bike/sound/engine_sound.h"
#include "game/race/race_setup.h"
#include "game/race/race_step.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <vector>

namespace {

// Riders stand 4 apart by slot, so slot 2 starts at x 308. A slot_from_outside rider has its
// bodies disabled, so the physics does not move it between the states given to it.
bike* place(int slot, const char* model, const char* number, slot_kind_code kind)
{
    bike* b = bike_create(model, slot, number, nullptr, nullptr, nullptr, nullptr);
    bikes[slot] = b;
    race.slot_kind[slot] = kind;
    race_place_bike(b, 300 + 4.0f * float(slot), 300, 0);
    if (kind == slot_from_outside)
        bike_disable_bodies(b);
    else
        bike_enable_bodies(b);
    return b;
}

packed_bike_state packed(const bike* b)
{
    packed_bike_state s;
    bike_pack_state(b, s);
    return s;
}

// What a rider shows after the record is applied to it.
packed_bike_state shown(const packed_bike_state& record)
{
    // The comparison bike is a cr125 like the ones in the playback tests, whatever model was
    // recorded, and it stays out of `bikes`. Unpacking and packing again puts the expected record
    // through the same conversion as the played one.
    bike* b = bike_create("cr125", 39, "1", nullptr, nullptr, nullptr, nullptr);
    bike_unpack_state(b, record, 5, 1, race.race_clock);
    packed_bike_state s = packed(b);
    bike_destroy(b);
    return s;
}

// After the version come the number of riders, a zero, the laps and the start tick, then the track
// and two lines per rider, model and number. The text is 73 bytes long.
const std::string header_text = "RV05 3 0 3 1800\nflat\n"
                                "kx250f(2008)||||\n68\n"
                                "cr125||||\n7\n"
                                "yz250f(2008)||||\n12\n";

struct RecordTest : DemoTest {
    std::vector<std::vector<packed_bike_state>> frames;  // per step, per recorded rider

    // The player and two robots recorded for `steps` race steps, with a
    // played rider in slot 3 left out.
    void record_race(int steps)
    {
        // The track, laps and start tick set here are the ones header_text expects, so they must
        // be in place before the recording opens.
        track_folder = "flat";
        race.race_laps = 3;
        race.race_start_tick = 1800;
        place(0, "kx250f(2008)", "68", slot_local_player);
        place(1, "cr125", "7", slot_robot);
        place(2, "yz250f(2008)", "12", slot_robot);
        place(3, "cr125", "99", slot_from_outside);
        demo_record_open();
        ASSERT_TRUE(demo_recording());
        // Packed right after a frame is recorded, so frames[k][r] is what rider r's bytes in frame
        // k must be.
        auto note = [&] { frames.push_back({packed(bikes[0]), packed(bikes[1]), packed(bikes[2])}); };
        // The starting state is recorded by hand; from then on race_tick records the frames. So 20
        // steps give 21 frames.
        demo_record_frame();
        note();
        for (int s = 0; s < steps; s++) {
            bike_set_throttle(bikes[0], 0.5f);
            race_tick();
            note();
        }
        demo_record_close();
        EXPECT_FALSE(demo_recording());
    }
};

TEST_F(RecordTest, ARecordingHoldsTheHeaderAndOneFramePerStep)
{
    record_race(20);
    std::string file = read_file(user_path("demos/default.rvdemo"));
    ASSERT_EQ(file.size(), header_text.size() + 3 * 39 * 21);
    EXPECT_EQ(file.substr(0, header_text.size()), header_text);
    for (size_t k = 0; k < frames.size(); k++)
        for (size_t r = 0; r < 3; r++) {
            // Frames follow the header without separators, 39 bytes per rider. Frame 2, rider 1
            // starts at 73 + 7 * 39 = 346.
            size_t at = header_text.size() + (k * 3 + r) * 39;
            EXPECT_EQ(file.substr(at, 39), std::string(frames[k][r].begin(), frames[k][r].end()))
                << "frame " << k << " rider " << r;
        }
}

TEST_F(RecordTest, PlaybackGivesEachRiderItsFrame)
{
    record_race(20);
    clear_race();
    for (int i = 0; i < 3; i++)
        place(i, "cr125", "1", slot_from_outside);
    // The @ path names the same file that user_path finds in the user folder.
    options.demo_argument = "@demos/default.rvdemo";
    ASSERT_TRUE(demo_play_open());
    EXPECT_EQ(race.race_start_tick, 1800);
    EXPECT_EQ(race.race_laps, 3);
    for (size_t k = 0; k < frames.size(); k++) {
        demo_play_frame();
        for (int r = 0; r < 3; r++)
            EXPECT_EQ(packed(bikes[r]), shown(frames[k][size_t(r)])) << "frame " << k << " rider " << r;
    }
    EXPECT_EQ(engine_sounds[2].level, 1);
    // At the end the riders stay where they are, their engines silent.
    demo_play_frame();
    EXPECT_EQ(packed(bikes[2]), shown(frames.back()[2]));
    for (int r = 0; r < 3; r++)
        EXPECT_EQ(engine_sounds[size_t(r)].level, 0) << r;
    demo_seek(-1);  // back in the file: heard again
    EXPECT_EQ(engine_sounds[2].level, 1);
}

TEST_F(RecordTest, SkippingJumpsToTheFrameWithoutStepping)
{
    record_race(400);
    clear_race();
    for (int i = 0; i < 3; i++)
        place(i, "cr125", "1", slot_from_outside);
    options.demo_argument = "@demos/default.rvdemo";
    ASSERT_TRUE(demo_play_open());
    // A skip is worked out from race_clock, so setting it is enough to place the demo, though no
    // frame has been played yet.
    race.race_clock = 10;
    demo_seek(1);  // to step 138: frames 136 and 137 applied
    EXPECT_EQ(race.race_clock, 138);
    EXPECT_EQ(packed(bikes[1]), shown(frames[137][1]));
    demo_seek(-1);
    EXPECT_EQ(race.race_clock, 10);
    EXPECT_EQ(packed(bikes[1]), shown(frames[9][1]));
    // Past the end nothing changes.
    demo_seek(10);
    // 10 + 1280 steps lies beyond the 401 recorded frames, so the whole skip is refused instead of
    // being cut to the end.
    EXPECT_EQ(race.race_clock, 10);
    demo_play_frame();  // still where it was: frame 10 next
    EXPECT_EQ(packed(bikes[1]), shown(frames[10][1]));
    demo_seek(-100);  // before the start: the first frames
    // The lowest target is 2, as a seek applies two frames: here frames 0 and 1.
    EXPECT_EQ(race.race_clock, 2);
    EXPECT_EQ(packed(bikes[0]), shown(frames[1][0]));
}

TEST_F(RecordTest, AnAccurateSkipStepsTheRace)
{
    record_race(300);
    clear_race();
    for (int i = 0; i < 3; i++)
        place(i, "cr125", "1", slot_from_outside);
    options.demo_argument = "@demos/default.rvdemo";
    options.accurate_skip = 1;
    ASSERT_TRUE(demo_play_open());
    // A value set by hand that must survive the steps made by the skip.
    roost_frequency = 77;
    demo_seek(1);
    EXPECT_EQ(race.race_clock, 128);
    EXPECT_EQ(roost_frequency, 77);
    EXPECT_EQ(packed(bikes[2]), shown(frames[127][2]));  // one frame per step
    demo_seek(-1);  // a rewind still seeks
    // 128 - 128 would be 0; the target is raised to 2, so the two frames of a seek exist.
    EXPECT_EQ(race.race_clock, 0 + 2);
}

TEST_F(RecordTest, RewindingTakesBackLaterGatesAndTheFinish)
{
    record_race(300);
    clear_race();
    set_laps(2, 2);
    for (int i = 0; i < 3; i++)
        place(i, "cr125", "1", slot_from_outside);
    // The gates at 100 and 250 lie on either side of step 152, which is 280 - 128: the first stays
    // counted, the second is taken back.
    bike_set_gate_time(bikes[0], 0, 100);
    bike_set_gate_time(bikes[0], 1, 250);
    bike_set_gate_count(bikes[0], 2);
    options.demo_argument = "@demos/default.rvdemo";
    ASSERT_TRUE(demo_play_open());
    race.race_clock = 280;
    race.race_over = 1;
    demo_seek(-1);  // to step 152
    EXPECT_EQ(race.race_clock, 152);
    EXPECT_EQ(bike_get_gate_count(bikes[0]), 1);
    EXPECT_EQ(race.race_over, 0);
}

TEST_F(RecordTest, NoSeekWhileRecordingOrRacingAgainstTheDemo)
{
    record_race(300);
    clear_race();
    // A local player in the race blocks the seek until the slot is turned into slot_from_outside
    // below.
    place(0, "cr125", "1", slot_local_player);
    place(1, "cr125", "2", slot_from_outside);
    given_demo(read_file(user_path("demos/default.rvdemo")));  // the recording below writes default
    ASSERT_TRUE(demo_play_open());
    race.race_clock = 10;
    demo_seek(1);
    EXPECT_EQ(race.race_clock, 10);
    race.slot_kind[0] = slot_from_outside;
    bike_disable_bodies(bikes[0]);
    track_folder = "flat";
    demo_record_open();
    // Now the open recording alone blocks the seek. Once it is closed, the same call goes from 10
    // to 138.
    demo_seek(1);
    EXPECT_EQ(race.race_clock, 10);
    demo_record_close();
    demo_seek(1);
    EXPECT_EQ(race.race_clock, 138);
}

TEST_F(RecordTest, AVersion4RiderWithoutASlotCosts26Bytes)
{
    std::string demo = "RV04 2 0 1 10\nflat\ncr125\n1\ncr125\n2\n";
    // Version 4 records take 26 bytes, so two riders make a frame of 52.
    std::string frame1(52, '\x20'), frame2(52, '\x20');
    for (int i = 0; i < 26; i++)
        frame2[size_t(i)] = char(0x40 + i);
    given_demo(demo + frame1 + frame2);
    // Slot 1 stays empty. Its 26 bytes must still be read past, or the second frame would start in
    // the middle of the first.
    place(0, "cr125", "1", slot_from_outside);
    bike* check = place(5, "cr125", "1", slot_robot);
    ASSERT_TRUE(demo_play_open());
    demo_play_frame();
    demo_play_frame();
    bike_unpack_state(check, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(frame2.data()), 26), 4, 1,
                      race.race_clock);
    EXPECT_EQ(packed(bikes[0]), packed(check));
}

// Files of this process may grow to `bytes` while it lives; a write past
// that fails as on a full disk.
struct file_size_limit {
    rlimit before{};
    void (*old_handler)(int) = nullptr;
    explicit file_size_limit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored the write returns an error instead.
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cut = before;
        // Only the soft limit is cut. The hard one stays, so the destructor can raise the limit
        // again.
        cut.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~file_size_limit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, old_handler);
    }
};

TEST_F(RecordTest, AFailedWriteEndsTheRecordingWithALine)
{
    const size_t frame = 3 * 39;
    // 73 + 10 * 117 + 58 = 1301 bytes. The last 58 hold all 39 bytes of rider 0 and 19 of rider 1.
    const size_t room = header_text.size() + 10 * frame + frame / 2;  // ten frames and half a frame
    console_clear();
    {
        file_size_limit limit(room);
        record_race(30);
    }
    EXPECT_EQ(std::string(console_line_back(0)),
              "Demo recording stopped: couldn't write \"@demos/default.rvdemo\"\n");
    std::string file = read_file(user_path("demos/default.rvdemo"));
    EXPECT_EQ(file.size(), room);
    // What reached the file plays: the ten whole frames, the cut one ignored.
    clear_race();
    for (int i = 0; i < 3; i++)
        place(i, "cr125", "1", slot_from_outside);
    options.demo_argument = "@demos/default.rvdemo";
    ASSERT_TRUE(demo_play_open());
    for (size_t k = 0; k < 11; k++)
        demo_play_frame();
    EXPECT_EQ(packed(bikes[2]), shown(frames[9][2]));
    // Rider 0's record in the cut frame is whole and is applied, while rider 2 stays at frame 9.
    EXPECT_EQ(packed(bikes[0]), shown(frames[10][0]));
}

TEST_F(RecordTest, ANamedRecordingIsRenamedOnce)
{
    demo_set_save_name("mine.rvdemo");
    record_race(2);
    EXPECT_TRUE(std::filesystem::exists(user_path("demos/mine.rvdemo")));
    EXPECT_FALSE(std::filesystem::exists(user_path("demos/default.rvdemo")));
    // A name already taken keeps the recording as it is, and says so.
    demo_set_save_name("mine.rvdemo");
    demo_record_open();
    console_clear();
    demo_record_close();
    EXPECT_EQ(std::string(console_line_back(0)), "Couldn't rename the demo to \"mine.rvdemo\"\n");
    EXPECT_TRUE(std::filesystem::exists(user_path("demos/default.rvdemo")));
}

TEST_F(RecordTest, ATimeTrialRecordsTheAttemptBesideTheTrack)
{
    // In a time trial the file is lastlap.rvdemo in the track's folder, not one under demos.
    race.time_trial = 1;
    track_folder = "flat";
    place(0, "cr125", "5", slot_local_player);
    place(1, "cr125", "6", slot_from_outside);  // the ghost is not recorded
    demo_record_open();
    demo_record_frame();
    demo_record_close();
    std::string file = read_file(user_path("flat/lastlap.rvdemo"));
    // The 3 takes in the matched text itself, so the compared part ends with the number line.
    EXPECT_EQ(file.substr(0, 3 + file.find("\n5\n")), "RV05 1 0 1 0\nflat\ncr125||||\n5\n");
    // One frame of one rider adds 39 bytes; recording the ghost too would add 78.
    EXPECT_EQ(file.size(), file.find("\n5\n") + 3 + 39);
}

}  // namespace
