/*
 * Places the riders driven from outside and runs the contacts while connected. A watching client,
 * whose grid position is max_riders or more, replays recorded states, while a racing one
 * extrapolates from the last state heard. Contacts use only riders heard within the last second.
 */
#include "game/race/race_online.h"

#include "bike/physics/bike_state.h"
#include "foundation/core/utilities.h"
#include "game/demo/state_history.h"
#include "game/net/client.h"
#include "game/race/race_order.h"
#include "game/race/race_state.h"
#include "game/race/race_step_calls.h"

#include <algorithm>

namespace {

constexpr int watch_lag = 127;   // steps a watching client trails the race
constexpr int extrapolate_most = 64;

}  // namespace

int race_online()
{
    return net_socket != -1;
}

int race_heard_lately(int slot)
{
    if (slot == net_client.slot)
        return 1;
    // The subtraction is unsigned, so a tick later than the clock becomes a huge step count; a
    // negative one would pass the test below.
    uint32_t since = uint32_t(race.race_clock) - net_client.last_state_tick[size_t(slot)];
    return double(since) * race_dt < 1.0;
}

void race_place_remote_riders()
{
    for (int i = 0; i < max_riders; i++) {
        bike* b = bikes[i];
        if (!b || race.slot_kind[i] != slot_from_outside)
            continue;
        if (net_grid_position >= max_riders) {
            packed_bike_state s;
            // Sampling in the past reads from the history: at clock 1000 the state shown is that
            // of step 873.
            bike_state_history_sample(i, s, race.race_clock - watch_lag);
            bike_unpack_state(b, s, 5, 1, race.race_clock);
            continue;
        }
        uint32_t last = net_client.last_state_tick[size_t(i)];
        int d = race.race_clock - int(last);
        // A last tick of 0 means no state yet, so the bike stays put. The cap limits the guess:
        // 200 steps of silence still move it only 64.
        if (last != 0 && d > 0)
            bike_extrapolate(b, std::min(d, extrapolate_most));
    }
}

void race_contacts_online()
{
    bike* heard[max_riders];
    int n = 0;
    for (int i = 0; i < max_riders; i++) {
        if (!bikes[i] || race.slot_kind[i] != slot_from_outside || !race_heard_lately(i))
            continue;
        // Done before the own-slot test below, so it also happens for a client without a bike of
        // its own.
        race_calls.collide_skip(bikes[i]);
        heard[n++] = bikes[i];
    }
    int own = net_client.slot;
    if (own < 0 || own >= max_riders || !bikes[own])
        return;
    bike* local = bikes[own];
    race_calls.collide_track(local, race.race_clock);
    if (net_grid_position >= max_riders)
        return;
    // Sorted by race_cmp_speed first, because the contacts below are worked out one after another
    // in this order.
    util_heap_sort(heard, n, sizeof(bike*), race_cmp_speed);
    for (int k = 0; k < n; k++)
        race_calls.collide_bike_damped(local, heard[k], race.race_clock);
}
