// Series files loaded from the data folders: what a good file gives, and
// every hostile file refused with its reason while a good one beside it
// still loads.
#include "series_fixture.h"

#include <algorithm>

namespace {

// Writes series texts into the user folder, loads them and checks series_list and the console
// lines. One table pairs good texts with the fields they must give, the other pairs bad texts with
// the reason printed. Each file is first loaded alone in an emptied folder, then all of them
// together. Here the event count is appended straight to the head, so a head must end in white
// space: after "20 25" without it, the count 2 would read as 252.
std::string two_events(const std::string& head_rest = "\"Cup\"\n2 Novice\n20 25\n")
{
    return head_rest + "2\n" + series_event_text("A") + series_event_text("B");
}

// numbers_from(20, 39) gives "20 21 ... 58 ", all different, so a long list isn't refused for a
// repeated number. The trailing space keeps the last number apart from the event count.
std::string numbers_from(int first, int count)
{
    std::string s;
    for (int i = 0; i < count; i++)
        s += std::to_string(first + i) + " ";
    return s;
}

struct good_case {
    const char* file;
    std::string text;
    const char* title;
    int skill;
    int opponents;
};

const std::vector<good_case>& good_cases()
{
    // The skill is 0 for Novice, 1 for Amateur and 2 for Expert. Case matters: "novice" in lower
    // case is expected to give 2, not 0. The doubled space in the quoted title must survive, and
    // 39 opponents are the most allowed, since the player takes the last of the 40 slots.
    static const std::vector<good_case> cases = {
        {"quoted.series", two_events("\"Pine  Gully Cup\" 2 Novice 20 25 "), "Pine  Gully Cup", 0, 2},
        {"word.series", two_events("Solo 2 Amateur 20 25 "), "Solo", 1, 2},
        {"expert.series", two_events("X 2 Expert 20 25 "), "X", 2, 2},
        {"lower_expert.series", two_events("X 2 expert 20 25 "), "X", 2, 2},
        {"lower_novice.series", two_events("X 2 novice 20 25 "), "X", 2, 2},
        {"full.series", two_events("Full 39 Novice " + numbers_from(20, 39)), "Full", 0, 39},
        {"none.series", "Empty 0 Novice 0", "Empty", 0, 0},
    };
    return cases;
}

// The reason is only the part after "refused: "; refusal() builds the whole console line around
// it.
struct bad_case {
    const char* file;
    std::string text;
    const char* reason;
};

std::string cut_in_last_round_point()
{
    // The cut leaves the second event 39 of its 40 round points, so the error must name event 2
    // and not event 1.
    std::string t = two_events();
    // The last point of the second event, its "0", and what follows it.
    return t.substr(0, t.rfind(" 0 "));
}

const std::vector<bad_case>& bad_cases()
{
    // The numeric cases sit just outside their limits, as 40 opponents against 39 or 1001 events
    // against 1000. Where the head itself is at fault the events that follow don't matter.
    // series_event_text takes the round points before the moto points, though it writes them the
    // other way round, so 100001 is a moto point. A track given as a path gets the same answer as
    // an unknown name.
    static const std::vector<bad_case> cases = {
        {"n40.series", two_events("X 40 Novice " + numbers_from(20, 40)), "40 opponents, not 0..39"},
        {"nneg.series", two_events("X -1 Novice "), "-1 opponents, not 0..39"},
        {"short_numbers.series", "X 2 Novice 20", "opponent 2 missing"},
        {"eneg.series", "X 2 Novice 20 25 -1", "-1 events, not 0..1000"},
        {"ebig.series", "X 2 Novice 20 25 1001", "1001 events, not 0..1000"},
        {"e3.series", "X 2 Novice 20 25 3 " + series_event_text("A") + series_event_text("B"),
         "event 3 missing"},
        {"number1000.series", two_events("X 2 Novice 20 1000 "), "opponent number 1000 not in 0..999"},
        {"twice.series", two_events("X 2 Novice 20 20 "), "opponent number 20 given twice"},
        {"minutes.series",
         "X 1 Novice 20 1 " + series_event_text("A", {50}, {25}, "-1 1"),
         "event 1: minutes -1 or laps 1 not in 0..1000"},
        {"laps.series",
         "X 1 Novice 20 1 " + series_event_text("A", {50}, {25}, "0 1001"),
         "event 1: minutes 0 or laps 1001 not in 0..1000"},
        {"points.series",
         "X 1 Novice 20 1 " + series_event_text("A", {50}, {25, 100001}),
         "event 1: points 100001 not in 0..100000"},
        {"nosuch.series",
         "X 1 Novice 20 1 " + series_event_text("A", {50}, {25}, "0 1", "nosuch"),
         "event 1: track \"nosuch\" not installed"},
        {"escape.series",
         "X 1 Novice 20 1 " + series_event_text("A", {50}, {25}, "0 1", "../pinegully"),
         "event 1: track \"../pinegully\" not installed"},
        {"cut.series", cut_in_last_round_point(), "event 2: points missing"},
        {"unterminated.series", "\"Cup 2 Novice 20 25 0", "title missing"},
    };
    return cases;
}

std::string refusal(const bad_case& c)
{
    return std::string("Series \"") + c.file + "\" refused: " + c.reason + "\n";
}

// The pointer goes into series_list, so it must not be kept across another load().
const series_record* find(const char* file)
{
    for (const series_record& s : series_list)
        if (s.file == file)
            return &s;
    return nullptr;
}

void expect_good(const good_case& c)
{
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its next case.
    const series_record* s = find(c.file);
    ASSERT_NE(s, nullptr) << c.file;
    EXPECT_STREQ(s->title, c.title) << c.file;
    EXPECT_EQ(s->skill, c.skill) << c.file;
    EXPECT_EQ(s->opponent_count, c.opponents) << c.file;
    EXPECT_EQ(s->standings_path, std::string("@") + c.file + "_standings");
    EXPECT_EQ(s->events_done, 0);
}

TEST_F(SeriesTest, GoodFilesLoadAlone)
{
    for (const good_case& c : good_cases()) {
        // This removes the user folder itself as well; put() creates it again.
        std::filesystem::remove_all(user);
        put(c.file, c.text);
        load();
        ASSERT_EQ(series_list.size(), 1u) << c.file << ": " << testing::PrintToString(console_lines_since_clear());
        expect_good(c);
        EXPECT_TRUE(console_lines_since_clear().empty()) << c.file;
    }
    // The list still holds the last case of the loop, none.series, so that case must stay at the
    // end of good_cases().
    const series_record& none = series_list[0];
    EXPECT_TRUE(none.events.empty());

    std::filesystem::remove_all(user);
    put("e.series", two_events());
    load();
    ASSERT_EQ(series_list.size(), 1u);
    const series_record& s = series_list[0];
    EXPECT_EQ(s.numbers[0], 20);
    EXPECT_EQ(s.numbers[1], 25);
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_STREQ(s.events[1].name, "B");
    // Track 0 is the index of "pinegully" in program.tracks, which the fixture fills with it
    // first.
    EXPECT_EQ(s.events[1].track, 0);
    EXPECT_EQ(s.events[1].laps, 1);
    EXPECT_EQ(s.events[1].moto_points[1], 22);
    EXPECT_EQ(s.events[1].round_points[2], 30);
    // The text gives three round points; series_points pads the rest with zeros up to the last
    // slot, 39.
    EXPECT_EQ(s.events[1].round_points[39], 0);
}

TEST_F(SeriesTest, BadFilesAreRefusedWithTheirReason)
{
    for (const bad_case& c : bad_cases()) {
        std::filesystem::remove_all(user);
        put(c.file, c.text);
        load();
        EXPECT_TRUE(series_list.empty()) << c.file;
        // Comparing the whole list also proves that a refused file prints one line and no second
        // complaint.
        EXPECT_EQ(console_lines_since_clear(), std::vector<std::string>{refusal(c)}) << c.file;
    }
}

TEST_F(SeriesTest, AllTogetherOnlyTheGoodOnesLoad)
{
    // Both tables go into one folder, so a file name used twice would overwrite the earlier text
    // and upset the counts below.
    for (const bad_case& c : bad_cases())
        put(c.file, c.text);
    for (const good_case& c : good_cases())
        put(c.file, c.text);
    load();
    EXPECT_EQ(series_list.size(), good_cases().size());
    for (const good_case& c : good_cases())
        expect_good(c);
    std::vector<std::string> lines = console_lines_since_clear();
    EXPECT_EQ(lines.size(), bad_cases().size());
    // The lines are searched for and not compared in sequence, so the test doesn't depend on the
    // order in which files are loaded.
    for (const bad_case& c : bad_cases())
        EXPECT_NE(std::find(lines.begin(), lines.end(), refusal(c)), lines.end()) << c.file;
}

}  // namespace
