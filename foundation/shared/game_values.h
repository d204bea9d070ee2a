#pragma once
// Program-wide values that the game shell owns but that the lower
// subsystems read: the game clock and the values set from the settings and
// the command line. Defined here, low in the layering, so that foundation
// and track code can read them without depending on the game shell.
//
// The render values marked "derived" start at what the default settings
// give; start-up recomputes them from the settings file, then the command
// line may override them.

// Game time in seconds, advanced once per rendered frame by the main loop.
extern double game_clock;

// 0 = off; 1 with "--debug" (extra log lines), 2 with "--super-debug"
// (also draws the robots' racing lines).
extern int debug_level;

// 1: draw with glBegin/glEnd instead of vertex arrays ("--novertexarrays").
extern int no_vertex_arrays;

// 0: learned racing lines are not saved ("--nolearn").
extern int learn;

// 0..1: how much landing thrown dirt deforms the terrain ("--erode").
extern float erode;

// Hundredths of a batch of thrown dirt per wheel per step, 0..1000
// (derived; "--roostfrequency").
extern int roost_frequency;

// Top mip levels skipped when model and object textures load (derived).
extern int texture_detail;

// First ground detail level that gets composited textures, 0..10 (derived).
extern int ground_texture_level;

// Texel size of one ground detail texture, 32..1024 (derived).
extern int ground_texture_size;

// The terrain's error tolerance at load, in feet (derived; "--detail").
// Infinite when "Ground Geometric Detail" is 0.
extern float terrain_detail;

// Model level-of-detail bias and distance scale (derived).
extern float lod_bias;
extern float lod_scale;

// 1: the track editor is enabled ("--editor"); track loads set it up.
extern int editor_enabled;

// The current track's folder name, a plain name such as "pinegully"; null
// when no track is loaded or chosen. Track files are "@" + folder + "/" + name.
extern const char* track_folder;

// Two sliders that lower subsystems read in place. They point into the
// settings records once start-up has computed the derived values; before
// that, at constants holding the defaults. Tests may point them elsewhere.
extern const double* setting_fov;          // "Field Of View", degrees
extern const double* setting_model_detail; // "Model Geometric Detail", 0..100

// The eye of the frame being drawn, in feet, set by the cameras; the model
// level of detail measures distances from it.
extern float camera_position[3];
