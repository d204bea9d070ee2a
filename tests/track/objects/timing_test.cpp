// Timing gates: reading, normalising and writing "timing_gates", the
// position rule and the timed-gate count.
#include "objects_fixture.h"

#include <cmath>

namespace {

using namespace objects_test;
using timing_world = objects_world;

// Builds a checkpoints section of n gates spaced 100 apart in x. It holds no laps, so callers
// append the "firstlap:" and "normallap:" parts themselves.
std::string checkpoint_lines(int n)
{
    std::string s = "checkpoints:\n";
    for (int i = 0; i < n; i++)
        s += "30 [" + std::to_string(100 * i) + " 0 10] [0 0 1]\n";
    return s;
}

TEST_F(timing_world, WriterLines)
{
    // Only the position and the fourth value, the angle, reach the file. The last two values of
    // the start gate are not written.
    timing.start_gates[0] = {500, 0, 600, 0, 1, 0};
    timing.start_gate_count = 1;
    // Each gate is written with its third member, such as 30, in front of the position and
    // direction. The final 0 or 1 is left out of the file.
    timing.gates = {{{512, 0, 400}, {0, 0, -1}, 30, 0},
                    {{1, 2, 3}, {1, 0, 0}, 20, 1},
                    {{4, 5, 6}, {0, 0, 1}, 10, 0}};
    timing.gate_count = 3;
    // Both laps share one array: the first three entries are the first lap and the next two the
    // normal lap. The two lengths below must add up to its size.
    timing.lap_sequence = {0, 1, 100002, 0, 1};
    timing.first_lap_length = 3;
    timing.normal_lap_length = 2;
    ASSERT_EQ(track_save_timing_gates("@objtest"), 1);
    // The sections come in a fixed order, and each lap entry is followed by a space, the last one
    // on the line included.
    EXPECT_EQ(slurp(track_file("timing_gates")),
              "startinggate:\n[500.000000 0.000000 600.000000] 0.000000\n"
              "checkpoints:\n30.000000 [512.000000 0.000000 400.000000] [0.000000 0.000000 -1.000000]\n"
              "20.000000 [1.000000 2.000000 3.000000] [1.000000 0.000000 0.000000]\n"
              "10.000000 [4.000000 5.000000 6.000000] [0.000000 0.000000 1.000000]\n"
              "firstlap:\n0 1 100002 \nnormallap:\n0 1 \n");

    // Nothing to write gives an empty file.
    timing = {};
    // With all counts at zero even the section keywords are left out, and the save still reports
    // success.
    ASSERT_EQ(track_save_timing_gates("@objtest"), 1);
    EXPECT_EQ(slurp(track_file("timing_gates")), "");
}

TEST_F(timing_world, FlatFixtureReadsAndSavesByteForByte)
{
    std::string path = fixture_dir + "/flat/timing_gates";
    // The path is the fixture's own, while the save below goes to the test's track folder, so the
    // fixture is not overwritten.
    ASSERT_EQ(track_load_timing_gates(path.c_str()), 1);
    EXPECT_EQ(timing.start_gate_count, 4);
    EXPECT_EQ(timing.gate_count, 5);
    EXPECT_EQ(timing.first_lap_length, 5);
    EXPECT_EQ(timing.normal_lap_length, 5);
    // Each lap has five entries but four timed ones, so one entry in each lap is an untimed one.
    EXPECT_EQ(timing.first_lap_timed, 4);
    EXPECT_EQ(timing.normal_lap_timed, 4);
    // Stops the test here if the statues are missing, since the loop indexes them.
    ASSERT_EQ(statues.count, 4);
    for (int i = 0; i < 4; i++) {
        const start_gate& g = timing.start_gates[size_t(i)];
        EXPECT_FLOAT_EQ(g.angle, -1.570796f);
        // Start gates add their statues as they are read, so in a fresh world gate i owns statue
        // i.
        EXPECT_EQ(g.statue, i);
        const statue& s = statues[g.statue];
        // For gates turned by minus a quarter circle the statue stands 3 further along x, with the
        // same z and angle.
        EXPECT_NEAR(s.x, g.x + 3, 1e-4);
        EXPECT_NEAR(s.z, g.z, 1e-4);
        EXPECT_FLOAT_EQ(s.angle, g.angle);
        EXPECT_STREQ(s.model_name, "@startgate.qb");
        EXPECT_STREQ(s.texture_name, "@startgate.ppm");
        EXPECT_STREQ(s.shape_file, "@startgate.shp");
    }
    EXPECT_FLOAT_EQ(timing.start_gates[3].z, 350);

    ASSERT_EQ(track_save_timing_gates("@objtest"), 1);
    // Equality byte by byte holds only while the fixture is in the writer's own layout, six
    // decimals and trailing spaces included.
    EXPECT_EQ(slurp(track_file("timing_gates")), slurp(path));
}

// An entry of 100000 or more is untimed and carries its gate as the rest above 100000. The gate
// part is limited to the gates that exist.
TEST_F(timing_world, EntriesNameExistingGates)
{
    write_track_file("timing_gates", checkpoint_lines(2) +
                                         "firstlap:\n-5 100003 7 250000\nnormallap:\n0\n");
    ASSERT_EQ(track_load_timing_gates("@objtest/timing_gates"), 1);
    // With two gates the valid numbers are 0 and 1. So -5 becomes 0, 100003 becomes 100001, 7
    // becomes 1 and 250000 becomes 100001; limiting the gate does not change whether an entry is
    // timed.
    EXPECT_EQ(timing.lap_sequence, (std::vector<int>{0, 100001, 1, 100001, 0}));
    EXPECT_EQ(timing.first_lap_length, 4);
    EXPECT_EQ(timing.first_lap_timed, 2);  // -5 and 7
    EXPECT_EQ(timing.normal_lap_timed, 1);
    EXPECT_EQ(timing.start_gate_count, 0);

    // What was read writes back as normalised, untimed entries included.
    ASSERT_EQ(track_save_timing_gates("@objtest"), 1);
    std::string text = slurp(track_file("timing_gates"));
    EXPECT_NE(text.find("firstlap:\n0 100001 1 100001 \nnormallap:\n0 \n"), std::string::npos) << text;
}

TEST_F(timing_world, PositionRuleAndTimedCount)
{
    write_track_file("timing_gates",
                     checkpoint_lines(3) + "firstlap:\n0 1 100002\nnormallap:\n0 1\n");
    ASSERT_EQ(track_load_timing_gates("@objtest/timing_gates"), 1);
    // Positions 0 to 2 run through the first lap, and from 3 on the normal lap repeats. Position 7
    // is (7 - 3) % 2 = 0 in the normal lap, which is gate 0.
    const int gates[] = {0, 1, 2, 0, 1, 0, 1, 0};
    for (int p = 0; p < 8; p++)
        EXPECT_EQ(timing_entry_gate(timing_entry_at(p)), gates[p]) << p;
    // The entry keeps its untimed mark of 100000; timing_entry_gate takes it off to give gate 2 in
    // the loop above.
    EXPECT_EQ(timing_entry_at(2), 100002);
    EXPECT_TRUE(timing_entry_timed(timing_entry_at(6)));
    // The count covers the first n positions. It stays at 2 from n = 2 to n = 3 because the third
    // entry is untimed, then grows by one with each entry of the normal lap.
    const int counts[] = {0, 1, 2, 2, 3, 4, 5, 6, 7};
    for (int n = 0; n < 9; n++)
        EXPECT_EQ(race_timed_gate_count(n), counts[n]) << n;
    EXPECT_EQ(race_timed_gate_count(-4), 0);
    // After the three entries of the first lap 999998 remain, which is 499999 normal laps of two
    // timed gates. One position more starts the next lap and adds one.
    EXPECT_EQ(race_timed_gate_count(1000001), 2 + 499999 * 2);  // ends on a lap line
    EXPECT_EQ(race_timed_gate_count(1000002), 2 + 499999 * 2 + 1);
}

// Any gap in the gates or laps drops the timing as a whole, while start gates read before it are
// kept together with their statues.
TEST_F(timing_world, FilesWithoutTiming)
{
    std::string gates41 = "startinggate:\n";
    for (int i = 0; i < 41; i++)
        gates41 += "[" + std::to_string(i) + " 0 5] 0.5\n";
    struct no_timing_case {
        const char* what;
        std::string text;
        int start_gates;
    };
    // The expected number is how many start gates survive. In the first case the 40 that fit are
    // kept, although the gates and laps after them are well formed. The two untimed cases have
    // entries, but one lap in each consists solely of numbers of 100000 or more.
    const no_timing_case cases[] = {
        {"41 start gates", gates41 + checkpoint_lines(2) + "firstlap:\n0\nnormallap:\n0\n", 40},
        {"no checkpoints keyword", "startinggate:\n[1 0 1] 0\nfirstlap:\n0\nnormallap:\n0\n", 1},
        {"checkpoints without gates", "checkpoints:\nfirstlap:\n0\nnormallap:\n0\n", 0},
        {"no laps", checkpoint_lines(2), 0},
        {"no normal lap", checkpoint_lines(2) + "firstlap:\n0 1\n", 0},
        {"normal lap without first", checkpoint_lines(2) + "normallap:\n0 1\n", 0},
        {"empty first lap", checkpoint_lines(2) + "firstlap:\nnormallap:\n0 1\n", 0},
        {"untimed normal lap", checkpoint_lines(2) + "firstlap:\n0\nnormallap:\n100000 100001\n", 0},
        {"untimed first lap", checkpoint_lines(2) + "firstlap:\n100001\nnormallap:\n0\n", 0},
        {"empty file", "", 0},
        {"unknown keyword", "gates:\n" + checkpoint_lines(2), 0},
    };
    for (const no_timing_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Statues from the case before would add to the count checked below, so every case starts
        // from empty objects.
        track_objects_free();
        track_objects_create();
        write_track_file("timing_gates", c.text);
        EXPECT_EQ(track_load_timing_gates("@objtest/timing_gates"), 0);
        EXPECT_EQ(timing.gate_count, 0);
        EXPECT_TRUE(timing.gates.empty());
        EXPECT_TRUE(timing.lap_sequence.empty());
        EXPECT_EQ(timing.first_lap_length + timing.normal_lap_length, 0);
        EXPECT_EQ(timing.first_lap_timed + timing.normal_lap_timed, 0);
        EXPECT_EQ(timing.start_gate_count, c.start_gates);
        EXPECT_EQ(statues.count, c.start_gates);  // start gates keep their statues
        // Without a lap sequence there is nothing to repeat, so any position must give -1 and the
        // timed count 0, rather than a division by a lap length of zero.
        EXPECT_EQ(timing_entry_at(3), -1);
        EXPECT_EQ(race_timed_gate_count(7), 0);
    }
    EXPECT_EQ(track_load_timing_gates("@objtest/missing"), 0);
    EXPECT_EQ(timing.start_gate_count, 0);
}

TEST_F(timing_world, SectionsEndAtAMalformedLine)
{
    write_track_file("timing_gates", "startinggate:\n[1 0 1] 0\n[2 0 x] 0\n");
    // The letter x ends the section after one good gate. That gate stays, but without checkpoints
    // the load reports 0.
    EXPECT_EQ(track_load_timing_gates("@objtest/timing_gates"), 0);
    EXPECT_EQ(timing.start_gate_count, 1);

    // The fourth gate has a position of two numbers. The section ends there, and the broken line
    // is then met where a keyword should stand.
    write_track_file("timing_gates", checkpoint_lines(3) + "30 [1 2] [0 0 1]\n" +
                                         "firstlap:\n0 1 2\nnormallap:\n0\n");
    EXPECT_EQ(track_load_timing_gates("@objtest/timing_gates"), 0);  // the laps are never reached

    // The laps name gates 0 and 299, both within the 300 lines written, so the failure comes from
    // the number of gates and not from the entries.
    std::string many = checkpoint_lines(300) + "firstlap:\n0\nnormallap:\n299\n";
    write_track_file("timing_gates", many);
    EXPECT_EQ(track_load_timing_gates("@objtest/timing_gates"), 0);  // gate 257 is no keyword
}

TEST_F(timing_world, FailedSaveKeepsTheOldFile)
{
    write_track_file("timing_gates", "old contents\n");
    // One start gate makes sure the save has something to write that differs from the old
    // contents.
    timing.start_gate_count = 1;
    file_replace_set_fault(1);
    EXPECT_EQ(track_save_timing_gates("@objtest"), 0);
    EXPECT_EQ(slurp(track_file("timing_gates")), "old contents\n");
    EXPECT_EQ(console_lines_since_clear().back(), "Can't write 'timing_gates'\n");

    // With the fault cleared, the second failure can come only from the folder name. Both failures
    // report the same line and return 0.
    file_replace_set_fault(0);
    EXPECT_EQ(track_save_timing_gates("@no/such\\folder"), 0);  // refused as a data name
    EXPECT_EQ(console_lines_since_clear().back(), "Can't write 'timing_gates'\n");
}

}  // namespace
