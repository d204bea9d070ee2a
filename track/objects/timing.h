#pragma once
// Timing gates: the track's checkpoints, the first-lap and normal-lap
// sequences over them and the start gates, from the track's "timing_gates"
// file, which the editor writes back.
//
// A lap entry E below timing_untimed names gate E, timed; E of
// timing_untimed or more names gate E - timing_untimed, passed in sequence
// like any other but not counted as timed (it starts no racing-line
// segment). The p-th gate a rider has to pass (from 0) is lap entry p
// while p is below first_lap_length, then the normal lap repeats.
#include <array>
#include <vector>

constexpr int timing_untimed = 100000;
constexpr int timing_max_start_gates = 40;
constexpr int timing_max_gates = 256;
constexpr int timing_max_lap = 256;

struct timing_gate {
    float point[3];      // feet
    float direction[3];  // the side a rider counts as through (x and z used)
    float radius;        // horizontal capture radius, feet
    int flag;            // renderer's: 1 while it is the next gate of a rider with a mishap
};

struct start_gate {
    float x, y, z;  // as read: y is the height offset the statue stands at
    float angle;    // radians
    float drop;     // 1 at race set-up, animated down by the race step
    int statue;     // index of its start-gate statue
};

// Reset by `= {}` before each load: no gates means the track has no
// timing (free riding).
struct track_timing {
    std::vector<timing_gate> gates;
    int gate_count = 0;
    std::vector<int> lap_sequence;  // the first lap's entries, then the normal lap's
    int first_lap_length = 0;
    int normal_lap_length = 0;
    int first_lap_timed = 0;
    int normal_lap_timed = 0;
    std::array<start_gate, timing_max_start_gates> start_gates{};
    int start_gate_count = 0;
};

extern track_timing timing;

// Resets the timing state and reads the file: start gates (each placing
// its start-gate statue 3 ft behind), checkpoints and laps. 1 when the
// track has valid timing, so that the racing-line store can be made; 0 for
// no timing (start gates and their statues stay either way).
int track_load_timing_gates(const char* path);

// Writes the timing state to folder_path + "/timing_gates" (folder paths
// are data names such as "@pinegully") through the replace-on-save stream.
// 1 written; 0 with a console message, the old file kept.
int track_save_timing_gates(const char* folder_path);

// The lap entry for position p (p >= 0), or -1 when the track has no
// timing.
int timing_entry_at(int p);
// The gate that entry names.
inline int timing_entry_gate(int entry) { return entry >= timing_untimed ? entry - timing_untimed : entry; }
inline int timing_entry_timed(int entry) { return entry < timing_untimed; }

// Timed entries among the first n positions; 0 without timing.
int race_timed_gate_count(int n);
