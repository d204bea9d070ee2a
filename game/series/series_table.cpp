/*
 * Works out what the standings page shows from the event records, without changing them. The
 * events are first split into rounds, and block totals and cell texts are then built on that
 * split. Scores come from the ranks stored in a round's closing event, so
 * series_compute_round_ranks has to run after the standings are read and before these functions
 * are used. The starting grid needs only the places of the last done event.
 */
#include "game/series/series_table.h"

#include "foundation/core/utilities.h"
#include "game/race/race_state.h"

#include <cstdio>

namespace {

// Gate picking orders: every second gate for a small field, centre out for
// a large one.
constexpr std::array<int, 15> small_grid = {6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34};
// Read from the front by series_grid, which seats the worst rider first, so the front runners of a
// full field get the high gates at the end of the list.
constexpr std::array<int, series_slots> large_grid = {10, 9,  11, 8,  12, 7,  13, 6,  14, 5,
                                                      15, 4,  16, 3,  17, 2,  18, 1,  19, 0,
                                                      20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                                      30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
// Counts opponents only; the player makes the fifteenth entry that small_grid needs.
constexpr int small_field = 14;
static_assert(small_grid.size() == small_field + 1);

// Text beyond 127 characters is cut, not overrun.
std::string text_of(const char* format, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Goes from rider to rank to points, both taken from the round's closing event, so that event must
// be done and ranked.
int round_score(const series_record& s, const series_round& r, int rider)
{
    const series_event& e = s.events[size_t(r.last)];
    return e.round_points[size_t(e.round_rank[size_t(rider)])];
}

int moto_place(const series_record& s, int event, int rider)
{
    return s.events[size_t(event)].position[size_t(rider)] + 1;
}

}  // namespace

// A round closes at an event with points for first place. If only events 1 and 3 have them, the
// rounds are 0..1 and 2..3; events after the last closing one belong to no round.
std::vector<series_round> series_rounds(const series_record& s)
{
    std::vector<series_round> rounds;
    int first = 0;
    for (int k = 0; k < int(s.events.size()); k++)
        if (s.events[size_t(k)].round_points[0] != 0) {
            rounds.push_back({first, k});
            first = k + 1;
        }
    return rounds;
}

int series_block_count(const series_record& s)
{
    int rounds = int(series_rounds(s).size());
    // Rounds up: 8 rounds give 15 / 8 = 1 block, 9 give 16 / 8 = 2.
    int blocks = (rounds + series_block_rounds - 1) / series_block_rounds;
    return blocks > 0 ? blocks : 1;
}

// Follows the qsort convention, negative when a goes first; rows equal in both fields give 0.
int series_cmp_standings(const void* pa, const void* pb)
{
    const auto* a = static_cast<const series_standing*>(pa);
    const auto* b = static_cast<const series_standing*>(pb);
    if (a->total != b->total)
        return a->total > b->total ? -1 : 1;
    return a->last_rank < b->last_rank ? -1 : a->last_rank > b->last_rank;
}

std::vector<series_standing> series_block_standings(const series_record& s, int block)
{
    std::vector<series_round> rounds = series_rounds(s);
    std::vector<series_standing> rows;
    for (int r = 0; r <= s.opponent_count; r++)
        rows.push_back({r, 0, 0});
    // Counting starts at the first round of the series, not of the block, so totals are
    // cumulative: block 1 covers rounds 0..15, or fewer if the series is shorter.
    int end = std::min(int(rounds.size()), (block + 1) * series_block_rounds);
    for (int k = 0; k < end && rounds[size_t(k)].last < s.events_done; k++)
        for (series_standing& row : rows) {
            row.total += round_score(s, rounds[size_t(k)], row.rider);
            // Overwritten on each pass, so the rank of the latest finished round is what remains
            // for the tie-break.
            row.last_rank = s.events[size_t(rounds[size_t(k)].last)].round_rank[size_t(row.rider)];
        }
    util_heap_sort(rows.data(), int(rows.size()), sizeof(series_standing), series_cmp_standings);
    return rows;
}

std::string series_cell_text(const series_record& s, const series_round& round, int rider)
{
    int motos = round.last - round.first + 1;
    if (round.last < s.events_done) {
        int points = round_score(s, round, rider);
        if (motos == 2)
            return text_of("%d (%d-%d)", points, moto_place(s, round.first, rider),
                           moto_place(s, round.last, rider));
        if (motos == 3)
            return text_of("%d (%d-%d-%d)", points, moto_place(s, round.first, rider),
                           moto_place(s, round.first + 1, rider), moto_place(s, round.last, rider));
        // Rounds of one moto, or of more than three, show the round rank instead of the single
        // places.
        int rank = s.events[size_t(round.last)].round_rank[size_t(rider)];
        return text_of("%d (%d)", points, rank + 1);
    }
    // A two-moto round with only its first moto done shows that place and no points yet.
    if (motos == 2 && round.first < s.events_done)
        return text_of("- (%d-)", moto_place(s, round.first, rider));
    return "-";
}

std::string series_next_event_text(const series_record& s)
{
    char text[1024];
    // The 900-character limit leaves room for the fixed words within the 1024-byte buffer.
    if (s.events_done < int(s.events.size()))
        std::snprintf(text, sizeof text, "Next Event: %.900s", s.events[size_t(s.events_done)].name);
    else
        std::snprintf(text, sizeof text, "%.900s Final Standings", s.title);
    return text;
}

std::array<int, series_slots> series_grid(const series_record& s)
{
    // Indexed by gate; gates that nobody is assigned to keep 0.
    std::array<int, series_slots> lineup{};
    int n = s.opponent_count;
    // Opponents are coded by their race number, not by their index; index n is the player.
    auto code = [&](int rider) {
        return rider == n ? int(lineup_local_player) : lineup_series_robot + s.numbers[size_t(rider)];
    };
    if (s.events_done == 0) {
        for (int r = 0; r <= n; r++)
            lineup[size_t(r)] = code(r);
        return lineup;
    }
    const series_event& last = s.events[size_t(s.events_done - 1)];
    // With 14 opponents or fewer the last-placed rider gets gate index 6 and the next one 8; a
    // full field of 15 puts the winner at 34.
    std::span<const int> gates = n <= small_field ? std::span<const int>(small_grid) : std::span<const int>(large_grid);
    size_t next = 0;
    for (int place = n; place >= 0; place--)
        for (int r = 0; r <= n; r++)
            if (std::min(last.position[size_t(r)], n) == place)
                lineup[size_t(gates[next++])] = code(r);
    return lineup;
}
