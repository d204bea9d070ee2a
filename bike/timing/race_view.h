#pragma once
// What the bike layer reads of the race above it, and the one call it makes
// back up. The race step hands the clock to the bike and gate steps as a
// record; the finish check after a recorded gate crossing is a hook that
// the game installs at start-up.

// The race's clock as the bike and gate steps see it, in race steps of
// 1/128 s.
struct race_clock_view {
    int race_clock = 0;          // ticks since race set-up
    int race_start_tick = 0;     // tick at which the start gate drops
    int final_lap = 1000000;     // lap whose completion finishes a rider; open
    int leader_slot = -1;        // slot of race order entry 0; -1 before any order
    int leader_checkpoints = 0;  // gates that rider has passed
    int second_slot = -1;        // slot of race order entry 1; -1 with fewer riders
};

struct bike_race_hooks {
    void (*check_finish)();  // the race's finish check
};

// Null removes the hooks.
void bike_set_race_hooks(const bike_race_hooks* hooks);

// Runs the installed finish check; nothing without one.
void bike_race_check_finish();
