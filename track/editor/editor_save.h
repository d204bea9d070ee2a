#pragma once
// Saving the edited track: billboards, timing gates, the ground files and
// statues, in that order, each through replace-on-save.
struct terrain;

// Runs all four writers whatever each one's outcome; each reports its own
// failure and keeps its old file. 1 only when all four wrote their files;
// 0 without a track folder to write into.
int editor_save_track(terrain* t);
