#pragma once
// Race set-up and the race step: not built yet.
#include "bike/pending/bike.h"

extern int race_clock;
extern int race_start_tick;
extern int race_order_count;
extern int race_order_checkpoints;  // checkpoints of the leader (race order entry 0)
extern int first_lap_length, normal_lap_length, final_lap;
extern int slot_kind[max_riders];
extern int lineup[max_riders];
extern int viewed_slot;
extern int paused;

void race_reset(const int* lineup, int play_demo, int record, int time_limit, int laps, int skill);
void race_tick();
// Rebuilds the race order and settles the finish; the gate step reaches it
// through the bike layer's race hook.
void race_check_finish();
