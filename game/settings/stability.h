#pragma once
// The one "Stability" slider moves the twelve handling sliders together,
// between six built-in presets for Stability 0, 20, 40, 60, 80 and 100.

// Writes the twelve handling sliders' values for that Stability; returns
// the lower preset row used (0..4).
int settings_apply_stability(int stability);
