#pragma once
// The robots' racing lines: for every segment of the course (the stretch
// between two timed gates) up to 45 candidate lines that riders rode
// before, each a short polyline with timing statistics, kept between races
// in one lines file per robot skill level in the track folder.
//
// Track load sizes the store through the hooks that start-up installs;
// without timing there is no store, and then every operation here does
// nothing.
#include "bike/robots/line_point.h"

#include <span>
#include <vector>

struct data_file;

constexpr int lines_per_segment = 45;
constexpr int lines_no_time = 1000000;  // ticks: no time recorded


// One stored line; empty when it has no points. Times in ticks: time1 over
// its own segment, time2 over that segment and the next.
struct line_slot {
    std::vector<line_point> points;
    int time1 = lines_no_time;
    int time2 = lines_no_time;
    int tests = 0;  // robot runs that completed both segments on it
    int best1 = lines_no_time, best2 = lines_no_time;
    int sum1 = 0, sum2 = 0;  // sums of the tested times
    int failures = 0;
    int last_pick = 0;  // race tick a robot last picked it
    int id = 0;         // unique within the loaded store, 0 when empty
};

// Segment s holds slots s * 45 .. s * 45 + 44. The first-lap segments come
// first, then the normal-lap ones that every later lap shares.
struct line_store_record {
    std::vector<line_slot> slots;
    int segments = 0;
    int first_lap_segments = 0;
};

extern line_store_record line_store;
extern std::vector<int> line_plan_table;  // 3 per segment, the planner's
extern int line_id_counter;               // last id handed out
extern int lines_level;                   // skill level whose lines are loaded, -1 none

// Track load: a store of first + normal segments, every slot empty, the
// plan table zeroed, ids from 0 again.
void lines_store_allocate(int first_lap_segments, int normal_lap_segments);
// Track free: no store, no level.
void lines_store_free();

// The segment's 45 slots.
std::span<line_slot, lines_per_segment> lines_segment(int segment);

// Expected ticks over a line's segment and the next, a failure costing 5 s.
int line_expected_cost(const line_slot& slot);

// The slot (0..44) to give up for a new line, or -1 when none qualifies.
int lines_pick_victim(std::span<const line_slot, lines_per_segment> segment);

// 1 when c and d lie on different sides of the line through a and b, in x
// and z; a point on the line counts with the non-negative side.
int lines_points_straddle(const line_point& a, const line_point& b, const line_point& c,
                          const line_point& d);

// Frees the points and sets the empty values; last_pick stays.
void line_slot_empty(line_slot& slot);

// Empties every slot of the store.
void lines_clear();

// Thins every first-lap segment to at most 43 lines, crossing lines first,
// so that new lines find room.
void lines_prune();

// "lines_novice", "lines_amateur" or "lines_expert".
const char* lines_file_name(int level);

// What lines_read_slot met.
enum lines_record : int {
    lines_record_none,  // its nine numbers did not read: nothing more will
    lines_record_good,
    lines_record_bad,   // read past, the slot left empty
};

// Reads one slot record into `slot`, or reads and drops it when null; a
// bad record leaves the slot empty.
lines_record lines_read_slot(data_file* f, line_slot* slot);

// Reads the level's lines file into the emptied store and sets
// lines_level; a file with bad records gets one warning naming it.
void lines_load(int level);

// Writes the store to the lines file of that name in the track folder,
// replacing the old file only once the new one is written; nothing with
// learning off.
void lines_save(const char* file_name);
