/*
 * Advances the race by one fixed step, calling the physics, riders and demo modules mostly through
 * the race_calls table. Contacts come first, because the world step solves the joints they create;
 * the riders' controllers and gate checks then work on the moved bodies, and the clock goes up
 * last before the demo frame is recorded and played. The shared state is the global race record
 * and the bikes array, whose slot kinds decide whether a bike is simulated. In a time trial, a
 * completed lap in slot 0 also swaps the ghosts and demo files for the next attempt.
 */
#include "game/race/race_step.h"

#include "bike/collision/bike_collide.h"
#include "bike/timing/gate_step.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/world.h"
#include "foundation/core/utilities.h"
#include "bike/robots/autopilot.h"
#include "game/demo/demo_play.h"
#include "game/demo/demo_record.h"
#include "bike/physics/roost.h"
#include "game/race/race_best_lap.h"
#include "game/race/race_online.h"
#include "game/race/race_order.h"
#include "game/race/race_setup.h"
#include "game/race/race_step_calls.h"
#include "foundation/files/stream.h"
#include "track/load/track_choice.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The entries are matched by position, so they must follow the member order of race_step_calls.
// Several members share a signature, such as bike_step and gate_step, and swapping those would
// still compile.
const race_step_calls race_real_calls = {
    bike_collide_track, bike_collide_skip, bike_collide_bike, bike_emit_dirt, dWorldStep, dJointGroupEmpty,
    autopilot_step, bike_step, bike_gate_step, roost_update, demo_record_frame, bike_collide_bike_damped,
    bike_collide_ahead,
};
race_step_calls race_calls = race_real_calls;

namespace {

void race_contacts()
{
    if (race_online()) {
        race_contacts_online();
        return;
    }
    // Only bikes simulated here enter the field, so ghosts and demo riders never take part in the
    // pair tests below.
    bike* field[max_riders];
    int n = 0;
    for (int i = 0; i < max_riders; i++)
        if (bikes[i] && race.slot_kind[i] != slot_from_outside)
            field[n++] = bikes[i];
    // The terrain tests run at once; the joints come in slot order below.
    race_calls.collide_ahead(std::span<bike* const>(field, size_t(n)), race.race_clock);
    for (int i = 0; i < max_riders; i++) {
        bike* b = bikes[i];
        if (!b)
            continue;
        if (race.slot_kind[i] == slot_from_outside)
            race_calls.collide_skip(b);
        else
            race_calls.collide_track(b, race.race_clock);
    }
    // The sort fixes both the order of the pair tests and which bike of a pair is passed first.
    // Each pair is tested once, as j starts after i.
    util_heap_sort(field, n, sizeof(bike*), race_cmp_speed);
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            race_calls.collide_bike(field[i], field[j], race.race_clock);
}

// The first rider to throw dirt turns with the clock.
void race_throw_dirt()
{
    int occupied[max_riders];
    int n = 0;
    for (int i = 0; i < max_riders; i++)
        if (bikes[i])
            occupied[n++] = i;
    // With three bikes and clock 7 the turn starts at index 7 % 3 = 1 and runs 1, 2, 0. With no
    // bikes the loop body, and so the modulo, is never reached.
    for (int k = 0; k < n; k++) {
        int slot = occupied[(race.race_clock + k) % n];
        race_calls.emit_dirt(bikes[slot], race.slot_kind[slot] != slot_from_outside, race.race_clock);
    }
}

void race_ride()
{
    race_clock_view view = race_view();
    for (int i = 0; i < max_riders; i++) {
        bike* b = bikes[i];
        if (!b)
            continue;
        if (race.slot_kind[i] == slot_robot)
            race_calls.autopilot(b, view);
        // Remote riders are posed, not simulated; their gates come from the server.
        int remote = race_online() && race.slot_kind[i] == slot_from_outside;
        if (remote)
            bike_disable_bodies(b);
        // The autopilot has already run for a robot, so this step can act on its decisions from
        // the same tick.
        race_calls.bike_step(b, view);
        if (!remote)
            race_calls.gate_step(b, view);
        // A gate crossing may have moved the leader on.
        view = race_view();
    }
}

// Steps from the lap line to the next in the rider's gate record, 0 when a
// stamp of that lap is missing.
int race_last_lap_ticks(const bike* b)
{
    // The lap line is gate index first - 1. With first = 5 and normal = 8, the stamps 4 to 12 must
    // all be present, and the result is stamp 12 minus stamp 4.
    int first = timing.first_lap_length, normal = timing.normal_lap_length;
    for (int i = first - 1; i <= first + normal - 1; i++)
        if (bike_get_gate_time(b, i) == -1)
            return 0;
    return bike_get_gate_time(b, first + normal - 1) - bike_get_gate_time(b, first - 1);
}

void race_note_lap(int lap)
{
    // Zero stands for no lap on both sides: an incomplete lap is ignored, and the first real one
    // is taken whatever its length.
    if (lap > 0 && (race.best_lap_ticks == 0 || lap < race.best_lap_ticks))
        race.best_lap_ticks = lap;
}

int race_best_lap_demo_exists()
{
    std::string name = std::string("@") + track_folder + "/fastlap.rvdemo";
    data_file* f = file_open(name.c_str(), "rb");
    if (f)
        file_close(f);
    return f != nullptr;
}

// The best lap's riders from slot 1 on, driven by its frames.
void race_place_ghosts(const demo_header& demo, int gates)
{
    // Ghosts start at slot 1 because slot 0 is the player's, so at most max_riders - 1 of them
    // fit.
    for (int i = 0; i < std::min(demo.rider_count, max_riders - 1); i++) {
        bike* b = race_create_demo_rider(i + 1, demo.riders[size_t(i)]);
        bikes[i + 1] = b;
        // Disabled bodies are left out of the world step, so gravity does not pull the ghosts away
        // from their recorded poses.
        bike_disable_bodies(b);
        bike_set_gate_count(b, gates);
    }
}

}  // namespace

// At the lap line a time-trial attempt ends and the next begins.
void race_next_attempt()
{
    bike* player = bikes[0];
    // Both counts are read before the loop below destroys the ghost; -1 means there was none to
    // race.
    int a = bike_get_gate_count(player);
    int b = bikes[1] ? bike_get_gate_count(bikes[1]) : -1;
    demo_play_close();
    demo_record_close();
    for (int i = 1; i < max_riders; i++) {
        bike_destroy(bikes[i]);
        bikes[i] = nullptr;
        race.slot_kind[i] = slot_from_outside;
    }
    // Without gates or a track folder the old ghosts are gone and the demos closed, but no new
    // attempt is recorded.
    if (timing.gate_count == 0 || !track_folder)
        return;
    int have_best = race_best_lap_demo_exists();
    int lap = race_last_lap_ticks(player);
    race.last_lap_ticks = lap;
    race_note_lap(lap);
    // With a stored lap, the player must be strictly ahead in gates and have every stamp: 13 gates
    // against 12 replaces it, while 12 against 12 keeps the old one.
    if (!have_best || (a >= 0 && a > b && lap > 0))
        race_keep_best_lap_demo(track_folder);
    int opened = demo_play_open();
    demo_record_open();
    int g = std::max(timing.first_lap_length - 1, 0);
    if (opened)
        race_place_ghosts(*demo_playing(), g);
    // The lap was measured above, before this rewinds the player's count to just before the lap
    // line. The gate step then runs in the same tick, so the finish check sees its result.
    bike_set_gate_count(player, g);
    bike_gate_step(player, race_view());
    race_check_finish();
}

void race_animate_start_gates()
{
    // Ten seconds after the start the gates are left alone, and the statues keep the last rotation
    // written.
    if (race.race_clock * race_dt > race.race_start_tick * race_dt + 10)
        return;
    for (int g = 0; g < timing.start_gate_count; g++) {
        start_gate& gate = timing.start_gates[size_t(g)];
        if (gate.statue < 0 || gate.statue >= statues.count || gate.drop <= 0)
            continue;
        statue& s = statues[gate.statue];
        // Gates hold until the start tick has passed, then lose 8/128 = 0.0625 per step, so a drop
        // of 1 takes 16 steps. The step that reaches 0 still writes its rotation; later ones skip
        // the gate.
        if (race.race_clock > race.race_start_tick && s.last_contact_tick != race.race_clock)
            gate.drop = std::max(0.0f, float(gate.drop - 8 * race_dt));
        float frame[9];
        terrain_frame_at(frame, s.x, s.z, s.angle);
        double a = gate.drop * 3 * std::numbers::pi / 16;
        float c = float(std::cos(a)), sn = float(std::sin(a));
        // This tilts about the gate's own x axis. Multiplied on the right of the ground frame, it
        // keeps the hinge aligned with the slope and heading.
        const float r[9] = {1, 0, 0, 0, c, sn, 0, -sn, c};
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                float sum = 0;
                for (int k = 0; k < 3; k++)
                    sum += frame[i * 3 + k] * r[k * 3 + j];
                s.rotation[i * 3 + j] = sum;
            }
    }
}

void race_tick()
{
    bike_lap_rules rules = race_lap_rules();
    int laps[2] = {};
    // Lap counts are taken before the riders move, so a difference after the step means the lap
    // line was crossed in this tick.
    for (int i = 0; i < 2 && race.time_trial; i++)
        laps[i] = bikes[i] ? bike_laps_completed(bikes[i], rules) : 0;
    if (race_online())
        race_place_remote_riders();
    race_contacts();
    race_throw_dirt();
    race_calls.world_step(physics_world, race_dt);
    // Contact joints serve one world step only; left in the group, they would go on acting at
    // outdated contact points.
    race_calls.group_empty(contact_group);
    race_ride();
    race_calls.roost_update(race.race_clock);
    race_animate_start_gates();
    race.race_clock++;
    race_calls.record_frame();
    demo_play_frame();
    if (!race.time_trial)
        return;
    // The ghost's lap is noted first, because race_next_attempt destroys the bike in slot 1.
    if (bikes[1] && bike_laps_completed(bikes[1], rules) != laps[1])
        race_note_lap(race_last_lap_ticks(bikes[1]));
    if (bikes[0] && bike_laps_completed(bikes[0], rules) != laps[0])
        race_next_attempt();
}
