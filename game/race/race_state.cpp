#include "game/race/race_state.h"

#include "track/objects/timing.h"

int race_clock;
int race_start_tick;
int race_length;
int race_laps;
int final_lap = race_open_lap;
int half_way_lap = race_open_lap;
int race_over;
int time_trial;
int best_lap_ticks;
int last_lap_ticks;
int viewed_slot;
int paused;
int race_order_count;
std::array<race_order_entry, max_riders> race_order;
std::array<race_order_entry, max_riders> race_results;
slot_kind_code slot_kind[max_riders];
int lineup[max_riders];

race_clock_view race_view()
{
    race_clock_view v;
    v.race_clock = race_clock;
    v.race_start_tick = race_start_tick;
    v.final_lap = final_lap;
    if (race_order_count > 0) {
        v.leader_slot = race_order[0].slot;
        v.leader_checkpoints = race_order[0].checkpoints;
    }
    if (race_order_count > 1)
        v.second_slot = race_order[1].slot;
    return v;
}

bike_lap_rules race_lap_rules()
{
    return {timing.gate_count, timing.first_lap_length, timing.normal_lap_length, final_lap,
            race_start_tick};
}
