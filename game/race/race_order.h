#pragma once
// The live race order, the last lap, the finish, the track-cutting
// penalties and the settled results.
#include "game/race/race_state.h"

#include <cstdint>

// The lap a rider with c gates passed is on: 0 before the first lap line;
// 0 on a track without normal laps.
int race_lap_of(int c);
// Index of the gate that completes lap k (k >= 1).
int64_t race_lap_end_gate(int64_t k);

// More checkpoints first, then the earlier last tick, then the lower slot.
int race_cmp_order(const void* a, const void* b);
// Bike pointers: the faster frame body first.
int race_cmp_speed(const void* a, const void* b);

// Expected steps between gates start and end over the field; 7680 (one
// minute) when no rider has a clean time over that stretch.
int race_avg_split_ticks(int start, int end);
// Track-cutting penalty of a rider, steps.
int race_penalty_ticks(const bike* b);
// The rider's best lap (2 on), 0 when none counts.
int race_best_lap(const bike* b);

// Rebuilds the order, moves the half-way and final laps on and, once every
// rider has finished, settles the results and writes the race log.
void race_check_finish();

// The race log of the settled results into `path`; 1 written.
int race_write_log(const char* path, long date);
