/*
 * Flaggers.
 *
 * The start flagger's textures go by the race clock: three in the second
 * after five seconds, then walking from A to B over its walk time, then
 * standing. The lap board counts the leader's next gate as lap g.
 */
#include "game/render/flaggers_draw.h"

#include "bike/draw/bike_draw.h"
#include "foundation/image/texture.h"
#include "game/race/race_state.h"
#include "track/objects/billboard.h"
#include "track/objects/flagger.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double step_seconds = 1.0 / 128;
constexpr int five_second_ticks = 640;

// Null for an index outside the loaded billboards, which the callers take as nothing to draw.
billboard* board_of(int index)
{
    return index >= 0 && index < billboards.count ? &billboards[index] : nullptr;
}

void show(billboard& b, unsigned texture)
{
    // An unchanged texture returns early, otherwise its animation would restart from the current
    // clock on every frame.
    if (b.texture == texture)
        return;
    tex_anim_stop(b.texture);
    tex_anim_start(texture, race.race_clock);
    b.texture = texture;
}

void start_flagger_step()
{
    const start_flagger& f = track_start_flagger;
    billboard* b = board_of(f.billboard);
    if (!b)
        return;
    double now = race.race_clock * step_seconds;
    // s is 5, so the walk begins at 6 seconds. With a walk time of 4, the flagger is half-way at 8
    // seconds and standing at B from 10.
    double s = std::floor(step_seconds * five_second_ticks);
    double walk = (now - (s + 1)) / f.walk_time;
    // Without a positive walk time the quotient is ignored, and the flagger jumps from A to B at 6
    // seconds.
    double k = f.walk_time > 0 ? std::clamp(walk, 0.0, 1.0) : (now >= s + 1 ? 1.0 : 0.0);
    b->x = float(f.a[0] + k * (f.b[0] - f.a[0]));
    b->z = float(f.a[2] + k * (f.b[2] - f.a[2]));
    float lift = float(f.a[1] + k * (f.b[1] - f.a[1]));
    // Over terrain the blended height counts from the ground under the current point, so the walk
    // follows the surface.
    b->y = current_terrain ? lift + terrain_height_at(*current_terrain, b->x, b->z) : lift;
    int shown = now < s + 0.1                    ? 0
                : now < s + 0.4                  ? 1
                : now < s + 1                    ? 2
                : now >= s + 1 + f.walk_time     ? 4
                                                 : 3;
    show(*b, f.textures[size_t(shown)]);
}

void lap_board_step()
{
    billboard* b = board_of(track_lap_board.billboard);
    if (!b)
        return;
    int first = timing.first_lap_length, normal = timing.normal_lap_length;
    int c = race.race_order_count > 0 ? race.race_order[0].checkpoints : 0;
    // With first = 5 and normal = 8, 3 gates passed give lap 0, 4 give 1 and 12 give 2. The test
    // on normal also prevents division by zero.
    int g = c + 1 < first || normal <= 0 ? 0 : (c + 1 - first) / normal + 1;
    const auto& t = track_lap_board.textures;
    // The order decides ties: with a final lap of 3 and a half-way lap of 2, g = 2 shows t[2], not
    // t[1].
    show(*b, g >= race.final_lap         ? t[3]
             : race.final_lap == g + 1   ? t[2]
             : g == race.half_way_lap    ? t[1]
                                    : t[0]);
}

void checkpoint_flaggers_step()
{
    // Flags are rebuilt from nothing on each call, so a gate clears once no rider in trouble is
    // heading for it.
    for (timing_gate& g : timing.gates)
        g.flag = 0;
    for (int i = 0; i < race.race_order_count && i < max_riders; ++i) {
        int slot = race.race_order[size_t(i)].slot;
        if (slot < 0 || slot >= max_riders || !bikes[slot] || !bike_has_mishap(bikes[slot]))
            continue;
        // The number of gates passed is also the index of the next timing entry, so the warning
        // goes to the gate ahead of the rider.
        int entry = timing_entry_at(std::max(race.race_order[size_t(i)].checkpoints, 0));
        int gate = entry < 0 ? -1 : timing_entry_gate(entry);
        if (gate >= 0 && size_t(gate) < timing.gates.size())
            timing.gates[size_t(gate)].flag = 1;
    }
    for (const flagger& f : flaggers) {
        billboard* b = board_of(f.billboard);
        if (!b)
            continue;
        bool alert = false;
        // One flagged gate among those a flagger watches is enough; gate indices out of range are
        // skipped.
        for (int gate : f.gates)
            alert = alert || (gate >= 0 && size_t(gate) < timing.gates.size() && timing.gates[size_t(gate)].flag);
        show(*b, alert ? f.alert_texture : f.normal_texture);
    }
}

}  // namespace

void render_flaggers()
{
    // A track without lap lengths leaves all flaggers and boards as they are.
    if (timing.first_lap_length + timing.normal_lap_length <= 0)
        return;
    start_flagger_step();
    lap_board_step();
    checkpoint_flaggers_step();
}
