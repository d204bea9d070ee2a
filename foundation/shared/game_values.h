#pragma once
// Program-wide values that the game shell owns but that the lower
// subsystems read: the game clock and the values set from the settings and
// the command line. Defined here, low in the layering, so that foundation
// and track code can read them without depending on the game shell.

// Game time in seconds, advanced once per rendered frame by the main loop.
extern double game_clock;

// 0 = off; "--debug" raises it.
extern int debug_level;

// Top mip levels skipped when model and object textures load (derived).
extern int texture_detail;

// The "Field Of View" slider in degrees, read in place; points at a
// constant holding the default until the settings exist.
extern const double* setting_fov;
