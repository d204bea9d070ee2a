/*
 * The timing record. gate_ticks holds the race clock at each gate the
 * rider passed, in order; the network may report stamps out of order, so
 * missing ones read -1. Lap k ends at the stamp of the last gate of lap k:
 * index F - 1 for the first lap, F + L (k - 1) - 1 after it. Those indices
 * are formed in 64 bits and read through the bounds-checked accessor, since
 * the final lap of an open race is a million.
 */
#include "bike/physics/bike_timing.h"

#include "bike/physics/physics_world.h"

#include <cstdint>

namespace {

// The largest stamp index a server may name.
constexpr int gate_index_limit = 65536;

int gate_time(const bike* b, int64_t i)
{
    return i >= 0 && i < b->gate_ticks.count ? b->gate_ticks[int(i)] : -1;
}

// Index of the last gate of lap k (k >= 1).
int64_t lap_end_index(const bike_lap_rules& r, int64_t k)
{
    return int64_t(r.first_lap_length) + int64_t(r.normal_lap_length) * (k - 1) - 1;
}

}  // namespace

void bike_set_gate_time(bike* b, int i, int tick)
{
    if (i < 0 || i >= gate_index_limit)
        return;
    while (b->gate_ticks.count <= i)
        if (!array_append(b->gate_ticks, -1))
            return;
    b->gate_ticks[i] = tick;
}

void bike_set_gate_count(bike* b, int n)
{
    if (n < 0)
        n = 0;
    if (n < b->gates_passed)
        b->finished = 0;
    if (b->gate_ticks.count > n)
        b->gate_ticks.count = n;
    b->gates_passed = n;
    b->mishap = 0;
}

int bike_get_gate_count(const bike* b)
{
    return b->gates_passed;
}

int bike_get_gate_time(const bike* b, int i)
{
    return gate_time(b, i);
}

int bike_laps_completed(const bike* b, const bike_lap_rules& r)
{
    if (r.gate_count == 0)
        return 0;
    int n = b->gates_passed;
    if (n < r.first_lap_length)
        return 0;
    if (r.normal_lap_length <= 0)
        return 1;
    return (n - r.first_lap_length) / r.normal_lap_length + 1;
}

float bike_lap_time(const bike* b, int k, const bike_lap_rules& r)
{
    int done = bike_laps_completed(b, r);
    if (k < 0)
        k = done;
    if (r.gate_count == 0 || k <= 0 || k > done)
        return 0;
    int start = k == 1 ? r.race_start_tick : gate_time(b, lap_end_index(r, k - 1));
    int end = gate_time(b, lap_end_index(r, k));
    if (start == -1 || end == -1)
        return 0;
    return float(double(int64_t(end) - start) * physics_step_length);
}

int bike_has_finished(bike* b, const bike_lap_rules& r, const bike* leader)
{
    if (b->finished)
        return 1;
    if (!leader)
        return 0;
    int64_t last = r.final_lap == 0 ? 0 : lap_end_index(r, r.final_lap);
    if (int64_t(leader->gates_passed) <= last)
        return 0;
    int leader_stamp = gate_time(leader, last);
    if (leader_stamp == -1)
        return 0;
    int n = b->gates_passed;
    int64_t reference = 0;
    if (n >= r.first_lap_length) {
        int laps = r.normal_lap_length > 0 ? (n - r.first_lap_length) / r.normal_lap_length : 0;
        reference = int64_t(r.first_lap_length) + int64_t(r.normal_lap_length) * laps - 1;
    }
    int stamp = gate_time(b, reference);
    if (stamp < leader_stamp)
        return 0;
    b->finished = 1;
    return 1;
}
