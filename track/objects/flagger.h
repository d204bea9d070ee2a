#pragma once
// Flaggers: the track's marshals, billboards whose texture the scene
// renderer switches. The start flagger walks off the line as the race
// begins, the lap board shows the state of the race and each checkpoint
// flagger raises an alert flag while one of its gates carries a mishap.
// All of it comes from the track's "flaggers" file; nothing writes it.
#include "foundation/core/growable_array.h"

#include <array>

struct start_flagger {
    std::array<float, 3> a, b;  // walks from a to b: x, y offset, z
    float walk_time;            // seconds
    int billboard;              // -1 = none
    std::array<unsigned, 5> textures;  // shown in turn, 0 = none
};

struct lap_board {
    int billboard;  // -1 = none
    std::array<unsigned, 4> textures;  // normal, half distance, last lap, finished
};

struct flagger {
    int billboard;
    unsigned normal_texture, alert_texture;
    std::array<int, 4> gates;  // timing gates watched, -1 = none
};

extern start_flagger track_start_flagger;
extern lap_board track_lap_board;
extern growable_array<flagger> flaggers;

// Resets the start flagger and lap board and reads the file (after the
// timing gates, so gate indices can be checked). Reading stops silently at
// the first item that does not match, keeping what came before.
void track_load_flaggers(const char* path);

// Creates the empty flagger array; frees it.
void flaggers_create();
void flaggers_free();
