#pragma once
// Engine sound: every rider slot's bike is heard through one looping 8-bit
// voice synthesised here, a train of firing pulses through an exhaust-pipe
// comb, then pitched by Doppler and placed by distance and side.
#include <array>
#include <span>

struct audio_handle;
struct bike;
struct sound;

constexpr int engine_ring_size = 32768;
constexpr int engine_sample_rate = 44100;
constexpr float engine_speed_of_sound = 1140.63f;  // ft/s

struct engine_voice_params {
    std::array<float, 1024> pulse;
    float comb_feedback;
    float firings_per_revolution;
    float load_start, load_end;    // torque where misfires stop .. are certain
    float level_start, level_end;  // pulse level, throttle closed .. open
    float pipe_length;             // ft
    std::array<int, 8> tap_delays; // samples
};

struct engine_sound {
    sound* voice;  // null when audio is not open
    const engine_voice_params* params;
    std::array<float, engine_ring_size> ring;
    float pulse_level;
    float firing_rate;  // firings per second
    int write_index;
    int phase;    // 24-bit fraction of the current firing period
    int misfire;  // 1 while the current firing misfires
    float level = 1;  // the slot's own gain: 0 silences a played rider whose demo ended
};

// The listener of the last drawn frame: eye, velocity and row-major
// orientation whose first column is the camera's right axis.
struct engine_listener {
    std::array<float, 3> position;
    std::array<float, 3> velocity;
    std::array<float, 9> rotation;
};

const engine_voice_params& engine_four_stroke();
const engine_voice_params& engine_two_stroke();

// Silence and, when audio is open, a playing looping voice at volume 0.
// A null bike gets the four-stroke voice.
void engine_voice_init(engine_sound* record, audio_handle* audio, const bike* b);
void engine_voice_free(engine_sound* record);

// Makes count samples into the ring; returns the firings that ended.
int engine_synthesise_samples(engine_sound* record, int count, float rpm, float torque, float throttle);

// The bytes for a voice playing at play_position: count (at most
// engine_max_batch) and the voice position of the first in *start.
constexpr int engine_max_batch = 8820;
int engine_sound_make(engine_sound* record, int play_position, float rpm, float torque, float throttle,
                      std::span<unsigned char, engine_max_batch> bytes, int* start);

// Makes the samples that keep the voice 0.1 s ahead of its play cursor.
void engine_sound_synthesise(engine_sound* record, float rpm, float torque, float throttle);

struct engine_placement {
    int rate, volume, pan;
};
// Doppler rate, distance volume and side pan of a source at `position`
// moving at `velocity`; volume is the caller's gain 0..1.
engine_placement engine_sound_place(const std::array<float, 3>& position,
                                    const std::array<float, 3>& velocity,
                                    const engine_listener& listener, float volume);

// Once per drawn frame for a slot with a bike and a voice.
void engine_sound_update(const bike* b, engine_sound* record, float volume,
                         const engine_listener& listener);

// One voice per rider slot.
constexpr int engine_slot_count = 40;
extern std::array<engine_sound, engine_slot_count> engine_sounds;
// Shut-down: every voice goes before audio closes.
void engine_sounds_free_all();
