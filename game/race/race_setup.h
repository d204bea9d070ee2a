#pragma once
// Race set-up: a new race from a lineup of max_riders codes (null for a time
// trial) on the chosen track.
#include "game/demo/demo_file.h"
#include "game/race/race_state.h"

#include <array>

void race_reset(const int* lineup, int play_demo, int record, int time_limit, int laps, int skill);

// The final and half-way laps of a race by laps; open in a timed race.
void race_set_lap_limits();

// Puts the time-trial rider two gates before the lap line, alone.
void race_time_trial_restart();

// The roster shuffled by a generator seeded with `seed`: row indices.
std::array<int, 80> race_roster_order(uint32_t seed);

// The roster row each slot's robot rides, -1 for a slot without one:
// robots take the shuffled rows in turn, the 125 and 250 codes and the
// series numbers first bringing a fitting later row forward.
std::array<int, max_riders> race_robot_rows(const int* codes, std::array<int, 80>& perm);
// On the lineup: keeps only the first local player and picks the viewed
// slot; an empty lineup gets one robot in slot 0.
void race_settle_lineup();

// Where slot position p stands on the grid: x, z and heading.
struct race_grid_place {
    float x, z, angle;
};
race_grid_place race_grid_position(int p);

// Puts a bike in its rest pose at (x, z) facing `angle`, raised from the
// grid point's height in quarter feet until it is clear of the ground.
void race_place_bike(bike* b, float x, float z, float angle);

// A bike for a demo rider: its model, number and skins (empty for the
// default).
bike* race_create_demo_rider(int slot, const demo_rider& r);
