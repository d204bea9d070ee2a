#pragma once
// What the standings page shows, as plain values: the rounds of a series,
// each rider's cell in a round, the totals and order of each block of
// eight rounds, the next-event line and the grid of the next event.
#include "game/series/series.h"

#include <string>
#include <vector>

constexpr int series_block_rounds = 8;

// A round: the events first..last, the last one closing it.
struct series_round {
    int first, last;
};
std::vector<series_round> series_rounds(const series_record& s);
// Blocks of eight rounds to draw; at least one, so the header shows.
int series_block_count(const series_record& s);

// One row of a block: the rider (opponents 0..N-1, the player N), the
// total after the block's rounds and the rank in the latest counted one.
struct series_standing {
    int rider;
    int total;
    int last_rank;
};
// Higher total first; equal totals: the better rank in the latest counted round.
int series_cmp_standings(const void* a, const void* b);
// The rows of block b in the order shown.
std::vector<series_standing> series_block_standings(const series_record& s, int block);

// A rider's cell in a round: "25 (1)", "47 (1-2)", "69 (2-1-3)", "- (3-)"
// or "-".
std::string series_cell_text(const series_record& s, const series_round& round, int rider);

// "Next Event: <name>", or "<title> Final Standings" once every event is done.
std::string series_next_event_text(const series_record& s);

// The start gates of the next event, as race set-up codes: the first event
// in file order, the player last; later ones worst first by the previous
// event's places.
std::array<int, series_slots> series_grid(const series_record& s);
