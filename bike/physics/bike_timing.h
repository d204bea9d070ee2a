#pragma once
// The rider's timing record: the race clock at every timing gate passed,
// from which laps, lap times and the finish follow.
#include "bike/physics/bike.h"

// What the race knows about laps, handed in by the caller.
struct bike_lap_rules {
    int gate_count;         // timing gates of the track; 0 = no timing
    int first_lap_length;   // gates of the first lap (F)
    int normal_lap_length;  // gates of every further lap (L)
    int final_lap;          // the race's last lap; 0 = none
    int race_start_tick;    // race clock at which the gates dropped
};

// Stores a stamp at index i, growing the list with -1 stamps up to it.
// Indices below 0 or from 65536 on are ignored.
void bike_set_gate_time(bike* b, int i, int tick);
// Cuts the list to n stamps (n < 0 counts as 0) and clears the mishap; a
// lower count also clears the finish.
void bike_set_gate_count(bike* b, int n);
int bike_get_gate_count(const bike* b);
// Stamp i, or -1 outside the list.
int bike_get_gate_time(const bike* b, int i);

int bike_laps_completed(const bike* b, const bike_lap_rules& rules);
// Seconds of lap k (a negative k: the last lap completed); 0 when it cannot
// be measured.
float bike_lap_time(const bike* b, int k, const bike_lap_rules& rules);
// 1 once the rider has crossed a lap line after the leader (the bike in
// race order entry 0; null when there is none) finished the final lap.
int bike_has_finished(bike* b, const bike_lap_rules& rules, const bike* leader);
