/*
 * Ranks the riders by gates passed and time, decides when the race ends, and turns the ranking
 * into results and a log. race_check_finish drives it: a call rebuilds race.race_order from the
 * bikes, fixes the half-way and final laps once the clock allows, and goes on only when
 * all_finished agrees. settle_results then ranks a second array, race.race_results, with penalties
 * worked in. race_write_log reads that array, so it must run after settling.
 */
#include "game/race/race_order.h"
#include "game/race/race_online.h"

#include "bike/physics/bike_setup.h"
#include "foundation/core/utilities.h"
#include "foundation/files/stream.h"
#include "game/series/series.h"
#include "track/load/track_choice.h"
#include "track/objects/timing.h"

#include <cmath>
#include <ctime>

namespace {

int first_lap() { return timing.first_lap_length; }
int normal_lap() { return timing.normal_lap_length; }

// Takes the 64-bit index that race_lap_end_gate returns; one that does not fit an int reads as -1,
// the value of a missed gate.
int gate_time(const bike* b, int64_t i)
{
    return i >= 0 && i < INT32_MAX ? bike_get_gate_time(b, int(i)) : -1;
}

race_order_entry entry_of(int slot)
{
    const bike* b = bikes[slot];
    int n = bike_get_gate_count(b);
    return {slot, n, n > 0 ? bike_get_gate_time(b, n - 1) : 0};
}

// Every slot with a bike, in slot order.
int collect_entries(std::array<race_order_entry, max_riders>& out)
{
    int n = 0;
    for (int i = 0; i < max_riders; i++)
        if (bikes[i])
            out[size_t(n++)] = entry_of(i);
    util_heap_sort(out.data(), n, sizeof(race_order_entry), race_cmp_order);
    return n;
}

// 1 when no gate strictly between a and b is missed.
int clean_between(const bike* b, int a, int e)
{
    for (int i = a + 1; i < e; i++)
        if (bike_get_gate_time(b, i) == -1)
            return 0;
    return 1;
}

// A clean time over gates start..end, or -1.
int stretch_ticks(const bike* b, int start, int end)
{
    // race_penalty_ticks passes -1 when the opening gates were missed; the stretch then counts
    // from tick 0.
    int c = start < 0 ? 0 : bike_get_gate_time(b, start);
    int d = bike_get_gate_time(b, end);
    if (c < 0 || d < 0 || !clean_between(b, start, end) || d - c < 0)
        return -1;
    return d - c;
}

void advance_final_lap()
{
    if (race.final_lap == race_open_lap) {
        // With race_laps 2 and the leader on lap 3 when time runs out, the final lap becomes 3 + 2
        // + 1 = 6.
        race.final_lap = race_lap_of(race.race_order[0].checkpoints) + race.race_laps + 1;
        return;
    }
    // Puts the final lap one later while some rider's time at the end of lap final_lap - race_laps
    // lies inside the limit. A race by laps has race_length 0, so no time passes the test and its
    // final lap stays.
    for (;;) {
        int64_t g = race.final_lap - race.race_laps != 0 ? race_lap_end_gate(race.final_lap - race.race_laps) : 0;
        int in_time = 0;
        for (int i = 0; i < race.race_order_count && !in_time; i++) {
            int t = gate_time(bikes[race.race_order[size_t(i)].slot], g);
            in_time = t > 0 && t < race.race_length;
        }
        if (!in_time)
            return;
        race.final_lap++;
    }
}

// An empty order counts as finished, so a race without riders ends at its first check.
int all_finished()
{
    bike_lap_rules rules = race_lap_rules();
    const bike* leader = race.race_order_count > 0 ? bikes[race.race_order[0].slot] : nullptr;
    for (int i = 0; i < race.race_order_count; i++) {
        int slot = race.race_order[size_t(i)].slot;
        // Online, a rider silent for a second no longer holds the race open.
        if (race_online() && !race_heard_lately(slot))
            continue;
        if (!bike_has_finished(bikes[slot], rules, leader))
            return 0;
    }
    return 1;
}

void settle_results()
{
    int n = collect_entries(race.race_results);
    for (int i = 0; i < n; i++) {
        race_order_entry& e = race.race_results[size_t(i)];
        const bike* b = bikes[e.slot];
        int p = race_penalty_ticks(b);
        int best = race_best_lap(b);
        // A penalty longer than the best lap is paid in whole laps and the rest in ticks: with a
        // best lap of 6000 and a penalty of 15000, two laps of gates go and 3000 is added to the
        // tick. A lap of 0 or less skips the loop, which would not shrink p.
        if (best > 1) {
            int lap = gate_time(b, race_lap_end_gate(best)) - gate_time(b, race_lap_end_gate(best - 1));
            while (lap > 0 && p > lap && e.checkpoints > first_lap()) {
                p -= lap;
                e.checkpoints -= normal_lap();
            }
        }
        e.tick += p;
    }
    util_heap_sort(race.race_results.data(), n, sizeof(race_order_entry), race_cmp_order);
}

void print_time(data_file* f, int ms)
{
    file_printf(f, "%3d:%02d.%03d", ms / 1000 / 60, ms / 1000 % 60, ms % 1000);
}

}  // namespace

// With a first lap of 5 gates and normal laps of 10, counts 0 to 4 give lap 0, 5 to 14 lap 1 and
// 15 lap 2.
int race_lap_of(int c)
{
    if (normal_lap() <= 0 || c < first_lap())
        return 0;
    return (c - first_lap()) / normal_lap() + 1;
}

// With those same lengths lap 1 ends at gate 4 and lap 2 at gate 14: an index, so one below the
// count race_lap_of takes.
int64_t race_lap_end_gate(int64_t k)
{
    return int64_t(first_lap()) + int64_t(normal_lap()) * (k - 1) - 1;
}

int race_cmp_order(const void* pa, const void* pb)
{
    const auto* a = static_cast<const race_order_entry*>(pa);
    const auto* b = static_cast<const race_order_entry*>(pb);
    if (a->checkpoints != b->checkpoints)
        return a->checkpoints > b->checkpoints ? -1 : 1;
    if (a->tick != b->tick)
        return a->tick < b->tick ? -1 : 1;
    // Slots are unique, so no two entries compare equal and the ranking does not hang on how the
    // sort treats ties.
    return a->slot < b->slot ? -1 : a->slot > b->slot;
}

int race_cmp_speed(const void* pa, const void* pb)
{
    auto speed = [](const void* p) {
        const dReal* v = dBodyGetLinearVel(bike_get_frame_body(*static_cast<bike* const*>(p)));
        float x = float(v[0]), y = float(v[1]), z = float(v[2]);
        return std::sqrt(x * x + y * y + z * z);
    };
    float a = speed(pa), b = speed(pb);
    return a > b ? -1 : b > a ? 1 : 0;
}

int race_avg_split_ticks(int start, int end)
{
    int64_t sum = 0;
    int riders = 0;
    for (int r = 0; r < race.race_order_count; r++) {
        const bike* b = bikes[race.race_order[size_t(r)].slot];
        if (start < first_lap()) {
            int t = stretch_ticks(b, start, end);
            if (t >= 0) {
                sum += t;
                riders++;
            }
            continue;
        }
        if (normal_lap() <= 0)
            continue;
        int a = bike_get_gate_count(b);
        int64_t total = 0;
        int laps = 0;
        // Maps the stretch onto the first normal lap, then steps through the same stretch of each
        // later lap the rider has reached. With laps of 5 and 10 gates, start 27 becomes 7, then
        // 17, 27 and on.
        for (int s = first_lap() + (start - first_lap()) % normal_lap(); end - start + s < a;
             s += normal_lap()) {
            int t = stretch_ticks(b, s, end - start + s);
            if (t >= 0) {
                total += t;
                laps++;
            }
        }
        if (laps > 0 && total / laps >= 0) {
            // Adding each rider's own average keeps a rider with many laps from outweighing one
            // with few.
            sum += total / laps;
            riders++;
        }
    }
    return riders > 0 ? int(sum / riders) : int(60 / race_dt);
}

// A run of missed gates is judged at the next gate passed, so misses at the end cost nothing. Gate
// 10 at tick 1000, two missed and gate 13 at 1300 took 300; if the field averages 500, expected is
// 500 + 128 = 628 and the penalty 328.
int race_penalty_ticks(const bike* b)
{
    int64_t p = 0;
    int last = 0, missed = 0;
    int n = bike_get_gate_count(b);
    for (int i = 0; i < n; i++) {
        int t = bike_get_gate_time(b, i);
        if (t == -1) {
            missed++;
            continue;
        }
        if (missed > 0) {
            int expected = race_avg_split_ticks(i - missed - 1, i) + int(1 / race_dt);
            if (t - last < expected)
                p += expected - (t - last);
        }
        missed = 0;
        last = t;
    }
    return p > INT32_MAX ? INT32_MAX : int(p);
}

int race_best_lap(const bike* b)
{
    bike_lap_rules rules = race_lap_rules();
    int done = bike_laps_completed(b, rules);
    int best = 0;
    float best_time = 0;
    for (int l = 2; l <= done; l++) {
        float t = bike_lap_time(b, l, rules);
        // A time of 0 is taken as no time; on equal times the earlier lap stays.
        if (t != 0 && (best == 0 || t < best_time)) {
            best = l;
            best_time = t;
        }
    }
    return best;
}

void race_check_finish()
{
    if (race.race_over)
        return;
    race.race_order_count = collect_entries(race.race_order);
    int leader_lap = race.race_order_count > 0 ? race_lap_of(race.race_order[0].checkpoints) : 0;
    if (race.half_way_lap == race_open_lap && race.race_clock >= race.race_length / 2)
        race.half_way_lap = leader_lap + 1;
    if (race.race_clock >= race.race_length)
        advance_final_lap();
    if (!all_finished())
        return;
    settle_results();
    if (race.race_order_count > 0 && bikes[race.race_results[0].slot]->finished)
        race_write_log("@results.txt", long(std::time(nullptr)));
    // Stops later calls at the top until race_reset clears it, so results are settled and recorded
    // once.
    race.race_over = 1;
    series_record_result();
}

int race_write_log(const char* path, long date)
{
    data_file* f = file_open(path, "wb");
    if (!f)
        return 0;
    bike_lap_rules rules = race_lap_rules();
    file_printf(f, "Time=%.2f|Laps=%d|Track=%s|Date=%ld\r\n", race.race_length * race_dt, race.race_laps,
                track_folder ? track_folder : "", date);
    file_printf(f, "%4s | %12s | %4s | %10s | %4s | %10s\r\n", "No.", "Bike", "Laps", "Total Time", "BLap",
                "Best Time");
    for (int i = 0; i < race.race_order_count; i++) {
        const race_order_entry& e = race.race_results[size_t(i)];
        const bike* b = bikes[e.slot];
        if (!b->finished)
            continue;
        file_printf(f, "%4s | %12s | %4d | ", bike_get_number(b), bike_get_model_name(b),
                    race_lap_of(e.checkpoints));
        print_time(f, int(double(e.tick - race.race_start_tick) * race_dt * 1000));
        int best = race_best_lap(b);
        file_printf(f, " | %4d | ", best);
        print_time(f, best ? int(bike_lap_time(b, best, rules) * 1000) : 0);
        file_puts(f, "\r\n");
    }
    for (int i = 0; i < race.race_order_count; i++) {
        const bike* b = bikes[race.race_results[size_t(i)].slot];
        if (!b->finished)
            continue;
        int n = bike_get_gate_count(b);
        file_printf(f, "\r\n%d\r\n", n);
        for (int g = 0; g < n; g++) {
            int t = bike_get_gate_time(b, g);
            // Times take eight columns, a missed gate nine.
            if (t == -1)
                file_printf(f, " %8d", -1);
            else
                file_printf(f, "%8.3f", (t - race.race_start_tick) * race_dt);
            // Ends the row at a lap's last gate: with a first lap of 5, after gate 4.
            if (g == n - 1 || race_lap_of(g + 1) != race_lap_of(g))
                file_puts(f, "\r\n");
        }
    }
    file_close(f);
    return 1;
}
