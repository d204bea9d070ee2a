// Recording from the race itself: its results once over, else the live
// order with the player counted only when finished without a penalty.
#include "game/race/race_fixture.h"

#include "game/series/series.h"
#include "support/test_support.h"

namespace {

// Sets up a race by hand, has series_record_result() record it and reads the standings line back.
// The series is built in memory with two opponents and one event, on top of what RaceTest
// prepares. For each case ride() places the riders, the test then sets the finished and over
// flags, and recording must write the line, count the event and clear the running event.
struct SeriesRace : RaceTest {
    void SetUp() override
    {
        RaceTest::SetUp();
        series_record s;
        s.title = "Pair";
        s.file = "pair.series";
        s.standings_path = "@pair.series_standings";
        s.opponent_count = 2;
        s.numbers[0] = 20;
        s.numbers[1] = 25;
        s.events.resize(1);
        series_list = {s};
        series_running_event = {0, 0};
        set_laps(2, 2);
        race.race_laps = race.final_lap = 3;
    }
    void TearDown() override
    {
        series_list.clear();
        series_running_event = {};
        RaceTest::TearDown();
    }
    std::string written() const { return read_text(home.path + "/Rutvale/pair.series_standings"); }
    // #25 ahead of the player ahead of #20, the order rebuilt.
    bike* ride(std::initializer_list<int> player_gates)
    {
        rider(0, "cr125", "25", {100, 200});
        bike* p = rider(1, "cr125", "20", player_gates);
        // The player shares number 20 with an opponent, so only the slot kind tells the two apart.
        race.slot_kind[1] = slot_local_player;
        rider(2, "cr125", "20", {100, 400});
        race_check_finish();
        return p;
    }
};

TEST_F(SeriesRace, ThePlayerCountsOnceOverOrWhenFinishedClean)
{
    // A line holds the places of #20, #25 and the player, in that order. "3 1 2" is the running
    // order as it stands; "2 1 3" has the player put last, which moves #20 up from third to
    // second.
    struct case_ {
        const char* name;
        std::initializer_list<int> gates;
        int finished, over;
        const char* line;
    };
    const case_ cases[] = {
        {"over", {-1, 300}, 0, 1, "3 1 2 \n"},
        {"finished", {100, 300}, 1, 0, "3 1 2 \n"},
        {"unfinished", {100, 300}, 0, 0, "2 1 3 \n"},
        {"finished, cut", {-1, 300}, 1, 0, "2 1 3 \n"},
    };
    for (const case_& c : cases) {
        clear_race();
        // The lap counts are set again after clear_race(), as in SetUp, and the event is made the
        // next one again, because the previous case recorded it.
        race.race_laps = race.final_lap = 3;
        series_list[0].events_done = 0;
        series_running_event = {0, 0};
        bike* p = ride(c.gates);
        ASSERT_EQ(race.race_order_count, 3) << c.name;
        ASSERT_EQ(race.race_over, 0) << c.name;
        p->finished = c.finished;
        race.race_over = c.over;
        // The results are filled in every case, so race_over alone decides whether they are used.
        race.race_results = race.race_order;
        series_record_result();
        EXPECT_EQ(written(), c.line) << c.name;
        EXPECT_EQ(series_list[0].events_done, 1) << c.name;
        EXPECT_EQ(series_running_event.series, -1) << c.name;
    }
}

}  // namespace
