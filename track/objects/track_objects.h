#pragma once
// The track's object arrays as one lifetime: the track loader creates them
// before it reads the track's files and frees them with the track.
// Billboards: billboard.h; statues: statue.h; flaggers: flagger.h; the
// object grid: objgrid.h; timing gates: timing.h.

// Every array empty with room for 16, and the 64 grid cells.
void track_objects_create();

// Frees the grid cells, the statues' shape copies, then the statue,
// billboard, sort-buffer and flagger arrays; first_file_* become 0.
void track_objects_free();
