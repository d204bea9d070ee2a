#pragma once
// The terrain's level of detail and its ground textures, set by start-up
// from the graphics settings (the command line may override them) before
// a track loads.

// The terrain's error tolerance at load, in feet ("--detail"). Infinite
// when "Ground Geometric Detail" is 0.
extern float terrain_detail;

// First ground detail level that gets composited textures, 0..10.
extern int ground_texture_level;

// Texel size of one ground detail texture, 32..1024.
extern int ground_texture_size;
