#pragma once
// The running race: its clock, who rides in each slot, the live order and
// the settled results. Race set-up fills it; the race step and the finish
// check keep it.
#include "bike/physics/bike_timing.h"
#include "bike/pending/bike.h"
#include "bike/timing/race_view.h"

#include <array>

constexpr double race_dt = 1.0 / 128;  // one race step, seconds
constexpr int race_open_lap = 1000000;  // final or half-way lap not yet known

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

// One row of the race order.
struct race_order_entry {
    int slot;
    int checkpoints;  // gates passed
    int tick;         // race clock at the last of them, 0 for none
};

// The race being run, set up per race; `race = {}` clears it.
struct race_record {
    int race_clock = 0;             // steps since set-up
    int race_start_tick = 0;        // step at which the start gates drop
    int race_length = 0;            // time limit in steps; 0 = a race by laps
    int race_laps = 0;              // laps, or laps added after the time limit
    int final_lap = race_open_lap;  // race_open_lap until known
    int half_way_lap = race_open_lap;
    int race_over = 0;              // results settled
    int time_trial = 0;
    int best_lap_ticks = 0;         // time trial, 0 = none
    int last_lap_ticks = 0;
    int viewed_slot = 0;
    int paused = 0;
    int race_order_count = 0;
    std::array<race_order_entry, max_riders> race_order{};
    std::array<race_order_entry, max_riders> race_results{};
    slot_kind_code slot_kind[max_riders]{};
    int lineup[max_riders]{};       // lineup_code values, 1000 + n for series robots
};
extern race_record race;

// The clock as the bike and gate steps read it.
race_clock_view race_view();
// The laps of the loaded track and this race.
bike_lap_rules race_lap_rules();
