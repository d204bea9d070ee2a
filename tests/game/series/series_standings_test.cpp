// The standings file read at start-up, the results recorded into it, the
// round ranks, and the old file kept whole when a save fails.
#include "series_fixture.h"

namespace {

// Three opponents, `events` events each closing a round.
std::string three_opponents(int events)
{
    std::string t = series_head("Three", 3, "Novice", "20 25 30", events);
    for (int k = 0; k < events; k++)
        t += series_event_text("E" + std::to_string(k + 1));
    return t;
}

TEST_F(SeriesTest, StandingsRowsCountEventsDone)
{
    struct row_case {
        const char* name;
        int events;
        const char* standings;  // null: no file
        int done;
    };
    const row_case cases[] = {
        {"two and a half rows", 3, "1 2 3 4 2 1 4 3 1 2", 2},
        {"a row with a 0", 3, "1 2 3 4 \n0 1 2 3 \n", 1},
        {"a row with a 5", 3, "1 2 3 4 \n1 2 5 3 \n3 2 1 4 \n", 1},
        {"more rows than events", 2, "1 2 3 4 \n2 1 3 4 \n3 1 2 4 \n", 2},
        {"no file", 3, nullptr, 0},
        {"not numbers", 3, "one two", 0},
    };
    for (const row_case& c : cases) {
        std::filesystem::remove_all(user);
        put("t.series", three_opponents(c.events));
        if (c.standings)
            put("t.series_standings", c.standings);
        load();
        ASSERT_EQ(series_list.size(), 1u) << c.name;
        EXPECT_EQ(series_list[0].events_done, c.done) << c.name;
        if (c.done > 1) {  // the second row, one-based in the file
            const series_event& e = series_list[0].events[1];
            EXPECT_EQ((std::array<int, 4>{e.position[0], e.position[1], e.position[2], e.position[3]}),
                      (std::array<int, 4>{1, 0, c.events == 3 ? 3 : 2, c.events == 3 ? 2 : 3}))
                << c.name;
        }
    }
}

std::string two_opponents(const std::string& numbers = "20 25")
{
    return series_head("Pair", 2, "Novice", numbers, 2) + series_event_text("A") + series_event_text("B");
}

// Starts the event a player would enter next, as the standings page does.
void run_next(int series = 0)
{
    series_running_event = {series, series_list[size_t(series)].events_done};
}

using order = std::vector<series_finisher>;
series_finisher player(const char* number = "7", int counts = 1)
{
    return {1, counts, number};
}
series_finisher robot(const char* number)
{
    return {0, 0, number};
}

TEST_F(SeriesTest, RecordingWritesEachRiderPlace)
{
    struct record_case {
        const char* name;
        std::string series;
        order finish;
        const char* line;
    };
    const record_case cases[] = {
        {"one opponent, the player wins", series_head("One", 1, "Novice", "20", 1) + series_event_text("A"),
         {player(), robot("20")}, "2 1 \n"},
        {"opponent alone", series_head("One", 1, "Novice", "20", 1) + series_event_text("A"), {player()},
         "2 1 \n"},
        {"#25, player, #20", two_opponents(), {robot("25"), player(), robot("20")}, "3 1 2 \n"},
        {"the player numbered 20", two_opponents(), {robot("25"), player("20"), robot("20")}, "3 1 2 \n"},
        {"the player not counted", two_opponents(), {robot("25"), player("7", 0), robot("20")}, "2 1 3 \n"},
        {"an opponent absent", two_opponents(), {player(), robot("20")}, "2 3 1 \n"},
        {"a rider outside the series", two_opponents(), {robot("99"), robot("20"), player()}, "1 3 2 \n"},
    };
    for (const record_case& c : cases) {
        std::filesystem::remove_all(user);
        put("r.series", c.series);
        load();
        ASSERT_EQ(series_list.size(), 1u) << c.name;
        run_next();
        series_record_order(c.finish);
        EXPECT_EQ(standings("r.series"), c.line) << c.name;
        EXPECT_EQ(series_list[0].events_done, 1) << c.name;
        EXPECT_EQ(series_running_event.series, -1) << c.name;
    }
    // The next event adds a line; what was read back is kept.
    load();
    run_next();
    series_record_order(order{robot("20"), player(), robot("25")});
    EXPECT_EQ(standings("r.series"), "1 3 2 \n1 3 2 \n");
}

TEST_F(SeriesTest, ARunningEventThatIsNotTheNextRecordsNothing)
{
    put("r.series", two_opponents());
    put("r.series_standings", "1 2 3 \n");
    load();
    series_running_event = {0, 0};  // reset since it started
    series_record_order(order{player(), robot("20"), robot("25")});
    EXPECT_EQ(series_running_event.series, -1);
    EXPECT_EQ(series_running_event.event, -1);
    EXPECT_EQ(series_list[0].events_done, 1);
    EXPECT_EQ(standings("r.series"), "1 2 3 \n");
    // Nothing runs: nothing happens.
    series_record_order(order{player()});
    EXPECT_EQ(standings("r.series"), "1 2 3 \n");
    // A series index from nowhere clears too.
    series_running_event = {5, 0};
    series_record_order(order{player()});
    EXPECT_EQ(series_running_event.series, -1);
}

TEST_F(SeriesTest, RoundRanks)
{
    // Two motos to a round; the riders' moto points 25, 22, 20.
    std::string t = series_head("R", 2, "Novice", "20 25", 4) + series_event_text("A", {}) +
                    series_event_text("B") + series_event_text("C") + series_event_text("D", {}, {0});
    struct rank_case {
        const char* name;
        const char* standings;
        int event;
        std::array<int, 3> ranks;
    };
    const rank_case cases[] = {
        // 20: 1st then 2nd (47), 25: 2nd then 1st (47), player 3rd twice:
        // the better place in the round's last moto wins the tie.
        {"equal totals", "1 2 3 \n2 1 3 \n", 1, {1, 0, 2}},
        // The first event closes no round, so its points count in round 1.
        {"carried points", "1 3 2 \n3 2 1 \n", 1, {1, 2, 0}},
        // Round 2 is its single event: the totals start level.
        {"next round level", "1 2 3 \n2 1 3 \n3 2 1 \n", 2, {2, 1, 0}},
        // Equal totals and equal places: the lower index.
        {"all equal", "1 2 3 \n2 1 3 \n1 1 1 \n", 2, {0, 1, 2}},
    };
    for (const rank_case& c : cases) {
        put("r.series", t);
        put("r.series_standings", c.standings);
        load();
        ASSERT_EQ(series_list.size(), 1u);
        const series_event& e = series_list[0].events[size_t(c.event)];
        EXPECT_EQ((std::array<int, 3>{e.round_rank[0], e.round_rank[1], e.round_rank[2]}), c.ranks)
            << c.name;
    }
}

TEST_F(SeriesTest, AFailedSaveKeepsTheOldStandings)
{
    put("r.series", two_opponents());
    const std::string old = "2 1 3 \n";
    put("r.series_standings", old);
    static int limit;
    auto short_write = [](data_file* f, const void* data, int count) {
        return file_write(f, data, std::min(count, limit));
    };
    const int whole = int(std::string("2 1 3 \n3 1 2 \n").size());
    for (int k : {0, 1, 7, whole - 1}) {
        limit = k;
        series_set_standings_write(short_write);
        load();
        run_next();
        series_record_order(order{robot("25"), player(), robot("20")});
        EXPECT_EQ(standings("r.series"), old) << k;
        EXPECT_EQ(user_files(), (std::vector<std::string>{"r.series", "r.series_standings"})) << k;
        EXPECT_EQ(console_lines_since_clear(),
                  std::vector<std::string>{"Couldn't save \"r.series_standings\"\n"}) << k;
        EXPECT_EQ(series_list[0].events_done, 2) << k;
    }
    series_set_standings_write(nullptr);
    file_replace_set_fault(1);
    load();
    run_next();
    series_record_order(order{robot("25"), player(), robot("20")});
    EXPECT_EQ(standings("r.series"), old);
    EXPECT_EQ(user_files(), (std::vector<std::string>{"r.series", "r.series_standings"}));
    EXPECT_EQ(console_lines_since_clear(),
              std::vector<std::string>{"Couldn't save \"r.series_standings\"\n"});

    file_replace_set_fault(0);
    load();
    run_next();
    series_record_order(order{robot("25"), player(), robot("20")});
    EXPECT_EQ(standings("r.series"), "2 1 3 \n3 1 2 \n");
    EXPECT_TRUE(console_lines_since_clear().empty());
}

}  // namespace
