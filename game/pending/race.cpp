/*
 * Holds the race's shared values; of the functions only race_tick acts, adding one to race_clock
 * on each call.
 */
#include "game/pending/race.h"

int race_clock;
int race_start_tick;
int race_order_count;
int race_order_checkpoints;
int final_lap = 1000;
slot_kind_code slot_kind[max_riders];
int lineup[max_riders];
int viewed_slot;
race_order_entry race_order[max_riders];
int time_trial;
void race_time_trial_restart() {}

void race_reset(const int*, int, int, int, int, int) {}
void race_tick() { race_clock++; }
void race_check_finish() {}
