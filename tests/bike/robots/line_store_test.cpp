// The racing-line store: the cost rule, the victim choice, pruning, and
// the lines files written, read back and refused.
#include "bike/robots/line_store.h"

#include "foundation/files/stream.h"
#include "bike/robots/robots.h"
#include "track/load/track_choice.h"
#include "track/track_world.h"
#include "foundation/core/debug.h"

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// A line of `n` points along z from (x, 0, z0), one foot apart.
line_slot line_at(float x, float z0, int n = 3)
{
    // Later tests count on these values: time1 400, time2 1000, and the statistics left at the
    // slot's defaults. With n = 0 the loop adds no point, and a slot without points counts as
    // empty.
    line_slot s;
    for (int k = 0; k < n; k++)
        s.points.push_back({x, 0, z0 + float(k), 20, 0});
    s.time1 = 400;
    s.time2 = 1000;
    return s;
}

// Takes and returns a copy, so a call can wrap line_at in place. With tests above 0 the expected
// cost rests on sum2 / tests instead of time2.
line_slot tested(line_slot s, int tests, int failures, int sum2)
{
    s.tests = tests;
    s.failures = failures;
    s.sum2 = sum2;
    return s;
}

// The store, learn and track_folder are globals shared by the tests, so TearDown frees the first
// and puts the other two back.
struct LineStore : testing::Test {
    track_world world;
    void SetUp() override { lines_store_allocate(3, 5); }
    void TearDown() override
    {
        lines_store_free();
        learn = 1;
        track_folder = nullptr;
    }
};

TEST_F(LineStore, AllocationGivesEmptySlotsAndAPlanTable)
{
    EXPECT_EQ(line_store.segments, 8);
    // 8 segments of 45 slots make 360, and the plan table has three entries per segment, 24.
    EXPECT_EQ(line_store.slots.size(), 360u);
    EXPECT_EQ(line_plan_table.size(), 24u);
    for (const line_slot& s : line_store.slots) {
        EXPECT_TRUE(s.points.empty());
        EXPECT_EQ(s.time1, lines_no_time);
        EXPECT_EQ(s.best2, lines_no_time);
        EXPECT_EQ(s.id, 0);
    }
    // Set away from -1 first, so that the last check proves the free resets it.
    lines_level = 1;
    lines_store_free();
    EXPECT_EQ(line_store.segments, 0);
    EXPECT_TRUE(line_store.slots.empty());
    EXPECT_TRUE(line_plan_table.empty());
    EXPECT_EQ(lines_level, -1);
}

TEST_F(LineStore, ExpectedCostCountsFailuresAsFiveSeconds)
{
    line_slot untested = line_at(0, 0);
    untested.time2 = 1000;
    untested.failures = 1;
    // An untested line costs 5/4 of its time2, here 1250. Failures add 640 ticks, five seconds at
    // 128 a second, times failures / (tests + failures); with 0 tests and 1 failure that share is
    // whole, so 1250 + 640 = 1890.
    EXPECT_EQ(line_expected_cost(untested), 1890);
    untested.failures = 0;
    EXPECT_EQ(line_expected_cost(untested), 1250);
    // The average is 3000 / 3 = 1000, and one failure in four rides adds 640 / 4 = 160. time2
    // plays no part once there are tests.
    EXPECT_EQ(line_expected_cost(tested(line_at(0, 0), 3, 1, 3000)), 1160);
}

TEST_F(LineStore, AVictimIsTheCostliestLineThatMayGo)
{
    // 22 good lines, the costliest of all among them: only a line with
    // tests <= failures may go.
    std::span<line_slot, lines_per_segment> seg = lines_segment(0);
    for (int l = 0; l < 22; l++)
        seg[size_t(l)] = tested(line_at(float(l), 0), 2, 0, 4000 + 2 * l);
    seg[22] = tested(line_at(22, 0), 1, 1, 1000);
    seg[23] = tested(line_at(23, 0), 1, 1, 1200);
    EXPECT_EQ(lines_pick_victim(seg), 23);

    // With 30 good lines the good ones compete too.
    for (int l = 22; l < 30; l++)
        seg[size_t(l)] = tested(line_at(float(l), 0), 2, 0, 1000);
    seg[30] = tested(line_at(30, 0), 1, 1, 1000);
    EXPECT_EQ(lines_pick_victim(seg), 21);

    lines_clear();
    // The span stays usable because clearing empties the slots without freeing them. With no line
    // to choose, the answer is -1, which callers must not use as an index.
    EXPECT_EQ(lines_pick_victim(seg), -1);
}

TEST_F(LineStore, ALineStartingAloneIsRatedAtThreeQuarters)
{
    std::span<line_slot, lines_per_segment> seg = lines_segment(0);
    // Two lines starting 1.9 ft apart keep their full cost 1250; one
    // starting 2 ft from every other is rated at 3/4 of its 1600.
    seg[0] = line_at(0, 0);
    seg[1] = line_at(1.9f, 0);
    seg[2] = line_at(20, 0);
    // Untested, so the cost is 1280 x 5/4 = 1600, and three quarters of that is 1200.
    seg[2].time2 = 1280;
    EXPECT_EQ(lines_pick_victim(seg), 0);  // 1250 = 1250 > 1200: the first wins the tie
    seg[2].time2 = 1400;                   // 1750 x 3/4 = 1312
    EXPECT_EQ(lines_pick_victim(seg), 2);
    seg[1] = line_at(2, 0);  // now 0 and 1 are 2 ft apart: 937 each, 2 still 1312
    seg[2].time2 = 1000;     // 937 for all three: the first
    EXPECT_EQ(lines_pick_victim(seg), 0);
}

TEST_F(LineStore, StraddleAndCrossing)
{
    // The segment a-b runs along z at x = 0, so the sign of x tells the side. For the point lying
    // on it, the two results are summed: exactly one of the pairs is split, and the test need not
    // fix which side is the non-negative one.
    line_point a{0, 0, 0, 0, 0}, b{0, 0, 10, 0, 0};
    line_point left{-1, 0, 5, 0, 0}, right{1, 0, 5, 0, 0}, on{0, 0, 3, 0, 0};
    EXPECT_EQ(lines_points_straddle(a, b, left, right), 1);
    EXPECT_EQ(lines_points_straddle(a, b, right, left), 1);
    EXPECT_EQ(lines_points_straddle(a, b, left, left), 0);
    // A point on the line counts with the non-negative side.
    EXPECT_EQ(lines_points_straddle(a, b, on, right) + lines_points_straddle(a, b, on, left), 1);
}

TEST_F(LineStore, PruningThinsOnlyFirstLapSegments)
{
    // With 3 + 5 segments, 0 belongs to the first lap and 4 does not. The lines run parallel 3 ft
    // apart, so none cross and their ratings are equal.
    for (int s : {0, 4})
        for (int l = 0; l < lines_per_segment; l++)
            lines_segment(s)[size_t(l)] = line_at(float(3 * l), 0);
    lines_prune();
    auto count = [](int s) {
        int n = 0;
        for (const line_slot& slot : lines_segment(s))
            n += !slot.points.empty();
        return n;
    };
    // One pass takes two lines from a full segment even when nothing crosses.
    EXPECT_EQ(count(0), 43);
    EXPECT_EQ(count(4), 45);

    // A line across all others goes first, with one costly line.
    lines_clear();
    std::span<line_slot, lines_per_segment> seg = lines_segment(1);
    // Ten points reach from z = 0 to 9, so each of these lines has a piece from z = 5 to 6 for the
    // line at z = 5.5 to cut.
    for (int l = 0; l < 44; l++)
        seg[size_t(l)] = line_at(float(3 * l), 0, 10);
    seg[44].points = {{-1, 0, 5.5f, 20, 0}, {200, 0, 5.5f, 20, 0}};
    // This makes the crossing line by far the cheapest, so its removal can come from the crossings
    // and not from its cost.
    seg[44].time2 = 10;
    seg[7].time2 = 5000;
    lines_prune();
    EXPECT_TRUE(seg[44].points.empty());
    EXPECT_TRUE(seg[7].points.empty());
    EXPECT_EQ(count(1), 43);
}

struct LinesFile : LineStore {
    void SetUp() override
    {
        // The override hides the base version; without this call there would be no store to save
        // from or load into.
        LineStore::SetUp();
        track_folder = "linetrack";
        fs::create_directories(world.install / "linetrack");
    }
    std::string saved() const { return world.saved("linetrack/lines_novice"); }
    // Writes the installed copy, not one under world.user, so the loader can be fed text that
    // lines_save did not produce.
    void put(const std::string& text) { world.write("linetrack/lines_novice", text); }
};

// The header holds a tag and the segment count, then each segment gives its record count and its
// records. A record is the point count, time1, time2, tests, best1, best2, sum1, sum2 and
// failures, followed by the points as [x y z], speed and a fifth value. The 1000000 is how
// lines_no_time is written. Segments 0 and 5 have lines here.
const char* const two_lines =
    "ct03 8\n"
    "2\n"
    "2 400 1000 3 300 900 1000 3000 1\n"
    "[1.000000 2.000000 3.000000] -4.500000 0.250000\n"
    "[1.500000 2.000000 3.000000] 4.500000 -0.250000\n"
    "2 500 1100 0 1000000 1000000 0 0 0\n"
    "[7.000000 0.000000 7.000000] 10.000000 0.000000\n"
    "[7.000000 0.000000 8.000000] 10.000000 0.000000\n"
    "0\n0\n0\n0\n"
    "1\n"
    "2 500 1100 0 1000000 1000000 0 0 2\n"
    "[9.000000 0.000000 9.000000] 10.000000 0.000000\n"
    "[7.000000 0.000000 8.000000] 10.000000 0.000000\n"
    "0\n0\n";

TEST_F(LinesFile, WritingReadingAndWritingGivesTheSameBytes)
{
    std::span<line_slot, lines_per_segment> seg = lines_segment(0);
    // Slots 3 and 10 leave gaps on purpose: the file stores no slot numbers, so the two lines are
    // written one after the other.
    seg[3] = tested(line_at(0, 0, 0), 3, 1, 3000);
    seg[3].points = {{1, 2, 3, -4.5f, 0.25f}, {1.5f, 2, 3, 4.5f, -0.25f}};
    seg[3].time1 = 400;
    seg[3].best1 = 300;
    seg[3].best2 = 900;
    seg[3].sum1 = 1000;
    seg[10].points = {{7, 0, 7, 10, 0}, {7, 0, 8, 10, 0}};
    seg[10].time1 = 500;
    seg[10].time2 = 1100;
    // The last slot of its segment, which shows that the writer scans all 45.
    line_slot& late = lines_segment(5)[44];
    late = seg[10];
    late.points[0] = {9, 0, 9, 10, 0};
    late.failures = 2;
    lines_save("lines_novice");
    EXPECT_EQ(saved(), two_lines);

    lines_clear();
    // Ids are not in the file. They are handed out on loading in file order, so from 0 the three
    // lines get 1, 2 and 3.
    line_id_counter = 0;
    lines_load(0);
    EXPECT_EQ(lines_level, 0);
    EXPECT_EQ(seg[0].points.size(), 2u);
    EXPECT_EQ(seg[0].id, 1);
    EXPECT_EQ(seg[0].sum2, 3000);
    EXPECT_EQ(seg[0].best1, 300);
    EXPECT_EQ(seg[1].id, 2);
    // Loading packs the lines into the first slots, so what was in slot 3 is now in slot 0. Code
    // that remembers a line across a save and load cannot rely on its slot.
    EXPECT_TRUE(seg[3].points.empty());
    EXPECT_EQ(lines_segment(5)[0].id, 3);
    EXPECT_EQ(lines_segment(5)[0].failures, 2);
    lines_save("lines_novice");
    EXPECT_EQ(saved(), two_lines);
}

TEST_F(LinesFile, AFileForAnotherSegmentCountIsIgnored)
{
    std::string text = two_lines;
    // The text still holds eight segments, so the header alone makes the reader refuse it.
    text.replace(0, 6, "ct03 7");
    put(text);
    lines_load(0);
    // The level is set even though no line was taken from the file.
    EXPECT_EQ(lines_level, 0);
    for (const line_slot& s : line_store.slots)
        EXPECT_TRUE(s.points.empty());
    // Skips the four characters of the old tag and puts another in front; the segment count is
    // right this time.
    put(std::string("ct02") + (two_lines + 4));
    lines_load(0);
    for (const line_slot& s : line_store.slots)
        EXPECT_TRUE(s.points.empty());
}

// Writes as many points as it declares, all the same. Records whose count and points disagree are
// spelled out by hand in the tests.
std::string record(int count, const std::string& numbers, const std::string& point = "[1 2 3] 4 5")
{
    std::string s = std::to_string(count) + " " + numbers + "\n";
    for (int k = 0; k < count; k++)
        s += point + "\n";
    return s;
}

TEST_F(LinesFile, ExtraRecordsAreDroppedAndLargeStatisticsRescaled)
{
    // Five records more than the 45 slots hold. They must still be read through, or the count of
    // the next segment would be looked for in the middle of them.
    std::string text = "ct03 8\n50\n";
    for (int k = 0; k < 50; k++)
        text += record(2, "400 1000 200000 300 900 100 400000000 3");
    text += "1\n" + record(2, "400 1000 0 1000000 1000000 0 0 0", "[5 5 5] 1 0");
    put(text);
    lines_load(0);
    std::span<line_slot, lines_per_segment> seg = lines_segment(0);
    for (const line_slot& s : seg) {
        EXPECT_EQ(s.points.size(), 2u);
        EXPECT_EQ(s.tests, 50000);
        // The average 400000000 / 200000 = 2000 is kept and multiplied by the new 50000 tests.
        EXPECT_EQ(s.sum2, 100000000);
        EXPECT_EQ(s.failures, 0);
        // A plain quarter would be 25. Zero results from dividing first: 100 / 200000 is 0 in
        // whole numbers, and 0 x 50000 stays 0.
        EXPECT_EQ(s.sum1, 0);  // 100 / 200000 scaled
    }
    // Dropped records use up no id: the last kept line has 45 and the first of the next segment
    // 46.
    EXPECT_EQ(seg[44].id, 45);
    ASSERT_EQ(lines_segment(1)[0].points.size(), 2u);
    EXPECT_EQ(lines_segment(1)[0].points[0].x, 5);
    EXPECT_EQ(lines_segment(1)[0].id, 46);

    // A count far beyond the records there are ends with the file.
    lines_clear();
    put("ct03 8\n2147483647\n" + record(2, "400 1000 0 1000000 1000000 0 0 0"));
    lines_load(0);
    EXPECT_EQ(seg[0].points.size(), 2u);
    EXPECT_TRUE(seg[1].points.empty());
}

TEST_F(LinesFile, BadRecordsLeaveTheirSlotsEmptyAndTheRestReadable)
{
    const char* good = "400 1000 0 1000000 1000000 0 0 0";
    // In file order: one point with negative failures, a good record, a billion declared points
    // with two present, a coordinate too large for a float, a time2 one above 1000000, and 100001
    // points that are really there.
    std::string text = "ct03 8\n6\n" + record(1, "400 1000 0 1000000 1000000 0 0 -3") +
                       record(2, "400 1000 0 1000000 1000000 0 0 0") +  // good
                       "1000000000 " + good + "\n[1 2 3] 4 5\n[1 2 3] 4 5\n" +
                       record(2, good, "[1 1e999 3] 4 5") +
                       record(2, "400 1000001 0 1000000 1000000 0 0 0") +
                       record(100001, good) + "1\n" + record(2, good, "[6 6 6] 1 0");
    put(text);
    lines_load(0);
    std::span<line_slot, lines_per_segment> seg = lines_segment(0);
    // A refused record leaves a hole at its own position, so the good second record is in slot 1
    // and not moved up to slot 0.
    for (int l : {0, 2, 3, 4, 5})
        EXPECT_TRUE(seg[size_t(l)].points.empty()) << l;
    EXPECT_EQ(seg[1].points.size(), 2u);
    ASSERT_EQ(lines_segment(1)[0].points.size(), 2u);
    EXPECT_EQ(lines_segment(1)[0].points[0].x, 6);
}

// The log's warnings, without their time stamps.
std::vector<std::string> warnings_in(const std::string& log)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
        size_t w = log.find("Warning: ", at);
        // The search can run on into a later line or return npos. Neither is less than end, so a
        // line without a warning adds nothing.
        if (w < end)
            out.push_back(log.substr(w, end - w));
    }
    return out;
}

// Each damage costs its own record only, and the file gets one warning
// that names it.
TEST_F(LinesFile, ADamagedRecordCostsItselfAndTheFileOneWarning)
{
    const char* good = "400 1000 0 1000000 1000000 0 0 0";
    // The x of 8 marks the record after the damage, which shows that the reader found its start
    // again.
    const std::string after = record(2, good, "[8 8 8] 1 0");
    struct damage {
        const char* what;
        std::string text;
    } table[] = {
        {"a nan point", "3 " + std::string(good) + "\n[1 2 3] 4 5\n[1 nan 3] 4 5\n[1 2 3] 4 5\n"},
        {"an inf point", record(2, good, "[1 2 3] inf 5")},
        {"one point", record(1, good)},
        {"a short record", "3 " + std::string(good) + "\n[1 2 3] 4 5\n"},
        {"negative tests", record(2, "400 1000 -5 1000000 1000000 0 0 0")},
    };
    const std::vector<std::string> one_bad = {
        "Warning: lines file 'linetrack/lines_novice' is damaged: 1 bad record left out"};
    test_log log;
    for (const damage& d : table) {
        lines_clear();
        log_test_reset();
        // Without an empty log, warnings from earlier rounds would be counted with this one's.
        std::remove(log.path.c_str());
        // All eight segments are accounted for, three records in the first and none in the other
        // seven, so the damaged record is the one thing to warn about.
        put("ct03 8\n3\n" + record(2, good) + d.text + after + "0\n0\n0\n0\n0\n0\n0\n");
        lines_load(0);
        std::span<line_slot, lines_per_segment> seg = lines_segment(0);
        EXPECT_EQ(seg[0].points.size(), 2u) << d.what;
        EXPECT_TRUE(seg[1].points.empty()) << d.what;
        ASSERT_EQ(seg[2].points.size(), 2u) << d.what;
        EXPECT_EQ(seg[2].points[0].x, 8) << d.what;
        EXPECT_EQ(warnings_in(log.text()), one_bad) << d.what;
    }
    // A file cut inside its last record keeps what came before.
    lines_clear();
    log_test_reset();
    std::remove(log.path.c_str());
    // Seven empty segments put the cut into the very last record, in its second point. That counts
    // as one bad record, with the same warning as above.
    put("ct03 8\n0\n0\n0\n0\n0\n0\n0\n2\n" + record(2, good) + "2 " + good + "\n[1 2 3] 4 5\n[1 2");
    lines_load(0);
    EXPECT_EQ(lines_segment(7)[0].points.size(), 2u);
    EXPECT_TRUE(lines_segment(7)[1].points.empty());
    EXPECT_EQ(warnings_in(log.text()), one_bad);
    // A file that stops reading says where.
    lines_clear();
    log_test_reset();
    std::remove(log.path.c_str());
    // Segments count from zero: 0 has the good record, 1 is empty, and 2 announces two records.
    // The first of these begins with 400 points and a time1 of nan, where reading stops.
    put("ct03 8\n1\n" + record(2, good) + "0\n2 400 nan\n");
    lines_load(0);
    EXPECT_EQ(lines_segment(0)[0].points.size(), 2u);
    EXPECT_EQ(warnings_in(log.text()),
              std::vector<std::string>{
                  "Warning: lines file 'linetrack/lines_novice' does not read past segment 2: 0 bad records left out"});
}

TEST_F(LinesFile, SavingLeavesOutLinesTheReaderWouldRefuse)
{
    lines_segment(0)[0] = line_at(0, 0, 2);
    lines_segment(0)[1] = line_at(1, 0, 2);
    lines_segment(0)[1].points[0].speed = std::numeric_limits<float>::infinity();
    lines_segment(0)[2] = line_at(2, 0, 1);
    lines_segment(0)[3] = line_at(3, 0, 2);
    lines_segment(0)[3].tests = -1;
    lines_save("lines_novice");
    // The count is 1 although four slots have points, so the writer has to count the lines it
    // accepts and not the filled slots.
    EXPECT_EQ(saved(), "ct03 8\n1\n2 400 1000 0 1000000 1000000 0 0 0\n"
                       "[0.000000 0.000000 0.000000] 20.000000 0.000000\n"
                       "[0.000000 0.000000 1.000000] 20.000000 0.000000\n0\n0\n0\n0\n0\n0\n0\n");
}

TEST_F(LinesFile, NothingIsWrittenWithoutLearningOrWithoutAStore)
{
    put("old");
    // There is a line worth saving, so the missing file is due to learn being 0.
    lines_segment(0)[0] = line_at(0, 0);
    learn = 0;
    lines_save("lines_novice");
    EXPECT_EQ(world.installed("linetrack/lines_novice"), "old");
    EXPECT_FALSE(fs::exists(world.user / "linetrack/lines_novice"));

    learn = 1;
    lines_store_free();
    lines_save("lines_novice");
    EXPECT_FALSE(fs::exists(world.user / "linetrack/lines_novice"));
    lines_load(2);
    EXPECT_EQ(lines_level, -1);
    // With the store freed there is nothing to check afterwards; these two calls just have to
    // return.
    lines_clear();
    lines_prune();
}

TEST_F(LinesFile, AFailedWriteKeepsTheOldFile)
{
    lines_segment(0)[0] = line_at(0, 0);
    lines_save("lines_novice");
    std::string first = saved();
    // A second line makes the new contents differ from the first file, otherwise equal bytes would
    // prove nothing.
    lines_segment(0)[1] = line_at(5, 0);
    file_replace_set_fault(1);
    lines_save("lines_novice");
    file_replace_set_fault(0);
    EXPECT_EQ(saved(), first);
}

// The shipped lines of the sample track read whole: with --debug the reader
// logs each segment's record count, and every segment has lines.
TEST_F(LineStore, TheSampleTrackLinesLogOneCountPerSegment)
{
    test_log log;
    lines_store_free();
    // The fixture's 8 segments would make the loader refuse these files. 18 + 18 gives the 36 that
    // the loop below walks.
    lines_store_allocate(18, 18);
    fs::create_directories(world.install / "pinegully");
    track_folder = "pinegully";
    debug_level = 1;
    const char* names[] = {"lines_novice", "lines_amateur", "lines_expert"};
    for (int level = 0; level < 3; level++) {
        fs::copy_file(fs::path(RV_RUN_DIR) / "pinegully" / names[level],
                      world.install / "pinegully" / names[level]);
        log_test_reset();
        std::remove(log.path.c_str());
        lines_clear();
        lines_load(level);
        EXPECT_EQ(lines_level, level);
        std::string text = log.text();
        size_t at = 0;
        for (int k = 0; k < 36; k++) {
            // Searching from the end of the previous match requires the counts to be logged in
            // segment order, and keeps a later segment from matching text already used.
            std::string head = std::to_string(k) + ": ";
            size_t found = text.find(head, at);
            ASSERT_NE(found, std::string::npos) << names[level] << " segment " << k;
            EXPECT_GT(std::atoi(text.c_str() + found + head.size()), 0) << names[level] << " " << k;
            at = found + head.size();
            int stored = 0;
            for (const line_slot& s : lines_segment(k))
                stored += !s.points.empty();
            EXPECT_GT(stored, 0) << names[level] << " " << k;
        }
    }
    debug_level = 0;
}

}  // namespace
