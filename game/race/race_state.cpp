/*
 * Holds the one running race and copies its clock, leaders and lap limits, with the loaded track's
 * gate counts, into small values for the bike and gate steps.
 */
#include "game/race/race_state.h"

#include "track/objects/timing.h"

race_record race;

race_clock_view race_view()
{
    race_clock_view v;
    v.race_clock = race.race_clock;
    v.race_start_tick = race.race_start_tick;
    v.final_lap = race.final_lap;
    if (race.race_order_count > 0) {
        v.leader_slot = race.race_order[0].slot;
        v.leader_checkpoints = race.race_order[0].checkpoints;
    }
    // A lone rider leaves second_slot unset here.
    if (race.race_order_count > 1)
        v.second_slot = race.race_order[1].slot;
    return v;
}

bike_lap_rules race_lap_rules()
{
    return {timing.gate_count, timing.first_lap_length, timing.normal_lap_length, race.final_lap,
            race.race_start_tick};
}
