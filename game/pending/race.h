#pragma once
// Race set-up and the race step: not built yet.
#include "bike/pending/bike.h"

extern int race_clock;
extern int race_start_tick;
extern int race_order_count;
extern int race_order_checkpoints;  // checkpoints of the leader (race order entry 0)
extern int final_lap;
// Who drives a slot's bike after set-up.
enum slot_kind_code {
    slot_local_player = 0,
    slot_from_outside = 1,  // network, demo or ghost rider, or an empty slot
    slot_robot = 2,
};
// What race set-up puts at a start gate.
enum lineup_code {
    lineup_empty = 0,  // filled by the next demo rider when a demo plays
    lineup_local_player = 1,
    lineup_robot = 2,        // the next of the shuffled roster
    lineup_robot_125 = 3,    // on a two-stroke
    lineup_robot_250 = 4,    // on a four-stroke
    lineup_network = 5,
    lineup_series_robot = 1000,  // + the robot's rider number
};
extern slot_kind_code slot_kind[max_riders];
extern int lineup[max_riders];  // lineup_code values, 1000 + n for series robots
extern int viewed_slot;
struct race_order_entry {
    int slot, checkpoints, tick;
};
extern race_order_entry race_order[max_riders];
extern int time_trial;
// Puts the time-trial rider back before the lap line.
void race_time_trial_restart();

void race_reset(const int* lineup, int play_demo, int record, int time_limit, int laps, int skill);
void race_tick();
// Rebuilds the race order and settles the finish; the gate step reaches it
// through the bike layer's race hook.
void race_check_finish();
