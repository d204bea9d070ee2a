#pragma once
// The input of one 1/128 s step: the events due by the step's deadline go
// to the open menu, the track editor, the user-interface keys or a binding
// capture; the bound keys and axes become the nine controls, which ride
// the local player's bike or move the chase and free cameras.
#include "game/input/bindings.h"

// Offline only: the race stands still (the "Pause" key).

// The nine controls the last step summed.
const control_values& step_controls();

// Runs the step's input; 0 when the rest of the step (network tick and
// race step) is skipped.
int step_input(double deadline);

// Test seam: whether a track is loaded.
extern int (*step_input_track_loaded)();

// Test seam: paused, the controls and the row values back to 0.
void step_input_test_reset();
