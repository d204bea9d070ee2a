// The race pages in the running game: what each start hands to the race
// set-up, the New Race rows and gate grid, and paging through the list
// chooser and the demo list.
#include "harness.h"

#include "foundation/core/console.h"
#include "game/options.h"
#include "game/menu/menu.h"
#include "game/menu/pages.h"
#include "game/menu/paged_list.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/input/input.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// One start as the menu asked for it, held by value: the gate array and the demo name are copied
// while the hook runs, so a test can compare them after the menu has moved on.
struct recorded_start {
    std::optional<std::vector<int>> lineup; // none for a time trial
    int play_demo, record, time_limit, laps, skill;
    std::string demo; // the demo to play while the set-up ran
};
std::vector<recorded_start> starts;

// Stands in for the race set-up through menu_set_race_reset. It notes the request and sets up no
// race, so the tests check what the menu asks for and not what a race makes of it.
void record_start(const menu_race_start& s)
{
    // The demo argument has to be read here, during the call: the menu has put it back to null by
    // the time the start is over. Null becomes an empty string, since a std::string can't be built
    // from a null pointer.
    recorded_start r{{}, s.play_demo, s.record, s.time_limit, s.laps, s.skill,
                     options.demo_argument ? options.demo_argument : ""};
    // A null lineup leaves the optional empty, which keeps a time trial apart from a grid of empty
    // gates.
    if (s.lineup)
        r.lineup = std::vector<int>(s.lineup, s.lineup + gate_count);
    starts.push_back(r);
}

// Gates not named stay 0, so lineup_of({}) is a full-length grid with nobody in it.
std::vector<int> lineup_of(std::initializer_list<std::pair<int, int>> slots)
{
    std::vector<int> l(gate_count, 0);
    for (auto [slot, value] : slots)
        l[size_t(slot)] = value;
    return l;
}

// Gate values are the indices of the gate choice: 0 empty, 1 the human, 2 a robot. The human
// starts at gate 19 among five robots.
const std::vector<int> default_lineup =
    lineup_of({{17, 2}, {18, 2}, {19, 1}, {20, 2}, {21, 2}, {22, 2}});

class race_pages : public menu_harness {
public:
    void TearDown() override
    {
        // Taken out before the harness shuts down, so that the recorder doesn't stay installed
        // past its test.
        menu_set_race_reset(nullptr);
        menu_harness::TearDown();
    }
    void start_recording(std::vector<std::string> args = {},
                         const std::vector<std::string>& files = {})
    {
        start(640, 480, std::move(args), files);
        // The list is shared by the tests of this file; without this, entries of an earlier test
        // would upset the checks on its size.
        starts.clear();
        menu_set_race_reset(record_start);
    }
    // The main menu as a player opens it, drawn once.
    void main_menu()
    {
        // From an open page the first "esc" closes the menu, and it takes a turn before the second
        // one can open it afresh. With the menu closed, one press is enough.
        if (menu_mode != menu_page::none) {
            key("esc", 27);
            turn();
        }
        key("esc", 27);
        turn(2);
    }
    void downs(int n)
    {
        // Runs no turn of its own: callers follow with turn() or enter() before they look at the
        // selection.
        for (int i = 0; i < n; ++i)
            key("down");
    }
    void enter()
    {
        key("enter", 13);
        turn(2);
    }
    // From the main menu: its row k, then drawn.
    void open_row(int k)
    {
        // Going through the main menu makes this work from whatever page is open, and puts the
        // selection on row 0, so k presses land on row k.
        main_menu();
        downs(k);
        enter();
    }
    int demo_index(const std::string& path)
    {
        for (size_t i = 0; i < program.demos.size(); ++i)
            if (program.demos[i].path == path)
                return int(i);
        // A fatal assertion needs a function returning void, so this one records the failure and
        // goes on with index 0.
        ADD_FAILURE() << "no demo " << path;
        return 0;
    }
    // Plays a demo of the first page from a fresh Playback page.
    void play(const std::string& path)
    {
        open_row(1);
        // Three rows stand above the demos, so the demo with index 1 is on row 4. This holds for
        // indices below 20 while the list is on its first page, a place the Playback page keeps
        // between visits.
        downs(3 + demo_index(path));
        enter();
    }
};

// Leaves the demo name out; tests that care about it compare it themselves.
void expect_start(const recorded_start& got, const std::optional<std::vector<int>>& lineup,
                  int play_demo, int record, int time_limit, int laps, int skill)
{
    EXPECT_EQ(got.lineup, lineup);
    EXPECT_EQ(got.play_demo, play_demo);
    EXPECT_EQ(got.record, record);
    EXPECT_EQ(got.time_limit, time_limit);
    EXPECT_EQ(got.laps, laps);
    EXPECT_EQ(got.skill, skill);
}

TEST_F(race_pages, StartsHandTheSettingsToTheRaceSetUp)
{
    start_recording({}, {"demos/default.rvdemo", "demos/x.rvdemo"});

    open_row(0); // New Race
    key("down");
    enter();
    ASSERT_EQ(starts.size(), 1u);
    expect_start(starts[0], default_lineup, 0, 0, 0, 5, 0);
    EXPECT_EQ(menu_mode, menu_page::none);

    // The limit is handed over in race steps, 128 to the second: 1 minute gives 60 * 128 = 7680.
    settings.minutes.value = 1;
    settings.record.current = 1;
    settings.skill.current = 2;
    open_row(0);
    key("down");
    enter();
    ASSERT_EQ(starts.size(), 2u);
    expect_start(starts[1], default_lineup, 0, 1, 7680, 5, 2);

    open_row(3); // Time Trial
    key("down");
    enter();
    ASSERT_EQ(starts.size(), 3u);
    // Of the changed settings just the skill reaches a time trial: the minute limit and "Record"
    // are still set, yet both arrive as 0, and the laps are a fixed 1000.
    expect_start(starts[2], std::nullopt, 0, 0, 0, 1000, 2);

    play("demos/x.rvdemo"); // Playback Only
    ASSERT_EQ(starts.size(), 4u);
    // Watching alone fills no gate and records nothing, although "Record" is still on.
    expect_start(starts[3], lineup_of({}), 1, 0, 0, 10, 2);
    EXPECT_EQ(starts[3].demo, "@demos/x.rvdemo");
    EXPECT_EQ(options.demo_argument, nullptr);

    settings.playback_mode.current = 1; // Race Against
    console_clear();
    play("demos/x.rvdemo");
    ASSERT_EQ(starts.size(), 5u);
    // Racing against the demo adds the human at the gate set for him, 19, and lets the "Record"
    // setting through again.
    expect_start(starts[4], lineup_of({{19, 1}}), 1, 1, 0, 10, 2);
    EXPECT_TRUE(console_lines_since_clear().empty());

    // This is the file that recordings are written to, so recording over it while it plays is
    // refused: record drops to 0 and the console says why.
    play("demos/default.rvdemo");
    ASSERT_EQ(starts.size(), 6u);
    expect_start(starts[5], lineup_of({{19, 1}}), 1, 0, 0, 10, 2);
    EXPECT_EQ(starts[5].demo, "@demos/default.rvdemo");
    EXPECT_EQ(console_lines_since_clear(),
              std::vector<std::string>{
                  "Can't record and play from same file - recording disabled\n"});

    // With gate 19 turned into a robot no gate is left for the human, and the start falls back to
    // gate 0.
    settings.slot[19].current = 2; // no gate "Human"
    play("demos/x.rvdemo");
    ASSERT_EQ(starts.size(), 7u);
    expect_start(starts[6], lineup_of({{0, 1}}), 1, 1, 0, 10, 2);
}

TEST_F(race_pages, NewRaceRowsAndGateGrid)
{
    start_recording();
    open_row(0);
    downs(6);
    key("right");
    turn();
    EXPECT_EQ(settings.laps.value, 6);
    // 60 steps from 6 would give 66; the value stops at its upper bound of 50.
    for (int i = 0; i < 60; ++i)
        key("right");
    turn(2);
    EXPECT_EQ(settings.laps.value, 50);

    const menu_rect& g1 = settings.slot[0].rect;
    const menu_rect& g40 = settings.slot[39].rect;
    EXPECT_EQ((std::vector<int>{g1.x0, g1.y0, g1.x1, g1.y1}), (std::vector<int>{53, 142, 266, 154}));
    EXPECT_EQ((std::vector<int>{g40.x0, g40.y0, g40.x1, g40.y1}),
              (std::vector<int>{373, 441, 586, 452}));
    ASSERT_EQ(settings.slot[0].current, 0);
    // Inside the first gate's rect, x 53 to 266 and y 142 to 154. One click both selects the row
    // and steps its choice; the gates follow the laps row, 6, so the first is row 7.
    click(150, 148);
    turn();
    EXPECT_EQ(menu_selection, 7);
    EXPECT_EQ(settings.slot[0].current, 1); // "Human"
}

void check_rotation(race_pages* t)
{
    t->open_row(0);
    t->key("down");
    t->enter();
    ASSERT_EQ(starts.size(), 1u);
    // The first start still gets the unturned grid: the rotation comes after the hand-over.
    EXPECT_EQ(starts[0].lineup, default_lineup);
    std::vector<int> rotated = lineup_of({{18, 2}, {19, 2}, {20, 1}, {21, 2}, {22, 2}, {23, 2}});
    std::vector<int> gates;
    for (const menu_choice& g : settings.slot)
        gates.push_back(g.current);
    // The turn is written back to the settings themselves, each gate moving up by one (the human
    // from 19 to 20), which is why the next start receives it.
    EXPECT_EQ(gates, rotated);
    t->open_row(0);
    t->key("down");
    t->enter();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].lineup, rotated);
}

TEST_F(race_pages, RotateLineupTurnsTheGatesAfterTheStart)
{
    start_recording({"--rotate-lineup", "1"});
    check_rotation(this);
}

TEST_F(race_pages, RotateLineupCountsModuloTheGates)
{
    // With 40 gates, -39 is the same turn as -39 + 40 = 1, so the checks for a turn by 1 apply
    // unchanged.
    start_recording({"--rotate-lineup", "-39"});
    check_rotation(this);
}

// Choice fixtures of n options "o0", "o1", ...
// They outlive the test: the track choice keeps pointing at them.
struct option_list {
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    explicit option_list(int n)
    {
        // All texts must be in place before any pointer is taken: a growing vector moves its
        // strings, and c_str() of a moved short string would no longer be valid. For the same
        // reason a copy of this struct would point into the original.
        for (int i = 0; i < n; ++i)
            texts.push_back("o" + std::to_string(i));
        for (const std::string& t : texts)
            pointers.push_back(t.c_str());
    }
};

// Makes the list the tracks and opens the chooser from New Race's
// "Track" row, with option 3 current.
void open_chooser(race_pages* t, option_list* list)
{
    settings_set_options(&settings.track, list->pointers);
    // Set before the chooser opens, so that a cancelled choice can be told from a made one.
    settings.track.current = 3;
    t->open_row(0);
    t->downs(2);
    t->enter();
    ASSERT_EQ(menu_mode, menu_page::list);
    ASSERT_EQ(menu_chooser_source(), &settings.track);
}

// Labels of the chooser's entry rows as drawn: empty rows have no rect.
std::vector<std::string> chooser_shown()
{
    menu_hover_list rows = menu_list_page_hover();
    std::vector<std::string> shown;
    const menu_choice* source = menu_chooser_source();
    for (int i = 0; i < menu_list_page_size; ++i) {
        // Rows 0 and 1 are "Cancel" and "Prev Page"; the 20 entries take rows 2 to 21 and "Next
        // Page" is row 22.
        const menu_rect& r = *rows[size_t(2 + i)];
        // Skipping rows without a rect also keeps the index below in range: on page 1 of 25
        // options, i = 5 would ask for option 25.
        if (r.x0 == -1 && r.y0 == -1 && r.x1 == -1 && r.y1 == -1)
            continue;
        shown.push_back(source->options[menu_chooser_page() * menu_list_page_size + i]);
    }
    return shown;
}

// Both ends are included.
std::vector<std::string> options_range(int first, int last)
{
    std::vector<std::string> v;
    for (int i = first; i <= last; ++i)
        v.push_back("o" + std::to_string(i));
    return v;
}

TEST_F(race_pages, ChooserPages)
{
    start_recording();
    static option_list short_list(25);
    open_chooser(this, &short_list);
    EXPECT_EQ(chooser_shown(), options_range(0, 19));
    downs(22); // "Next Page"
    enter();
    EXPECT_EQ(menu_chooser_page(), 1);
    EXPECT_EQ(chooser_shown(), options_range(20, 24));
    for (int i = 5; i < 20; ++i) {
        const menu_rect& r = *menu_list_page_hover()[size_t(2 + i)];
        EXPECT_EQ(r.x0, -1);
        EXPECT_EQ(r.y1, -1);
    }
    // "up" from "Next Page" passes the empty rows to the 5th entry; "down"
    // from there passes them to "Next Page".
    key("up");
    turn();
    // The 5th entry has i = 4, hence row 2 + 4 = 6.
    ASSERT_EQ(menu_selection, 6);
    key("down");
    turn();
    EXPECT_EQ(menu_selection, 22);
    // Page 1 is the last of 25 options, so "Next Page" stays there.
    enter();
    EXPECT_EQ(menu_chooser_page(), 1);

    static option_list long_list(100);
    open_chooser(this, &long_list);
    downs(22);
    turn();
    // 100 options make pages 0 to 4, and the selection stays on "Next Page" between presses.
    for (int i = 0; i < 4; ++i)
        enter();
    EXPECT_EQ(chooser_shown(), options_range(80, 99));
    enter();
    EXPECT_EQ(menu_chooser_page(), 4);
    key("up");
    // 21 presses in all take row 22 to row 1; on a full page there are no empty rows to pass.
    for (int i = 0; i < 20; ++i)
        key("up");
    turn(); // "Prev Page"
    ASSERT_EQ(menu_selection, 1);
    // One press more than the four pages there are to go back, to see that page 0 holds.
    for (int i = 0; i < 5; ++i)
        enter();
    EXPECT_EQ(chooser_shown(), options_range(0, 19));
    // Page 3, its 8th entry.
    downs(21);
    turn();
    for (int i = 0; i < 3; ++i)
        enter();
    ASSERT_EQ(menu_chooser_page(), 3);
    // 13 steps up from row 22 give row 9, entry 9 - 2 = 7 of a page that begins at option 60:
    // option 67.
    for (int i = 0; i < 20 - 7; ++i)
        key("up");
    enter();
    EXPECT_EQ(settings.track.current, 67);
    EXPECT_EQ(menu_mode, menu_page::new_race);
    EXPECT_EQ(menu_selection, 0);
}

TEST_F(race_pages, ChooserCancelEscAndReopening)
{
    start_recording();
    static option_list list(100);
    open_chooser(this, &list);
    downs(22);
    enter(); // page 1
    for (int i = 0; i < 22; ++i)
        key("up");
    enter(); // "Cancel"
    EXPECT_EQ(settings.track.current, 3);
    EXPECT_EQ(menu_mode, menu_page::new_race);
    EXPECT_EQ(menu_selection, 0);

    open_chooser(this, &list);
    downs(22);
    enter();
    ASSERT_EQ(menu_chooser_page(), 1);
    // Unlike "Cancel", "esc" closes the whole menu and doesn't return to New Race; the track is
    // left alone in both cases.
    key("esc", 27);
    turn();
    EXPECT_EQ(menu_mode, menu_page::none);
    EXPECT_EQ(settings.track.current, 3);
    open_chooser(this, &list);
    // The chooser was left on page 1 and doesn't remember it.
    EXPECT_EQ(menu_chooser_page(), 0);
}

TEST_F(race_pages, TrackRowStepsAndWraps)
{
    start_recording();
    static const char* const names[] = {"Alpha", "Beta", "Gamma"};
    settings_set_options(&settings.track, names);
    pointer_to(620, 20); // over no row
    open_row(0);
    downs(2);
    turn();
    // The last of the three names, so a step right has to wrap to 0 and a step left from there
    // back to 2.
    settings.track.current = 2;
    key("right");
    turn();
    EXPECT_EQ(settings.track.current, 0);
    key("left");
    turn();
    EXPECT_EQ(settings.track.current, 2);
    // A click anywhere on the row's line opens the chooser over the tracks.
    post(key_mouse_left, 1);
    post(key_mouse_left, 0);
    turn(2);
    EXPECT_EQ(menu_mode, menu_page::list);
    EXPECT_EQ(menu_chooser_source(), &settings.track);
}

std::vector<std::string> hundred_demos()
{
    std::vector<std::string> files;
    for (int i = 0; i < 100; ++i) {
        char name[32];
        // Zero-padded, so that sorting by name agrees with the numbers and "d080" is at index 80.
        snprintf(name, sizeof name, "demos/d%03d.rvdemo", i);
        files.push_back(name);
    }
    return files;
}

TEST_F(race_pages, PlaybackPagesKeepTheirPlace)
{
    start_recording({}, hundred_demos());
    ASSERT_EQ(program.demos.size(), 100u);
    open_row(1);
    // Three rows and 20 demo rows come before "Next Page", row 23.
    downs(23);
    turn();
    for (int i = 0; i < 4; ++i)
        enter();
    EXPECT_EQ(menu_playback_page(), 4); // "d080" to "d099"
    EXPECT_EQ(program.demos[80].name, "d080");
    EXPECT_EQ(program.demos[99].name, "d099");
    key("esc", 27);
    turn();
    open_row(1);
    // The page outlives closing the menu, but the selection starts at the top again, so three
    // presses reach the first entry: 4 * 20 + 0 = 80.
    EXPECT_EQ(menu_playback_page(), 4);
    // Its first entry plays the 81st demo of the list.
    downs(3);
    enter();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].demo, "@" + program.demos[80].path);
}

TEST_F(race_pages, PlaybackWithoutDemos)
{
    start_recording();
    ASSERT_TRUE(program.demos.empty());
    open_row(1);
    downs(2);
    turn();
    ASSERT_EQ(menu_selection, 2);
    key("down");
    turn();
    // Rows 3 to 22 have no demo and are passed over in both directions.
    EXPECT_EQ(menu_selection, 23);
    key("up");
    turn();
    EXPECT_EQ(menu_selection, 2);
}

TEST_F(race_pages, HostileDemoNamesStayOnTheirRows)
{
    std::string high;
    for (int c = 0x80; c <= 0xff; ++c)
        high += char(c);
    // In turn: printf conversions, the bytes 0x80 to 0xff, no name before the extension, a name
    // that with ".rvdemo" makes 255 bytes, the usual Linux limit for a file name, and a line
    // break.
    std::vector<std::string> names = {"%s%n%x", high, "", std::string(248, 'n'), "line\nfeed"};
    std::vector<std::string> files;
    for (const std::string& n : names)
        files.push_back("demos/" + n + ".rvdemo");
    start_recording({}, files);
    EXPECT_EQ(program.demos.size(), 4u); // the index refuses the line feed
    open_row(1);
    turn(2);
    // Nothing spills into the empty row under the last entry: it shows the
    // backdrop alone (left of the title picture).
    {
        const menu_rect& last = *menu_playback_hover()[3 + program.demos.size() - 1];
        shown_frame f = read_frame();
        int spilled = 0;
        for (int y = last.y1 + 3; y < last.y1 + 17; ++y)
            for (int x = 5; x < 190; ++x)
                spilled += std::abs(f.at(x, y)[0] - 26) > 3;
        EXPECT_EQ(spilled, 0);
    }
    for (size_t i = 0; i < program.demos.size(); ++i) {
        SCOPED_TRACE(i);
        // Fetched again on each pass, since play() leaves the page and opens it anew.
        menu_hover_list rows = menu_playback_hover();
        const menu_rect& r = *rows[3 + i];
        const menu_rect& below = *rows[4 + i];
        // The last demo has an empty row below it, marked by -1, and nothing to compare with.
        if (below.y0 != -1) {
            EXPECT_LT(r.y1, below.y1);
            EXPECT_EQ(r.y1 - r.y0, below.y1 - below.y0);
        }
        play(program.demos[i].path);
        // Checked inside the loop, so a name that keeps its race from starting is caught at its
        // own index.
        ASSERT_EQ(starts.size(), i + 1);
        EXPECT_EQ(starts[i].demo, "@" + program.demos[i].path);
    }
    open_row(1);
    downs(23);
    enter(); // "Next Page" on the only page
    EXPECT_EQ(menu_playback_page(), 0);
}

}  // namespace
