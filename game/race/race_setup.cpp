/*
 * Builds a race from a lineup: loads the track, deals the robots, creates and places the bikes and
 * sets the limits the finish check uses. race_reset runs the whole sequence, and its order
 * matters: the old result is recorded and the old clock taken as shuffle seed before the race
 * state is overwritten, the old bikes go before the track may change, and the new bikes need the
 * terrain loaded. race_robot_rows turns the lineup codes into roster rows, from which
 * race_create_bikes fills the shared bikes array.
 */
#include "game/race/race_setup.h"

#include "bike/collision/bike_collide.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/world.h"
#include "foundation/core/console.h"
#include "foundation/core/rng.h"
#include "bike/robots/autopilot.h"
#include "bike/robots/line_race.h"
#include "game/demo/demo_play.h"
#include "game/demo/demo_record.h"
#include "game/net/client.h"
#include "bike/physics/roost.h"
#include "game/series/series.h"
#include "bike/robots/robots.h"
#include "bike/sound/engine_sound.h"
#include "game/settings/bike_setup.h"
#include "game/race/race_order.h"
#include "game/race/race_roster.h"
#include "game/settings/settings.h"
#include "game/settings/skin_choices.h"
#include "game/shell.h"
#include "track/load/track_choice.h"
#include "track/objects/timing.h"
#include "track/objects/track_load.h"
#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The folder name track_folder points at while a track is loaded.
std::string loaded_folder;

void race_free_bikes()
{
    console_printf("Deallocating bikes\n");
    for (int i = 0; i < max_riders; i++) {
        bike_destroy(bikes[i]);
        bikes[i] = nullptr;
    }
    // Order entries name slots whose bikes are now gone, and the ranking code reads bikes through
    // them without a null test.
    race.race_order_count = 0;
    console_printf("Finished deallocating bikes\n");
}

const char* chosen_track()
{
    int i = settings.track.current;
    if (i < 0 || size_t(i) >= program.tracks.size())
        return nullptr;
    return program.tracks[size_t(i)].dir.c_str();
}

// 1 with the track loaded: the played demo's, else the network race's,
// else the chosen one. A network race rides the ground as loaded: an
// edited terrain is loaded again, and the terrain stays locked while the
// race runs.
int race_load_track(int network)
{
    const char* want = demo_playing() ? demo_track().c_str() : network ? net_client.track.c_str() : chosen_track();
    if (!want)
        return track_loaded();
    int edited = network && current_terrain && current_terrain->edited;
    if (!track_loaded() || !track_folder || loaded_folder != want || edited) {
        if (track_loaded())
            track_free();
        loaded_folder = want;
        // Assigning the string may move its buffer, so the pointer has to be taken again.
        track_folder = loaded_folder.c_str();
        if (!track_load(program.window, settings.fov.value))
            return 0;
    }
    if (current_terrain)
        current_terrain->locked = network;
    return 1;
}

}  // namespace

// At most one local player is kept, and the view goes to that slot, else to the first slot in use.
// With robot, local, empty, local, slot 1 is viewed and slot 3 is emptied. An empty lineup gets a
// robot in slot 0.
void race_settle_lineup()
{
    int first = -1;
    for (int i = 0; i < max_riders && first < 0; i++)
        if (race.lineup[i] != lineup_empty)
            first = i;
    if (first < 0)
        race.lineup[0] = lineup_robot;
    else
        race.viewed_slot = first;
    int player = -1;
    for (int i = 0; i < max_riders; i++) {
        if (race.lineup[i] != lineup_local_player)
            continue;
        if (player < 0)
            race.viewed_slot = player = i;
        else
            race.lineup[i] = lineup_empty;
    }
}

namespace {

// Null asks for the default skin. Otherwise the pointer is into name, so name has to outlive its
// use.
const char* skin_or_default(const std::string& name)
{
    return name.empty() ? nullptr : name.c_str();
}

}  // namespace

bike* race_create_demo_rider(int slot, const demo_rider& r)
{
    return bike_create(race_bike_model_name(r.model.c_str()), slot, r.number.c_str(), skin_or_default(r.gear),
                       skin_or_default(r.helmet), skin_or_default(r.bike), skin_or_default(r.wheels));
}

namespace {

// Brings the first later roster row that fits to position k.
template <typename Fits>
void race_pick_row(std::array<int, robot_roster_size>& perm, int k, Fits fits)
{
    // Searches only behind k, as the rows before it are already dealt. When nothing there fits,
    // position k keeps its row, whether that fits or not. Swapping keeps each row in the
    // permutation exactly once.
    for (int r = robot_roster_size - 1; r > k; r--)
        if (fits(robot_table()[size_t(perm[size_t(r)])])) {
            std::swap(perm[size_t(r)], perm[size_t(k)]);
            return;
        }
}

bike* race_create_player(int slot)
{
    const menu_choice& model = settings.bike;
    const char* name = model.option_count > 0 ? model.options[model.current] : "crf250(2009)";
    return bike_create(race_bike_model_name(name), slot, settings.number.text.data(),
                       settings_skin_path(settings.rider_texture),
                       settings_skin_path(settings.head_texture),
                       settings_skin_path(settings.bike_texture),
                       settings_skin_path(settings.wheel_texture));
}

// A rider of a network race, from the slot's received rider string.
bike* race_create_network_rider(int slot)
{
    const net_rider& r = net_client.riders[size_t(slot)];
    return bike_create(race_bike_model_name(r.model.c_str()), slot, r.number.c_str(), skin_or_default(r.gear),
                       skin_or_default(r.helmet), skin_or_default(r.bike_graphics),
                       skin_or_default(r.wheel_graphics));
}

// In a network race the local rider takes its grid position (its slot
// when watching); the others wait on a row until their states arrive.
race_grid_place race_network_place(int slot)
{
    if (race.lineup[slot] != lineup_local_player)
        return {5.0f * float(slot), 5, 0};
    return race_grid_position(net_grid_position < max_riders ? net_grid_position : net_client.slot);
}

bike* race_create_robot(int slot, const robot_rider& r)
{
    return bike_create(race_bike_model_name(r.model), slot, r.number, r.body_texture, r.head_texture,
                       r.bike_texture, r.wheels_texture);
}

void race_create_bikes(const std::array<int, max_riders>& rows, int network)
{
    const demo_header* demo = demo_playing();
    int placed = 0;
    for (int i = 0; i < max_riders; i++) {
        race.slot_kind[i] = slot_from_outside;
        const robot_rider* robot = rows[size_t(i)] >= 0 ? &robot_table()[size_t(rows[size_t(i)])] : nullptr;
        bike* b = nullptr;
        slot_kind_code kind = robot ? slot_robot : slot_local_player;
        if (race.lineup[i] == lineup_local_player) {
            b = network ? race_create_network_rider(i) : race_create_player(i);
        } else if (network && race.lineup[i] == lineup_network) {
            b = race_create_network_rider(i);
            kind = slot_from_outside;
        } else if (robot) {
            b = race_create_robot(i, *robot);
        } else if (race.lineup[i] == lineup_empty && demo && placed < demo->rider_count) {
            // Demo riders fill the empty slots in turn: with a local player in slot 0 and the rest
            // empty, demo rider 0 goes to slot 1.
            b = race_create_demo_rider(i, demo->riders[size_t(placed++)]);
            kind = slot_from_outside;
        }
        if (!b)
            continue;
        bikes[i] = b;
        race.slot_kind[i] = kind;
        race_grid_place at = network ? race_network_place(i) : race_grid_position(i);
        race_place_bike(b, at.x, at.z, at.angle);
        if (kind == slot_from_outside)
            bike_disable_bodies(b);
        else
            bike_enable_bodies(b);
        if (robot)
            autopilot_set_personality(b, practice ? "tester" : robot->personality);
    }
}

}  // namespace

std::array<int, robot_roster_size> race_roster_order(uint32_t seed)
{
    std::array<int, robot_roster_size> perm;
    for (int i = 0; i < robot_roster_size; i++)
        perm[size_t(i)] = i;
    rng_seed(seed);
    // The swap partner lies in 0 to i - 1, never i itself, so no row ends at its own index.
    // Stopping at 1 also keeps the modulus above zero.
    for (int i = robot_roster_size - 1; i >= 1; i--)
        std::swap(perm[size_t(i)], perm[size_t((rng_next() >> 16) % uint32_t(i))]);
    return perm;
}

// Deals rows in slot order; k counts those dealt, so no rider appears twice. The codes robot, 125
// robot, empty, robot take perm[0], perm[1], nothing (-1) and perm[2]. A code of
// lineup_series_robot + 45 asks for rider number 45. Once all 80 rows are dealt, further slots get
// -1.
std::array<int, max_riders> race_robot_rows(const int* codes, std::array<int, robot_roster_size>& perm)
{
    std::array<int, max_riders> rows;
    int k = 0;
    for (int i = 0; i < max_riders; i++) {
        int code = codes[i];
        rows[size_t(i)] = -1;
        if (code == lineup_robot_125 || code == lineup_robot_250) {
            const char* size = code == lineup_robot_125 ? "125" : "250";
            race_pick_row(perm, k, [&](const robot_rider& r) { return std::strstr(r.model, size); });
        } else if (code > lineup_series_robot) {
            std::string number = std::to_string(code - lineup_series_robot);
            race_pick_row(perm, k, [&](const robot_rider& r) { return number == r.number; });
        } else if (code != lineup_robot) {
            continue;
        }
        if (k < robot_roster_size)
            rows[size_t(i)] = perm[size_t(k++)];
    }
    return rows;
}

race_grid_place race_grid_position(int p)
{
    int g = timing.start_gate_count;
    if (g <= 0) {
        float half = current_terrain ? current_terrain->field_size / 2 : 0;
        return {5.0f * float(p) + half, half, 0};
    }
    const start_gate& gate = timing.start_gates[size_t(p % g)];
    // p / g is a whole number, the row behind the gates. With 20 gates, position 23 is gate 3 in
    // row 1, 10 * (1 + 1/16) = 10.625 back. Adding sin and cos moves backwards, as a bike at this
    // angle faces (-sin, -cos).
    float d = 10 * (float(p / g) + 1.0f / 16);
    return {gate.x + d * std::sin(gate.angle), gate.z + d * std::cos(gate.angle), gate.angle};
}

// Needs a loaded terrain. The first height is that of one grid sample near the point, which can be
// too low for the bike on a slope, so the bike is raised by 0.25 at a time until it no longer
// touches.
void race_place_bike(bike* b, float x, float z, float angle)
{
    const terrain& t = *current_terrain;
    int n = t.grid_size;
    int col = std::clamp(int(x / t.spacing), 0, n - 1);
    int row = std::clamp(int(z / t.spacing), 0, n - 1);
    float h = t.heights[size_t(row) * size_t(n) + size_t(col)];
    // Far more lifts than any bike on any terrain needs.
    for (int tries = 0; tries < 1 << 16; tries++) {
        // Each try starts from the reset pose, so the turn and the move do not add up over the
        // tries.
        bike_reset_pose(b);
        bike_rotate(b, 0, 1, 0, angle);
        bike_translate(b, x, h, z);
        h += 0.25f;
        if (!bike_collide_terrain(b))
            break;
    }
    // The collision tests can leave contact joints, which would push on the bike at the next world
    // step.
    dJointGroupEmpty(contact_group);
}

void race_set_lap_limits()
{
    if (race.race_length == 0) {
        race.final_lap = race.race_laps;
        // Rounded up: 5 laps give 3, 4 give 2.
        race.half_way_lap = (race.race_laps + 1) / 2;
    } else {
        // Left open until race_check_finish sees the clock reach half and then all of the time.
        race.final_lap = race.half_way_lap = race_open_lap;
    }
}

void race_time_trial_restart()
{
    demo_play_close();
    demo_record_close();
    for (int i = 1; i < max_riders; i++) {
        bike_destroy(bikes[i]);
        bikes[i] = nullptr;
        race.slot_kind[i] = slot_from_outside;
    }
    bike* b = bikes[0];
    if (!b || timing.gate_count == 0)
        return;
    // With a first lap of 5 gates, g is 3: the rider starts at gate 3 with gates 0 to 2 counted as
    // passed, and passing gate 4 then brings lap 1.
    int g = std::max(timing.first_lap_length - 2, 0);
    int entry = timing_entry_at(g);
    if (entry < 0 || size_t(timing_entry_gate(entry)) >= timing.gates.size())
        return;
    const timing_gate& gate = timing.gates[size_t(timing_entry_gate(entry))];
    float angle = std::atan2(-gate.direction[0], -gate.direction[2]);
    race_place_bike(b, gate.point[0], gate.point[2], angle);
    bike_set_gate_count(b, g);
    race.last_lap_ticks = 0;
    race_check_finish();
}

void race_reset(const int* given, int play_demo, int record, int time_limit, int laps, int skill)
{
    series_record_result();
    // Must come before the clock is zeroed below, as the old race's clock is the seed.
    std::array<int, robot_roster_size> perm = race_roster_order(uint32_t(race.race_clock));
    if (track_loaded())
        lines_save_current();
    demo_play_close();
    demo_record_close();
    race_free_bikes();

    race.race_clock = 0;
    race.race_length = time_limit;
    race.race_laps = laps;
    // u runs from 0 to just under 1, so the start falls 13 to 15 seconds in, at steps 1664 to
    // 1919.
    double u = double(rng_next() & 0x7fffffff) * std::ldexp(1.0, -31);
    race.race_start_tick = int((2 * u + 13) / race_dt);
    // A network race is told by the address of the lineup, not its contents, so a copy of it would
    // count as a local race.
    int network = given && given == net_client.lineup.data();
    if (network)
        race.race_start_tick = net_client.start_delay;
    race.time_trial = given == nullptr;
    int demo = play_demo && demo_play_open();

    for (int i = 0; i < max_riders; i++)
        race.slot_kind[i] = slot_from_outside;
    if (!race_load_track(network)) {
        program.view_mode = view_no_track;
        return;
    }
    for (int i = 0; i < max_riders; i++)
        race.lineup[i] = given ? given[i] : lineup_empty;
    if (race.time_trial) {
        race.last_lap_ticks = race.best_lap_ticks = 0;
        race.lineup[0] = lineup_local_player;
        // Five minutes, 38400 steps, is past any start tick drawn above.
        race.race_clock = int(300 / race_dt);
    }
    if (!demo)
        race_settle_lineup();
    lines_load_for_skill(skill);
    race_create_bikes(race_robot_rows(race.lineup, perm), network);
    if (record)
        demo_record_open();
    roost_reset();
    static_assert(engine_slot_count == max_riders);
    for (int i = 0; i < max_riders; i++) {
        engine_voice_free(&engine_sounds[size_t(i)]);
        engine_voice_init(&engine_sounds[size_t(i)], program.audio, bikes[i]);
    }
    race_set_lap_limits();
    for (int g = 0; g < timing.start_gate_count; g++)
        timing.start_gates[size_t(g)].drop = 1.0f;
    if (race.time_trial)
        race_time_trial_restart();
    demo_record_frame();
    demo_play_frame();
    // Cleared before the check, which returns at once while the last race's flag stands.
    race.race_over = 0;
    race_check_finish();
    // The viewed slot can be without a bike, for instance when its creation failed; the leader is
    // then shown instead.
    if (race.viewed_slot < 0 || race.viewed_slot >= max_riders || !bikes[race.viewed_slot])
        race.viewed_slot = race.race_order_count > 0 ? race.race_order[0].slot : 0;
    dJointGroupEmpty(contact_group);
    if (bikes[race.viewed_slot] && race.slot_kind[race.viewed_slot] == slot_local_player)
        bike_apply_setup(bikes[race.viewed_slot]);
}
