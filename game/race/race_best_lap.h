#pragma once
// The time trial's best-lap ghost: the last attempt's recording kept as the
// track's best lap.

// Copies "@<folder>/lastlap.rvdemo" over "@<folder>/fastlap.rvdemo" through
// a temporary beside it, so a failed copy keeps the old best lap. 1 copied.
int race_keep_best_lap_demo(const char* folder);
