#pragma once
// Track load sizes the robots' racing-line store once it has read valid
// timing gates. The store belongs to the bike layer above, so the game
// installs the call at start-up.

struct track_load_hooks {
    void (*line_store_create)(int first_lap_timed, int normal_lap_timed);
};

// Null removes the hooks.
void track_set_load_hooks(const track_load_hooks* hooks);

// Runs the installed line-store call; nothing without one.
void track_line_store_create(int first_lap_timed, int normal_lap_timed);
