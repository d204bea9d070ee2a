#pragma once
// What the HUD reads out of the race: places, gaps, lap times and who is
// about to lap whom. Reads only.
#include "game/race/race_state.h"

#include <span>
#include <string>

// Index of the slot in the order, -1 when it is not there.
int hud_position(std::span<const race_order_entry> order, int slot);
// Steps between entry i and the rider one place ahead (the leader against
// the second): positive for the leader's lead, negative behind.
int hud_gap_ticks(std::span<const race_order_entry> order, int i);
// Seconds of the rider's best lap (2 on) and its number, 0 when none.
float hud_best_lap_seconds(const bike* b, int* lap);
// Seconds of the last completed lap, 0 before two laps.
float hud_last_lap_seconds(const bike* b);
// " 12  7 " for the riders ahead of order entry i about to lap it; empty
// when none, and always on a track without normal laps.
std::string hud_lapping_list(std::span<const race_order_entry> order, int i);
