/*
 * Answers the HUD's questions about the race by comparing the steps at which riders passed the
 * same gates. The public functions check the index against the order, then hand pairs of entries
 * to lead_ticks for gaps or about_to_lap for lapping. Both read their times through gate_tick,
 * which gives -1 for a slot without a bike. Nothing is kept between calls.
 */
#include "game/hud/hud_race.h"

#include "game/race/race_order.h"
#include "track/objects/timing.h"

#include <algorithm>

namespace {

constexpr int lapped_my_window = 15 * 128;   // steps
constexpr int lapped_their_window = 3 * 128;

int gate_tick(int slot, int i)
{
    const bike* b = bikes[slot];
    return b ? bike_get_gate_time(b, i) : -1;
}

// Steps by which `other` is ahead of `me`.
int lead_ticks(const race_order_entry& me, const race_order_entry& other)
{
    // Level on gates: the last gate of both decides.
    if (me.checkpoints == other.checkpoints)
        return gate_tick(me.slot, me.checkpoints - 1) - gate_tick(other.slot, other.checkpoints - 1);
    // Otherwise the last gate both have passed decides: with 10 and 7 checkpoints that is gate 6.
    // No common gate, or a time below 1, counts as no gap.
    int g = std::min(me.checkpoints, other.checkpoints) - 1;
    int mine = gate_tick(me.slot, g), theirs = gate_tick(other.slot, g);
    if (g < 0 || mine < 1 || theirs < 1)
        return 0;
    return mine - theirs;
}

int about_to_lap(const race_order_entry& me, const race_order_entry& other)
{
    int c = timing.normal_lap_length, mine = me.checkpoints, d = other.checkpoints;
    if (c <= 0 || mine < timing.first_lap_length || d <= mine)
        return 0;
    int k = (d - mine - 1) / c;
    int g = d - c * k - c - 1;
    int t = gate_tick(me.slot, g);
    if (t < 0)
        return 0;
    int their_last = gate_tick(other.slot, d - 1), my_last = gate_tick(me.slot, mine - 1);
    // The other must have reached that spot after me but less than 3 seconds (384 steps) later,
    // and my own last gate must be at most 15 seconds past it.
    return their_last >= t && my_last - t <= lapped_my_window && their_last - t < lapped_their_window;
}

}  // namespace

int hud_position(std::span<const race_order_entry> order, int slot)
{
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].slot == slot)
            return int(i);
    return -1;
}

int hud_gap_ticks(std::span<const race_order_entry> order, int i)
{
    if (order.size() < 2 || i < 0 || size_t(i) >= order.size())
        return 0;
    if (i == 0)
        return lead_ticks(order[1], order[0]);
    // lead_ticks is positive when the rider ahead got there first, so the sign is turned for a
    // chaser: 1280 against 1216 gives -64.
    return -lead_ticks(order[size_t(i)], order[size_t(i) - 1]);
}

float hud_best_lap_seconds(const bike* b, int* lap)
{
    int k = race_best_lap(b);
    *lap = k;
    return k > 0 ? bike_lap_time(b, k, race_lap_rules()) : 0;
}

float hud_last_lap_seconds(const bike* b)
{
    bike_lap_rules rules = race_lap_rules();
    if (bike_laps_completed(b, rules) < 2)
        return 0;
    return bike_lap_time(b, -1, rules);
}

std::string hud_lapping_list(std::span<const race_order_entry> order, int i)
{
    std::string list;
    if (order.size() < 2 || i < 0 || size_t(i) >= order.size())
        return list;
    for (int j = 0; j < i; ++j) {
        const race_order_entry& other = order[size_t(j)];
        if (bikes[other.slot] && about_to_lap(order[size_t(i)], other))
            list += std::string(" ") + bikes[other.slot]->number.data() + " ";
    }
    return list;
}
