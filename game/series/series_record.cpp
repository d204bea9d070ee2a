// Recording a series event from the order a race leaves. Opponents are
// found by their rider number; the player's entry counts for the player
// only, even when an opponent shares the player's number.
#include "game/series/series.h"

#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_timing.h"
#include "game/race/race_order.h"
#include "game/race/race_state.h"

#include <string>

// Turns the order of a race into finishing positions and saves them as the next event of a series.
// series_record_result gathers the finishers from the race state, and series_record_order checks
// that the running event is the next one due before it has them placed here. All positions start
// at N, the last place, so absent riders keep it: with three opponents, an order of the second
// opponent and then a counting player gives them 0 and 1 and leaves the others at 3. Entries that
// match nobody use up no place.
void series_place_finishers(series_record* s, int index, std::span<const series_finisher> order)
{
    series_event& e = s->events[size_t(index)];
    int n = s->opponent_count;
    e.position.fill(n);
    int placed = 0;
    for (const series_finisher& f : order) {
        if (f.player) {
            if (f.counts)
                e.position[size_t(n)] = placed++;
            continue;
        }
        for (int i = 0; i < n; i++)
            if (f.number && std::to_string(s->numbers[size_t(i)]) == f.number) {
                e.position[size_t(i)] = placed++;
                break;
            }
    }
}

void series_record_order(std::span<const series_finisher> order)
{
    series_running run = series_running_event;
    if (run.series < 0)
        return;
    // Cleared before the checks, so the running event ends even when nothing is recorded and a
    // second call does nothing.
    series_running_event = {};
    if (size_t(run.series) >= series_list.size())
        return;
    series_record& s = series_list[size_t(run.series)];
    // Events count strictly in order. With two done only index 2 is accepted, so a finished event
    // cannot be overwritten.
    if (s.events_done != run.event || run.event >= int(s.events.size()))
        return;
    series_place_finishers(&s, run.event, order);
    // The count goes up before ranking and saving, since both cover done events only.
    s.events_done++;
    series_compute_round_ranks(&s);
    series_write_standings(s);
}

void series_record_result()
{
    if (series_running_event.series < 0)
        return;
    const auto& source = race.race_over ? race.race_results : race.race_order;
    bike_lap_rules rules = race_lap_rules();
    // Taken from the live order even when the results are the source; null when nobody is in the
    // order.
    bike* leader = race.race_order_count > 0 ? bikes[race.race_order[0].slot] : nullptr;
    std::vector<series_finisher> order;
    for (int i = 0; i < race.race_order_count && i < max_riders; i++) {
        int slot = source[size_t(i)].slot;
        bike* b = bikes[slot];
        if (!b)
            continue;
        int player = race.slot_kind[slot] == slot_local_player;
        // Once the race is over the player takes a place in any case. Before that, an unfinished
        // or penalised player stays last, and the riders behind move up.
        int counts = player && (race.race_over || (bike_has_finished(b, rules, leader) && race_penalty_ticks(b) == 0));
        order.push_back({player, counts, bike_get_number(b)});
    }
    series_record_order(order);
}

const char* series_event_name()
{
    series_running run = series_running_event;
    // A stale index into a reloaded list gives null as well, not just the idle value -1.
    if (run.series < 0 || size_t(run.series) >= series_list.size())
        return nullptr;
    const series_record& s = series_list[size_t(run.series)];
    if (run.event < 0 || run.event >= int(s.events.size()))
        return nullptr;
    return s.events[size_t(run.event)].name;
}
