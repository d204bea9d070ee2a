#pragma once
// Points series: championships of events against a fixed field of robot
// riders, each read from a ".series" file of the data folders at start-up,
// with the player's progress in a "<file>_standings" file of the user
// folder, one line of finishing positions per event done. A series file is
// shared between players, so every value in it is checked and a bad one
// refuses the whole series with a console line saying why; the standings
// are rewritten through replace-on-save, so a failed save keeps the old
// season whole.
#include <array>
#include <span>
#include <string>
#include <vector>

struct data_file;
struct track_entry;

constexpr int series_slots = 40;  // start gates, so at most 39 opponents and the player
constexpr int series_max_opponents = series_slots - 1;
constexpr int series_max_events = 1000;
constexpr int series_max_number = 999;  // race set-up reads 1000 + n as robot n
constexpr int series_max_limit = 1000;  // minutes and laps; minutes x 7680 fits an int
constexpr int series_max_points = 100000;
constexpr int series_name_max = 1023;

enum series_skill { series_novice = 0, series_amateur = 1, series_expert = 2 };

struct series_event {
    const char* name = "";  // pooled
    int track = 0;          // index into the program's track list
    int minutes = 0, laps = 0;
    std::array<int, series_slots> moto_points{};   // by finishing position
    std::array<int, series_slots> round_points{};  // by round rank; [0] == 0: no round closes here
    // Per series rider (opponents 0..N-1, then the player at N), once done.
    std::array<int, series_slots> position{};
    std::array<int, series_slots> round_rank{};
};

struct series_record {
    const char* title = "";      // pooled
    std::string file;            // data name of the series file
    std::string standings_path;  // "@" + file + "_standings"
    std::vector<series_event> events;
    int events_done = 0;
    int skill = series_expert;
    int opponent_count = 0;  // N, 0..39
    std::array<int, series_slots> numbers{};  // the opponents' rider numbers
};

// The loaded series, in data-name order; they live for the whole run.
extern std::vector<series_record> series_list;

// The event raced for the standings: set by the standings page when it
// starts a counted event, cleared when its result is recorded.
struct series_running {
    int series = -1;
    int event = -1;
};
extern series_running series_running_event;

// Start-up: every ".series" data file, its standings and round ranks.
void series_load_all();

// Reads one series file from `f`; the tracks are the installed ones. 1 with
// the series filled in; 0 with the reason it was refused.
int series_read(data_file* f, std::span<const track_entry> tracks, series_record* s,
                std::string* reason);

// Reads the standings file: sets events_done and the done events'
// positions. A missing file means no event done.
void series_read_standings(series_record* s);
// The standings text: one line per done event of "%d " values, then "\n".
std::string series_standings_text(const series_record& s);
// Rewrites the standings file; on failure the old file stays and the
// console says so. 1 saved.
int series_write_standings(const series_record& s);
// Test seam: the write the standings go through (null restores it).
void series_set_standings_write(int (*write)(data_file* f, const void* data, int count));

// Ranks every closed round of the done events by its moto points.
void series_compute_round_ranks(series_record* s);

// One rider of the order a race leaves, as the series reads it.
struct series_finisher {
    int player;          // the local player's bike
    int counts;          // a player entry that takes a place
    const char* number;  // the bike's number text
};
// Places the finishers into event `index` of the series: positions in
// order, everyone absent last.
void series_place_finishers(series_record* s, int index, std::span<const series_finisher> order);
// Records the running event with this order: the event becomes done, the
// round ranks and the standings file follow, and the running event ends.
// A running event that is not the series' next one records nothing.
void series_record_order(std::span<const series_finisher> order);
// The same with the race's own order: its results once over, else the live
// order, the player counted then only when finished without a penalty.
void series_record_result();

// The running event's name, null outside a series event.
const char* series_event_name();
