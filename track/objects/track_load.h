#pragma once
// Loading a track: every file of the current track folder in one fixed
// order into the program-wide track state, and the track digest.
#include "foundation/files/rmd160.h"

#include <array>

// What track load does with the robots' line store, installed by the
// robots at start-up so that this layer never calls up into them: make a
// store for the timed gates of the two laps, and release it.
struct track_line_store_hooks {
    void (*allocate)(int first_lap_segments, int normal_lap_segments);
    void (*release)();
};
// Null removes them: a track then loads without a store.
void track_set_line_store_hooks(const track_line_store_hooks* hooks);
