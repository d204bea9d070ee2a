// The race behind the client: set-up, the loaded track's digest, the race
// clock, the bikes' packed states and gate stamps.
#include "game/net/race_link.h"

#include "bike/pending/bike.h"
#include "bike/physics/bike_state.h"
#include "bike/physics/bike_timing.h"
#include "game/menu/menu.h"
#include "game/net/client.h"
#include "game/race/race_order.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "foundation/files/skins.h"
#include "game/settings/settings.h"
#include "game/settings/skin_choices.h"
#include "game/shell.h"
#include "track/objects/timing.h"
#include "track/objects/track_load.h"

#include <algorithm>

// The range is tested before bikes is indexed, so 40, the no-slot value, gives null just as an
// empty entry does. The callers below rely on this and test only the pointer.
static bike* slot_bike(int slot)
{
    return slot >= 0 && slot < net_slots ? bikes[slot] : nullptr;
}

// Compares whole directory names, so a prefix is no match, and an empty track list gives 0.
static int link_track_known(std::string_view name)
{
    return std::any_of(program.tracks.begin(), program.tracks.end(),
                       [&](const track_entry& t) { return t.dir == name; });
}

// The caller decides the lineup, time limit and laps; the record choice is read from the settings
// at the moment of the call, and the two remaining arguments are fixed at 0.
static void link_set_up(const int* lineup_codes, int time_limit, int laps)
{
    race_reset(lineup_codes, 0, settings.record.current, time_limit, laps, 0);
}

// The loaded test comes first, so track_digest is compared only while a track is loaded; all 20
// bytes must agree.
static int link_track_matches(std::span<const uint8_t, 20> digest)
{
    return track_loaded() && std::equal(digest.begin(), digest.end(), track_digest.begin());
}

// The result tells whether out was written: without a bike in the slot it is 0 and out keeps its
// old bytes.
static int link_pack_bike(int slot, std::span<uint8_t, net_bike_state_size> out)
{
    bike* b = slot_bike(slot);
    if (b)
        bike_pack_state(b, out);
    return b != nullptr;
}

// The bike test also guards the slot_kind lookup, which is not reached for a slot outside 0..39.
static int link_remote_bike(int slot)
{
    return slot_bike(slot) && race.slot_kind[slot] == slot_from_outside;
}

// A state for a slot without a bike is dropped silently. The current race clock goes along with
// the unpacked state, so set the clock before applying states that belong to it.
static void link_apply_state(int slot, std::span<const uint8_t, net_bike_state_size> state, int steps)
{
    if (bike* b = slot_bike(slot))
        bike_unpack_state(b, state, 5, steps, race.race_clock);
}

static int link_gate_count(int slot, int* count, int* step)
{
    // Gates are numbered from 0, so the last stamped gate is one below the count: with a count of
    // 3 the step is read from gate 2. Both outputs stay untouched when the slot has no bike.
    bike* b = slot_bike(slot);
    if (!b)
        return 0;
    *count = bike_get_gate_count(b);
    *step = bike_get_gate_time(b, *count - 1);
    return 1;
}

// A track without timing gates takes no gate stamps.
static void link_apply_gate(int slot, int gate, int step)
{
    bike* b = slot_bike(slot);
    if (b && timing.gate_count > 0) {
        // The count becomes one more than the stamped gate: gate 4 leaves a count of 5, which
        // link_gate_count then reads back as gate 4's step.
        bike_set_gate_time(b, gate, step);
        bike_set_gate_count(b, gate + 1);
    }
}

// Acts only while no page is open, so a page the player is already using is not replaced.
static void link_open_multiplayer_page()
{
    if (menu_mode == menu_page::none)
        menu_open(menu_page::multiplayer);
}

// 1 when the path is one of the skins listed under the prefix.
static int link_skin_listed(const std::string& path, const std::string& prefix)
{
    // The list is built anew on each call, so the answer follows what skin_list_variants finds at
    // that time. The comparison below is of text, not pointers, and null entries are passed over
    // before it.
    growable_array<const char*> paths, names;
    skin_list_variants(paths, names, prefix.c_str());
    for (const char* p : paths)
        if (p && path == p)
            return 1;
    return 0;
}

// Clears each graphics path that is not in the local skin list for its part, since an empty path
// means the default. The model, number and name are left as received.
static void link_check_rider(net_rider& r)
{
    // The prefix is the model up to its first '(' plus a dash: "M(2)" gives "M-". Without a '('
    // find returns npos and substr takes the whole model.
    std::string bike_prefix = r.model.substr(0, r.model.find('(')) + "-";
    struct group {
        std::string* path;
        std::string prefix;
    } groups[] = {{&r.gear, "rider_body-"}, {&r.helmet, "rider_head-"},
                  {&r.bike_graphics, bike_prefix}, {&r.wheel_graphics, "wheels-"}};
    // The groups point into r, so a clear here changes the caller's rider. Empty paths are
    // skipped, as they already stand for the default.
    for (group& g : groups)
        if (!g.path->empty() && !link_skin_listed(*g.path, g.prefix))
            g.path->clear();
}

void net_install_race_hooks()
{
    // The table is filled in a local and assigned in one go at the end, replacing whatever
    // net_hooks held. A hook not set here keeps its value-initialised state.
    net_race_hooks h{};
    h.track_known = link_track_known;
    h.set_up = link_set_up;
    h.track_matches = link_track_matches;
    h.race_step = [] { return race.race_clock; };
    h.set_race_step = [](int step) { race.race_clock = step; };
    h.pack_bike = link_pack_bike;
    h.remote_bike = link_remote_bike;
    h.apply_state = link_apply_state;
    h.gate_count = link_gate_count;
    h.apply_gate = link_apply_gate;
    h.check_finish = race_check_finish;
    h.open_multiplayer_page = link_open_multiplayer_page;
    h.check_rider = link_check_rider;
    net_hooks = h;
}

void net_fill_local_rider()
{
    // Emptied first, so a model index outside the option list leaves the model empty instead of
    // keeping the one from an earlier call.
    net_local_rider = {};
    const menu_choice& model = settings.bike;
    if (model.current >= 0 && model.current < model.option_count)
        net_local_rider.model = model.options[model.current];
    auto path = [](const menu_choice& c) {
        // A null path becomes "", because a std::string must not be built from a null pointer.
        const char* p = settings_skin_path(c);
        return std::string(p ? p : "");
    };
    net_local_rider.gear = path(settings.rider_texture);
    net_local_rider.bike_graphics = path(settings.bike_texture);
    net_local_rider.wheel_graphics = path(settings.wheel_texture);
    net_local_rider.helmet = path(settings.head_texture);
    net_local_rider.number = settings.number.text.data();
    net_local_rider.name = settings.name.text.data();
}
