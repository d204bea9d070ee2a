/*
 * Writes the race to a demo: opening puts the riders into the header, each demo_record_frame call
 * adds at most one frame, and closing ends the file and applies a pending name. Header and frames
 * walk the slots in the same order with the same demo_holds test, which ties the n-th record of a
 * frame to the n-th rider named. A null record_file means that nothing is recorded, so after a
 * failed open or write the frame calls do nothing.
 */
#include "game/demo/demo_record.h"

#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_state.h"
#include "foundation/core/console.h"
#include "game/demo/demo_file.h"
#include "game/demo/state_history.h"
#include "game/net/client.h"
#include "game/race/race_state.h"
#include "track/load/track_choice.h"

#include <string>

namespace {

file_handle record_file;
std::string record_path;
std::string save_name;

// One less than state_history_length: at clock 1000 the wanted step is 873, and steps 873 to 1000
// are just the 128 that a ring can hold.
constexpr int online_lag = 127;  // steps by which online recordings trail

// Whether the slot's rider belongs in the recording.
int demo_holds(int slot)
{
    if (!bikes[slot])
        return 0;
    // Offline, riders driven from outside are left out, so a ghost played from a demo is not
    // recorded again.
    if (net_socket == -1)
        return race.slot_kind[slot] == slot_local_player || race.slot_kind[slot] == slot_robot;
    if (net_grid_position < max_riders)
        return 1;
    return race.slot_kind[slot] != slot_local_player;
}

std::string name_or_empty(const char* s)
{
    return s ? s : "";
}

void demo_record_fail()
{
    console_printf("Demo recording stopped: couldn't write \"%s\"\n", record_path.c_str());
    record_file.reset();
}

}  // namespace

void demo_record_open()
{
    // Closing first lets the previous recording take its pending name before "wb" empties the
    // default file.
    demo_record_close();
    record_path = race.time_trial && track_folder ? std::string("@") + track_folder + "/lastlap.rvdemo"
                                             : std::string("@demos/default.rvdemo");
    record_file.reset(file_open(record_path.c_str(), "wb"));
    if (!record_file)
        return;
    demo_header h;
    h.length = race.race_length;
    h.laps = race.race_laps;
    h.start_tick = race.race_start_tick;
    h.track = track_folder ? track_folder : "";
    for (int i = 0; i < max_riders; i++) {
        if (!demo_holds(i))
            continue;
        // Riders fill the header without gaps, and their slot numbers are not stored.
        demo_rider& r = h.riders[size_t(h.rider_count++)];
        const bike* b = bikes[i];
        r.model = name_or_empty(bike_get_model_name(b));
        r.gear = name_or_empty(bike_get_body_skin_name(b));
        r.bike = name_or_empty(bike_get_bike_skin_name(b));
        r.wheels = name_or_empty(bike_get_wheels_skin_name(b));
        r.helmet = name_or_empty(bike_get_head_skin_name(b));
        r.number = name_or_empty(bike_get_number(b));
    }
    if (!demo_header_write(record_file.get(), h) || file_flush(record_file.get()) != 0)
        demo_record_fail();
}

void demo_record_frame()
{
    if (!record_file)
        return;
    int t = race.race_clock - online_lag;
    // Online, nothing is written until the clock reaches 127, which makes step 0 the first frame.
    if (net_socket != -1 && t < 0)
        return;
    packed_bike_state s;
    for (int i = 0; i < max_riders; i++) {
        if (!demo_holds(i))
            continue;
        if (net_socket == -1)
            bike_pack_state(bikes[i], s);
        else
            bike_state_history_sample(i, s, t);
        if (file_write(record_file.get(), s.data(), int(s.size())) != int(s.size())) {
            demo_record_fail();
            return;
        }
    }
    if (file_flush(record_file.get()) != 0)
        demo_record_fail();
}

void demo_record_close()
{
    if (!record_file)
        return;
    record_file.reset();
    if (save_name.empty())
        return;
    std::string to = "@demos/" + save_name;
    if (!file_rename("@demos/default.rvdemo", to.c_str()))
        console_printf("Couldn't rename the demo to \"%s\"\n", save_name.c_str());
    save_name.clear();
}

int demo_recording()
{
    return record_file != nullptr;
}

void demo_set_save_name(const char* name)
{
    save_name = name ? name : "";
}

const char* demo_save_name()
{
    return save_name.c_str();
}
