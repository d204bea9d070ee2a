/*
 * Moves the riders driven from outside along a recorded file. Opening picks the path, checks the
 * header and hands its start tick, length and laps to the race; after that each demo_play_frame
 * call consumes one frame, and demo_seek moves the stream and the race clock together. These steps
 * share the open file, its header and play_offset, and a null play_file means that nothing plays.
 * Records of one version have a fixed size, so a frame's place in the file follows from its
 * number.
 */
#include "game/demo/demo_play.h"

#include "bike/physics/bike_state.h"
#include "bike/physics/bike_timing.h"
#include "bike/physics/roost.h"
#include "bike/sound/engine_sound.h"
#include "foundation/core/console.h"
#include "foundation/files/data_name.h"
#include "game/demo/demo_record.h"
#include "game/options.h"
#include "game/race/race_order.h"
#include "game/race/race_state.h"
#include "game/race/race_step.h"
#include "game/shell.h"
#include "track/load/track_choice.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

file_handle play_file;
demo_header header;
std::string track_name;
int64_t play_offset = 0;  // bytes of the file read so far
demo_apply_hook apply_hook = nullptr;

std::string demo_play_path()
{
    if (options.demo_argument)
        return options.demo_argument;
    if (race.time_trial && track_folder)
        return std::string("@") + track_folder + "/fastlap.rvdemo";
    return "@demos/default.rvdemo";
}

int demo_track_known(const std::string& dir)
{
    for (const track_entry& t : program.tracks)
        if (t.dir == dir)
            return 1;
    return 0;
}

int demo_play_refuse(const std::string& path, const char* reason)
{
    console_printf("Can't play demo \"%s\": %s\n", path.c_str(), reason);
    track_name.clear();
    play_file.reset();
    return 0;
}

int demo_fully_watched()
{
    // A single bike driven by anything but the demo forbids seeking, as it has no recorded state
    // to jump to; empty slots do not count.
    for (int i = 0; i < max_riders; i++)
        if (bikes[i] && race.slot_kind[i] != slot_from_outside)
            return 0;
    return 1;
}

void demo_seek_accurately(float seconds)
{
    int target = int(race.race_clock + seconds / race_dt);
    int saved = roost_frequency;
    // Real race steps run up to the target with roost_frequency at 0, and the old value is put
    // back afterwards. The loop also ends if the file is closed during a tick.
    roost_frequency = 0;
    while (race.race_clock < target && play_file)
        race_tick();
    roost_frequency = saved;
}

// Takes back the gates passed after step c.
void demo_rewind_gates(int c)
{
    for (bike* b : bikes) {
        if (!b)
            continue;
        for (int n; (n = bike_get_gate_count(b)) > 0;) {
            // Gates come off from the last one back, including those with time -1, until one
            // passed at or before c remains. Each removal clears race_over, and race_check_finish
            // then judges the finish anew.
            int t = bike_get_gate_time(b, n - 1);
            if (t != -1 && t <= c)
                break;
            bike_set_gate_count(b, n - 1);
            race.race_over = 0;
        }
    }
    race_check_finish();
}

// Moves the stream to the offset when a byte is there; else it stays.
int demo_seek_within(int64_t at)
{
    data_file* f = play_file.get();
    // file_seek is given an int, so larger offsets are refused before the cast.
    if (at > INT_MAX || !file_seek(f, int(at)))
        return 0;
    // Reading one byte proves that the file reaches this far; the second seek steps back over it.
    if (file_getc(f) >= 0 && file_seek(f, int(at))) {
        play_offset = at;
        return 1;
    }
    file_seek(f, int(play_offset));
    return 0;
}

}  // namespace

int demo_play_open()
{
    demo_play_close();
    track_name.clear();
    std::string path = demo_play_path();
    play_file.reset(file_open(path.c_str(), "rb"));
    // A missing best lap or recording is normal; a chosen demo is not.
    if (!play_file)
        return options.demo_argument ? demo_play_refuse(path, "can't open the file") : 0;
    demo_header h;
    const char* reason = nullptr;
    if (!demo_header_read(play_file.get(), &h, &reason))
        return demo_play_refuse(path, reason);
    if (!data_name_is_safe(h.track) || !demo_track_known(h.track))
        return demo_play_refuse(path, "unknown track");
    // The shared header and the race are changed only from here on, once the file has passed its
    // checks.
    header = std::move(h);
    play_offset = header.header_length;
    track_name = header.track;
    race.race_start_tick = header.start_tick;
    race.race_length = header.length;
    race.race_laps = header.laps;
    return 1;
}

void demo_play_close()
{
    play_file.reset();
    header.rider_count = 0;
}

const demo_header* demo_playing()
{
    return play_file ? &header : nullptr;
}

const std::string& demo_track()
{
    return track_name;
}

void demo_play_frame()
{
    if (!play_file)
        return;
    int size = demo_record_size(header.version);
    int left = header.rider_count;
    uint8_t record[packed_bike_state_size];
    for (int i = 0; i < max_riders && left > 0; i++) {
        if (!bikes[i] || race.slot_kind[i] != slot_from_outside)
            continue;
        int got = file_read(play_file.get(), record, size);
        play_offset += got;
        // An incomplete record leaves the bike's state alone and sets its engine sound level to 0.
        engine_sounds[size_t(i)].level = got == size ? 1.0f : 0.0f;
        if (got == size) {
            std::span<const uint8_t> whole(record, size_t(size));
            if (apply_hook)
                apply_hook(i, whole);
            bike_unpack_state(bikes[i], whole, header.version, 1, race.race_clock);
        }
        left--;
    }
    // Records without a slot to take them are still read, so that the next call starts on a frame
    // boundary.
    for (; left > 0; left--)
        play_offset += file_read(play_file.get(), record, size);
}

void demo_seek(float seconds)
{
    if (!play_file || demo_recording() || !demo_fully_watched())
        return;
    if (options.accurate_skip && seconds > 0) {
        demo_seek_accurately(seconds);
        return;
    }
    // Aims two frames early because two frames are played below. At clock 1000, going back 2 s at
    // 128 steps per second gives f = 742 and clock 744; with ten riders, version 5 and a 400-byte
    // header the offset is 400 + 742 * 390 = 289780.
    int64_t f = std::max<int64_t>(int64_t(race.race_clock + seconds / race_dt - 2), 0);
    int64_t at = header.header_length + f * header.rider_count * demo_record_size(header.version);
    if (!demo_seek_within(at))
        return;
    int c = int(f + 2);
    if (c < race.race_clock)
        demo_rewind_gates(c);
    race.race_clock = c;
    demo_play_frame();
    demo_play_frame();
}

void demo_set_apply_hook(demo_apply_hook hook)
{
    apply_hook = hook;
}
