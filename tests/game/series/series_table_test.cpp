// What the standings page shows, from series records built in memory: the
// round cells, the order of the rows, the blocks of eight rounds, the
// next-event line and the grid of the next event.
#include "game/series/series_table.h"

#include "game/race/race_state.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A series of n opponents numbered 20 up; per entry m > 0 a round of m
// motos, per 0 an event that closes none. Moto points 25, 24, ...; round
// points 50, 47, ...
series_record make_series(int n, std::initializer_list<int> rounds)
{
    series_record s;
    s.title = "Cup";
    s.opponent_count = n;
    for (int i = 0; i < n; i++)
        s.numbers[size_t(i)] = 20 + i;
    for (int m : rounds) {
        // An entry of 0 still makes one event. {1, 2, 3} makes six events, and the rounds close at
        // events 0, 2 and 5.
        for (int k = 0; k < std::max(m, 1); k++) {
            series_event e;
            e.name = "Moto";
            for (int p = 0; p < series_slots; p++)
                e.moto_points[size_t(p)] = std::max(25 - p, 0);
            // Only the last moto of a round gets round points; an event whose round points are all
            // 0 closes no round.
            if (m > 0 && k == m - 1)
                for (int p = 0; p < series_slots; p++)
                    e.round_points[size_t(p)] = std::max(50 - 3 * p, 0);
            s.events.push_back(e);
        }
    }
    return s;
}

// Marks the next event done with these places, one per rider.
void finish(series_record* s, std::initializer_list<int> places)
{
    // Places count from 0, and there must be an event left to finish, since events_done is used as
    // the index.
    series_event& e = s->events[size_t(s->events_done++)];
    int r = 0;
    for (int p : places)
        e.position[size_t(r++)] = p;
    series_compute_round_ranks(s);
}

TEST(SeriesTable, CellsShowRoundPointsWithRanksOrMotoPlaces)
{
    // The round points are changed at the closing events, 0, 2 and 5, to give each round a value
    // that is easy to tell in its cell.
    series_record s = make_series(2, {1, 2, 3});
    s.events[0].round_points[0] = 25;
    finish(&s, {0, 1, 2});
    s.events[2].round_points[0] = 47;
    finish(&s, {0, 1, 2});
    finish(&s, {1, 0, 2});
    // All three riders reach 25 + 24 + 23 = 72 moto points in this round. The place in the last
    // moto breaks the tie, so rider 0, second there, ranks second and takes round_points[1].
    s.events[5].round_points[1] = 69;
    finish(&s, {2, 1, 0});
    finish(&s, {0, 2, 1});
    finish(&s, {1, 0, 2});
    std::vector<series_round> r = series_rounds(s);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(series_cell_text(s, r[0], 0), "25 (1)");
    EXPECT_EQ(series_cell_text(s, r[1], 0), "47 (1-2)");
    EXPECT_EQ(series_cell_text(s, r[2], 0), "69 (3-1-2)");

    // With four motos the cell shows the round rank in brackets in place of the single places, as
    // rounds of one to three motos do.
    series_record four = make_series(1, {4, 2});
    std::vector<series_round> f = series_rounds(four);
    EXPECT_EQ(series_cell_text(four, f[0], 0), "-");
    for (int k = 0; k < 4; k++)
        finish(&four, {0, 1});
    EXPECT_EQ(series_cell_text(four, f[0], 0), "50 (1)");
    EXPECT_EQ(series_cell_text(four, f[0], 1), "47 (2)");
    EXPECT_EQ(series_cell_text(four, f[1], 0), "-");
    finish(&four, {1, 0});
    // One of the two motos is done: its place is shown, the open one is a dash, and there are no
    // round points yet.
    EXPECT_EQ(series_cell_text(four, f[1], 0), "- (2-)");
    EXPECT_EQ(series_cell_text(four, f[1], 1), "- (1-)");
}

TEST(SeriesTable, TiesGoToTheBetterRankInTheLatestRound)
{
    // The fields are rider, total and rank in the latest round. b beats a at 40 points by rank 0
    // against 1, while c comes first on 41 points in spite of the worst rank. A negative result
    // puts the first argument ahead.
    series_standing a{0, 40, 1}, b{1, 40, 0}, c{2, 41, 2};
    EXPECT_GT(series_cmp_standings(&a, &b), 0);
    EXPECT_LT(series_cmp_standings(&b, &a), 0);
    EXPECT_LT(series_cmp_standings(&c, &b), 0);
    EXPECT_EQ(series_cmp_standings(&a, &a), 0);

    // Rider 0 wins round 1, rider 1 round 2: equal totals, rider 1 first.
    series_record s = make_series(1, {1, 1});
    finish(&s, {0, 1});
    finish(&s, {1, 0});
    std::vector<series_standing> rows = series_block_standings(s, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rider, 1);
    EXPECT_EQ(rows[0].total, 97);
    EXPECT_EQ(rows[1].total, 97);
}

TEST(SeriesTable, BlocksOfEightRounds)
{
    series_record s = make_series(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(series_block_count(s), 2);
    // The opponent wins rounds 1 to 8, the player rounds 9 and 10.
    for (int k = 0; k < 8; k++)
        finish(&s, {0, 1});
    finish(&s, {1, 0});
    finish(&s, {1, 0});
    std::vector<series_standing> first = series_block_standings(s, 0);
    EXPECT_EQ(first[0].rider, 0);
    EXPECT_EQ(first[0].total, 8 * 50);
    EXPECT_EQ(first[1].total, 8 * 47);
    std::vector<series_standing> last = series_block_standings(s, 1);
    // Totals run on from round 1 and don't restart with the block: 400 + 94 = 494 for the
    // opponent, 376 + 100 = 476 for the player.
    EXPECT_EQ(last[0].total, 8 * 50 + 2 * 47);
    EXPECT_EQ(last[1].total, 8 * 47 + 2 * 50);

    struct count_case {
        series_record s;
        int blocks;
    };
    // Blocks count closed rounds and not events: 17 rounds of two motos are 34 events but three
    // blocks. A trailing event that closes no round opens no new block, and a series without
    // rounds still has one.
    const count_case counts[] = {
        {make_series(1, {}), 1},
        {make_series(1, {0, 0}), 1},
        {make_series(1, {1, 1, 1, 1, 1, 1, 1, 1, 0}), 1},
        {make_series(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}), 2},
        {make_series(1, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}), 3},
    };
    for (const count_case& c : counts)
        EXPECT_EQ(series_block_count(c.s), c.blocks) << c.s.events.size();
}

TEST(SeriesTable, NextEventLine)
{
    series_record s = make_series(1, {1, 1, 1});
    s.events[2].name = "Final Moto";
    s.title = "Pine Gully Cup";
    finish(&s, {0, 1});
    finish(&s, {0, 1});
    EXPECT_EQ(series_next_event_text(s), "Next Event: Final Moto");
    finish(&s, {0, 1});
    EXPECT_EQ(series_next_event_text(s), "Pine Gully Cup Final Standings");
    // A title this long is cut to 900 characters, and the ending is still added whole.
    std::string long_title(1000, 't');
    s.title = long_title.c_str();
    EXPECT_EQ(series_next_event_text(s), std::string(900, 't') + " Final Standings");
}

// The gates come back in the order of the codes asked for. A code missing from the lineup adds
// nothing and one placed twice adds two gates, so comparing with an exact list catches both.
std::vector<int> gates_of(const std::array<int, series_slots>& lineup, std::initializer_list<int> codes)
{
    std::vector<int> gates;
    for (int code : codes)
        for (int g = 0; g < series_slots; g++)
            if (lineup[size_t(g)] == code)
                gates.push_back(g);
    return gates;
}

TEST(SeriesTable, Grid)
{
    series_record s = make_series(14, {1, 1});
    // With no event done there are no places to go by: the opponents stand in file order from gate
    // 0, then the player. A robot's code is 1000 plus its number.
    std::array<int, series_slots> first = series_grid(s);
    EXPECT_EQ(first[0], 1000 + 20);
    EXPECT_EQ(first[13], 1000 + 33);
    EXPECT_EQ(first[14], lineup_local_player);
    EXPECT_EQ(first[15], lineup_empty);

    // The player and opponent 0 share place 1; the rest are in file order.
    finish(&s, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 1});
    std::array<int, series_slots> second = series_grid(s);
    // Fifteen riders use every second gate here, from 6 for last place to 6 + 2 * 14 = 34 for the
    // winner. Of the two who share place 1, the player gets 32, next to the winner, and #20 gets
    // 30.
    EXPECT_EQ(gates_of(second, {1000 + 33, 1000 + 32, 1000 + 31}), (std::vector<int>{6, 8, 10}));
    EXPECT_EQ(gates_of(second, {1000 + 22, 1000 + 20, lineup_local_player, 1000 + 21}),
              (std::vector<int>{28, 30, 32, 34}));
    int filled = 0;
    for (int code : second)
        filled += code != lineup_empty;
    // The shared place must neither drop a rider nor seat one twice.
    EXPECT_EQ(filled, 15);

    // A sixteenth rider changes the layout: last place takes gate 10 and the others alternate
    // outwards, 9, 11, 8, 12. The winner is the sixteenth to be placed, eight gates below, at 10 -
    // 8 = 2.
    series_record big = make_series(15, {1, 1});
    finish(&big, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    std::array<int, series_slots> g = series_grid(big);
    EXPECT_EQ(gates_of(g, {1000 + 20, 1000 + 21, 1000 + 22, 1000 + 23, 1000 + 24}),
              (std::vector<int>{10, 9, 11, 8, 12}));
    EXPECT_EQ(gates_of(g, {lineup_local_player}), (std::vector<int>{2}));
}

}  // namespace
