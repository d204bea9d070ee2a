// The Points Series pages in the running game: paging through the list,
// starting events from the standings page, resetting the points, and the
// standings table as drawn.
#include "harness.h"

#include "foundation/gl/view.h"
#include "game/menu/layout.h"
#include "game/menu/menu.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"
#include "game/series/series_table.h"
#include "game/shell.h"
#include "support/test_support.h"

#include "bike/pending/bike.h"
#include "bike/physics/bike.h"
#include "bike/physics/bike_setup.h"
#include "game/race/race_order.h"
#include "game/race/race_state.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<int>> starts;

void record_start(const menu_race_start& s)
{
    starts.emplace_back(s.lineup, s.lineup + 40);
    starts.back().push_back(s.time_limit);
    starts.back().push_back(s.laps);
    starts.back().push_back(s.skill);
}

class series_pages : public menu_harness {
public:
    void TearDown() override
    {
        menu_set_race_reset(nullptr);
        menu_harness::TearDown();
    }
    void put(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(scratch.path + "/Rutvale");
        std::ofstream(scratch.path + "/Rutvale/" + name, std::ios::binary) << text;
    }
    std::string user_file(const std::string& name)
    {
        return read_text(scratch.path + "/Rutvale/" + name);
    }
    void begin()
    {
        start(640, 480);
        starts.clear();
        menu_set_race_reset(record_start);
    }
    void enter()
    {
        key("enter", 13);
        turn(2);
    }
    void downs(int n)
    {
        for (int i = 0; i < n; ++i)
            key("down");
        turn();
    }
    // The series list from wherever the game is.
    void open_list()
    {
        if (menu_mode != menu_page::none) {
            key("esc", 27);
            turn();
        }
        key("esc", 27);
        turn(2);
        downs(2);
        enter();
        ASSERT_EQ(menu_mode, menu_page::series_list);
    }
    // The standings page of list entry i of the first page.
    void open_series(int i)
    {
        open_list();
        downs(1 + i);
        enter();
        ASSERT_EQ(menu_mode, menu_page::series);
    }
    int index_of(const char* file)
    {
        for (size_t i = 0; i < series_list.size(); ++i)
            if (series_list[i].file == file)
                return int(i);
        ADD_FAILURE() << "no series " << file;
        return 0;
    }
    // After both events: the final standings' totals from both motos' places,
    // and a shut-down that leaves the standings file as it was.
    void expect_final_standings_kept_at_shutdown(const std::vector<std::vector<int>>& rows);
};

std::vector<int> rect_of(const menu_rect& r)
{
    return {r.x0, r.y0, r.x1, r.y1};
}

TEST_F(series_pages, ListPagesHideTheRowsThatLeadNowhere)
{
    // With the sample series, 25 in all.
    for (int i = 0; i < 24; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "s%02d.series", i);
        put(name, "S" + std::to_string(i) + " 0 Novice 0");
    }
    begin();
    ASSERT_EQ(series_list.size(), 25u);
    open_list();
    menu_hover_list rows = menu_series_list_hover();
    ASSERT_EQ(rows.size(), 23u);
    EXPECT_EQ(rect_of(*rows[1]), (std::vector<int>{-1, -1, -1, -1}));  // "Prev Page"
    EXPECT_NE(rect_of(*rows[22]), (std::vector<int>{-1, -1, -1, -1}));
    // Down from the back row skips the hidden "Prev Page".
    downs(1);
    EXPECT_EQ(menu_selection, 2);
    downs(20);
    EXPECT_EQ(menu_selection, 22);
    enter();
    EXPECT_EQ(menu_series_list_page(), 1);
    rows = menu_series_list_hover();
    int shown = 0;
    for (int i = 2; i < 22; ++i)
        shown += rect_of(*rows[size_t(i)]) != std::vector<int>{-1, -1, -1, -1};
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(rect_of(*rows[22]), (std::vector<int>{-1, -1, -1, -1}));  // no "Next Page"
    EXPECT_NE(rect_of(*rows[1]), (std::vector<int>{-1, -1, -1, -1}));
    // The last page turns back up past the empty rows and "Next Page".
    downs(1);
    EXPECT_EQ(menu_selection, 6);
    // The last entry opens its standings.
    enter();
    EXPECT_EQ(menu_mode, menu_page::series);
    key("enter", 13);  // "Back to Points Series List"
    turn(2);
    EXPECT_EQ(menu_mode, menu_page::series_list);
    EXPECT_EQ(menu_series_list_page(), 1);
}

TEST_F(series_pages, AnEmptyListShowsNeitherPageRow)
{
    begin();
    series_list.clear();
    open_list();
    menu_hover_list rows = menu_series_list_hover();
    EXPECT_EQ(rect_of(*rows[1]), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(rect_of(*rows[22]), (std::vector<int>{-1, -1, -1, -1}));
    downs(1);
    EXPECT_EQ(menu_selection, 0);
}

TEST_F(series_pages, EnterNextEventStartsOneRaceAndResetKeepsTheFile)
{
    const std::string two_done = "1 2 3 4 5 6 7 8 9 10 \n2 1 3 4 5 6 7 8 9 10 \n";
    put("pinegully.series_standings", two_done);
    begin();
    int p = index_of("pinegully.series");
    ASSERT_EQ(series_list[size_t(p)].events_done, 2);
    open_series(p);
    downs(1);
    enter();  // "Enter Next Event"
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(menu_mode, menu_page::none);
    EXPECT_EQ(series_running_event.series, p);
    EXPECT_EQ(series_running_event.event, 2);
    // Worst first on every second gate from 6: the player was last.
    std::vector<int> got = starts[0];
    EXPECT_EQ(got[6], 1);
    EXPECT_EQ(got[8], 1000 + 80);
    EXPECT_EQ(got[22], 1000 + 20);
    EXPECT_EQ(got[24], 1000 + 25);
    EXPECT_EQ((std::vector<int>(got.begin() + 40, got.end())), (std::vector<int>{0, 3, 0}));

    open_series(p);
    downs(1);
    enter();
    EXPECT_EQ(starts.size(), 1u);  // it runs already
    EXPECT_EQ(menu_mode, menu_page::series);

    downs(1);
    enter();  // "Practice Next Event"
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(series_running_event.series, p);

    open_series(p);
    downs(3);
    enter();  // "Reset Points"
    EXPECT_EQ(series_list[size_t(p)].events_done, 0);
    EXPECT_EQ(user_file("pinegully.series_standings"), two_done);
}

// The table drawn for the sample series with two events done: ten lines,
// a white strip on every second one, the player's number in its colour.
TEST_F(series_pages, StandingsTableAsDrawn)
{
    put("pinegully.series_standings", "1 2 3 4 5 6 7 8 9 10 \n2 1 3 4 5 6 7 8 9 10 \n");
    begin();
    int p = index_of("pinegully.series");
    open_series(p);
    turn(2);
    shown_frame f = read_frame();
    ASSERT_GT(f.width, 0);
    menu_layout l = menu_layout_compute(view_half_width, view_half_height, program.viewport_width,
                                        program.viewport_height, 32, 0, -(ui_border + 1));
    // Page units to pixels; the table sits in units two thirds as big.
    float table_top = -2 - 3 * ui_row_spacing - 2 - 2.0f / 3;
    auto pixel = [&](float x, float line_y) {
        float px = (l.origin[0] + 2.333334f + x * 2.0f / 3) * l.pixels_per_unit[0];
        float py = (l.origin[1] + table_top + line_y * 2.0f / 3) * l.pixels_per_unit[1];
        return f.at(int(px), int(py));
    };
    // Table line k fills y -(k + 1)..-k of the small units below the header.
    auto strip = [&](int k) {
        std::array<int, 3> in = pixel(56.5f, -float(k) - 0.5f);
        std::array<int, 3> out = pixel(57.6f, -float(k) - 0.5f);
        int lift = 0;
        for (int c = 0; c < 3; ++c)
            lift += in[size_t(c)] - out[size_t(c)];
        return lift / 3;
    };
    for (int k = 0; k <= 10; ++k) {
        int lift = strip(k);
        if (k < 10 && k % 2 == 1)
            EXPECT_GT(lift, 25) << "line " << k;
        else
            EXPECT_LT(std::abs(lift), 12) << "line " << k;
    }
    // The player's row, and the bluest pixel of its number cell.
    std::vector<series_standing> rows = series_block_standings(series_list[size_t(p)], 0);
    int line = 0;
    while (rows[size_t(line)].rider != series_list[size_t(p)].opponent_count)
        ++line;
    auto bluest = [&](int k) {
        std::array<int, 3> best{0, 0, 0};
        for (float x = 0.2f; x < 3; x += 0.05f)
            for (float y = 0.1f; y < 1; y += 0.05f) {
                std::array<int, 3> c = pixel(x, -float(k) - y);
                if (c[2] - c[0] > best[2] - best[0] || (c[2] - c[0] == best[2] - best[0] && c[2] > best[2]))
                    best = c;
            }
        return best;
    };
    std::array<int, 3> b = bluest(line);
    EXPECT_GT(b[2], 225);
    EXPECT_GT(b[2] - b[0], 35);
    EXPECT_LT(std::abs(b[0] - b[1]), 12);
    std::array<int, 3> other = bluest(line == 0 ? 1 : 0);
    EXPECT_LT(other[2] - other[0], 20);
}

}  // namespace

namespace {

// The series riders in slot order: "P" for the player, else the number.
std::string grid_at(std::initializer_list<int> slots)
{
    std::string s;
    for (int slot : slots) {
        if (!bikes[slot])
            s += "none ";
        else if (race.slot_kind[slot] == slot_local_player)
            s += "P ";
        else
            s += std::string(bike_get_number(bikes[slot])) + " ";
    }
    return s;
}

std::vector<std::vector<int>> rows_of(const std::string& text)
{
    std::vector<std::vector<int>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream values(line);
        rows.emplace_back();
        for (int v; values >> v;)
            rows.back().push_back(v);
    }
    return rows;
}

// Two one-lap motos on pinegully against riders 20 and 25, the second
// closing the round.
std::string e2e_series_text()
{
    std::string zeros;  // the other 37 points
    for (int i = 0; i < 37; ++i)
        zeros += " 0";
    const std::string moto = "25 22 20" + zeros + "\n";
    return "E2E\n2 Novice\n20 25\n2\n"
           "\"Moto 1\" pinegully 0 1\n" + moto + "0 0 0" + zeros + "\n"
           "\"Moto 2\" pinegully 0 1\n" + moto + "50 40 30" + zeros + "\n";
}

bool places_one_to_three(std::vector<int> row)
{
    std::sort(row.begin(), row.end());
    return row == std::vector<int>{1, 2, 3};
}

// Event 2's grid from event 1's places, worst first.
std::string worst_first(const std::vector<int>& places)
{
    std::string want;
    for (int place = 3; place >= 1; --place)
        for (int r = 0; r < 3; ++r)
            if (places[size_t(r)] == place)
                want += r == 2 ? "P " : r == 0 ? "20 " : "25 ";
    return want;
}

// The round's totals from both motos' places, ties to the better second moto.
std::array<int, 3> round_totals(const std::vector<std::vector<int>>& rows)
{
    const int moto_points[] = {25, 22, 20}, round_points[] = {50, 40, 30};
    std::array<int, 3> total{}, rank{}, points{};
    for (int r = 0; r < 3; ++r)
        total[size_t(r)] = moto_points[rows[0][size_t(r)] - 1] + moto_points[rows[1][size_t(r)] - 1];
    for (int r = 0; r < 3; ++r)
        for (int o = 0; o < 3; ++o)
            rank[size_t(r)] += total[size_t(o)] > total[size_t(r)] ||
                               (total[size_t(o)] == total[size_t(r)] && rows[1][size_t(o)] < rows[1][size_t(r)]);
    for (int r = 0; r < 3; ++r)
        points[size_t(r)] = round_points[rank[size_t(r)]];
    return points;
}

void series_pages::expect_final_standings_kept_at_shutdown(const std::vector<std::vector<int>>& rows)
{
    const std::array<int, 3> points = round_totals(rows);
    open_series(0);
    turn();
    const series_record& s = series_list[0];
    EXPECT_EQ(s.events_done, 2);
    EXPECT_EQ(series_next_event_text(s), "E2E Final Standings");
    for (const series_standing& row : series_block_standings(s, 0))
        EXPECT_EQ(row.total, points[size_t(row.rider)]) << row.rider;

    std::string kept = user_file("e2e.series_standings");
    shell_shutdown();
    running = false;
    EXPECT_EQ(user_file("e2e.series_standings"), kept);
}

// Through the real race set-up: event 1 entered and left early (the
// practice start records it), event 2 entered on the grid its result
// gives and recorded by the race finish.
TEST_F(series_pages, EventsRecordedThroughTheRaceSetUp)
{
    put("e2e.series", e2e_series_text());
    start(640, 480);
    ASSERT_EQ(index_of("e2e.series"), 0);
    ASSERT_EQ(series_list[0].events.size(), 2u);

    open_series(0);
    downs(1);
    enter();  // "Enter Next Event"
    EXPECT_EQ(series_running_event.series, 0);
    EXPECT_EQ(grid_at({0, 1, 2, 3}), "20 25 P none ");
    turn(20);
    open_series(0);
    downs(2);
    enter();  // "Practice Next Event": the running event is recorded first
    std::vector<std::vector<int>> rows = rows_of(user_file("e2e.series_standings"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(places_one_to_three(rows[0]));
    EXPECT_EQ(series_running_event.series, -1);

    open_series(0);
    downs(1);
    enter();  // event 2, worst first on gates 6, 8, 10
    EXPECT_EQ(grid_at({6, 8, 10}), worst_first(rows[0]));
    EXPECT_EQ(grid_at({0, 1, 2}), "none none none ");
    turn(20);
    // Everyone over the line: the finish settles the results and records them.
    for (bike* b : bikes)
        if (b)
            b->finished = 1;
    race_check_finish();
    EXPECT_EQ(race.race_over, 1);
    EXPECT_EQ(series_running_event.series, -1);
    rows = rows_of(user_file("e2e.series_standings"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(places_one_to_three(rows[1]));

    expect_final_standings_kept_at_shutdown(rows);
}

}  // namespace

#include "bike/robots/autopilot.h"
#include "game/race/race_step_calls.h"

namespace {

// The robot controller rides the player's bike before its own step; the
// slot stays the player's.
void controller_rides_player(bike* b, const race_clock_view& clock)
{
    if (b->slot >= 0 && b->slot < max_riders && race.slot_kind[b->slot] == slot_local_player) {
        if (b->personality == 0)
            autopilot_set_personality(b, "zoff");
        race_real_calls.autopilot(b, clock);
    }
    race_real_calls.bike_step(b, clock);
}

class series_run : public series_pages {
public:
    void TearDown() override
    {
        race_calls = race_real_calls;
        series_pages::TearDown();
    }
    // The running race to its end through the main loop, some simulated
    // seconds a turn; false when ten simulated minutes were not enough.
    bool race_to_the_end()
    {
        int player = -1;
        for (int i = 0; i < max_riders; ++i)
            if (bikes[i] && race.slot_kind[i] == slot_local_player)
                player = i;
        EXPECT_GE(player, 0);
        while (!race.race_over && race.race_clock < 10 * 60 * 128 && !quit_requested) {
            program.target_time += 2;
            turn();
        }
        if (player >= 0) {
            EXPECT_EQ(race.slot_kind[player], slot_local_player);
            // Over the line itself, not only timed out behind the leader.
            EXPECT_EQ(bikes[player]->finished, 1);
        }
        for (int i = 0; i < max_riders && !race.race_over; ++i)
            if (bikes[i]) {
                ADD_FAILURE() << "slot " << i << ": " << bikes[i]->gates_passed << " gates at step "
                              << race.race_clock;
            }
        return race.race_over;
    }
};

// Two events of a series raced to their finish, the player's bike ridden by
// the robot controller, every start made through the menu pages by keys.
TEST_F(series_run, TwoEventsRacedToTheFinish)
{
    put("e2e.series", e2e_series_text());
    start(640, 480);
    race_calls.bike_step = controller_rides_player;
    ASSERT_EQ(index_of("e2e.series"), 0);

    open_series(0);
    downs(1);
    enter();  // "Enter Next Event"
    ASSERT_EQ(series_running_event.series, 0);
    ASSERT_EQ(menu_mode, menu_page::none);
    EXPECT_EQ(grid_at({0, 1, 2, 3}), "20 25 P none ");
    ASSERT_TRUE(race_to_the_end());
    EXPECT_EQ(series_running_event.series, -1);
    std::vector<std::vector<int>> rows = rows_of(user_file("e2e.series_standings"));
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(places_one_to_three(rows[0]));

    open_series(0);
    downs(1);
    enter();  // event 2, worst first on gates 6, 8, 10
    ASSERT_EQ(series_running_event.series, 0);
    EXPECT_EQ(grid_at({6, 8, 10}), worst_first(rows[0]));
    EXPECT_EQ(grid_at({0, 1, 2}), "none none none ");
    ASSERT_TRUE(race_to_the_end());
    EXPECT_EQ(series_running_event.series, -1);
    rows = rows_of(user_file("e2e.series_standings"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(places_one_to_three(rows[1]));

    expect_final_standings_kept_at_shutdown(rows);
}

}  // namespace
