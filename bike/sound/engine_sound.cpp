// Engine sound synthesis and the voice's rate, volume and pan.
#include "bike/sound/engine_sound.h"

#include "bike/physics/bike.h"
#include "bike/physics/bike_engine.h"
#include "bike/physics/bike_setup.h"
#include "foundation/core/utilities.h"
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One whole ring, 32768, plus the 4410. The ring part drops out in engine_wrap.
constexpr int engine_write_lead = 37178;  // keeps writing 4410 samples ahead
// One firing period in fixed point. Dividing the phase by 16384 gives the pulse table index
// 0..1023.
constexpr int phase_one = 1 << 24;

// Phase added per sample: 20 firings per second give 20 / 44100 * 16777216, about 7609.
int engine_phase_step(float firing_rate)
{
    return int(std::lround(double(firing_rate) / engine_sample_rate * phase_one));
}

float engine_rand_fraction()
{
    return float(util_rand15()) / float(util_rand15_max);
}

// A firing ends: the next one's level, misfire and rate.
void engine_next_firing(engine_sound* r, float rpm, float torque, float level)
{
    // Load decides the odds of a clean firing. With the four-stroke range -2.5..2.5, torque 0
    // gives w = 0.5, so about half the firings misfire; at 2.5 or more none do.
    const engine_voice_params& p = *r->params;
    r->pulse_level = level;
    float w = std::clamp((torque - p.load_start) / (p.load_end - p.load_start), 0.0f, 1.0f);
    r->misfire = w < engine_rand_fraction() ? 1 : 0;
    // Up to 1/32 of random speed-up keeps the firings from being perfectly even.
    float jitter = 1 + engine_rand_fraction() / 32;
    // 6000 rpm at half a firing per revolution is about 50 per second. The floor of 20 matters: a
    // rate of 0 would stop the phase, and since the rate is only renewed when a firing ends, the
    // engine would stay silent.
    r->firing_rate = std::max(20.0f, rpm * jitter * p.firings_per_revolution / 60);
}

int engine_wrap(int index)
{
    // The remainder of a negative number is negative in C++, so a ring is added before the second
    // one: -5 becomes 32763.
    return ((index % engine_ring_size) + engine_ring_size) % engine_ring_size;
}

}  // namespace

void engine_voice_init(engine_sound* record, audio_handle* audio, const bike* b)
{
    // 128 is the middle of the unsigned 8-bit range, so the buffer starts silent.
    std::vector<unsigned char> silence(engine_ring_size, 128);
    record->voice = audio ? sound_new(audio, engine_ring_size, silence.data(), 0) : nullptr;
    if (record->voice) {
        sound_set_loop(record->voice, 1);
        sound_set_volume(record->voice, 0);
        sound_play(record->voice);
    }
    // With an empty ring and pulse level 0 the first period, 0.1 s at rate 10, is silent;
    // engine_next_firing then sets the real level and rate.
    record->ring.fill(0);
    record->pulse_level = 0;
    record->firing_rate = 10;
    record->write_index = 11025;
    record->phase = 0;
    record->level = 1;
    record->misfire = 0;
    record->params = b && bike_is_two_stroke(b) ? &engine_two_stroke() : &engine_four_stroke();
}

void engine_voice_free(engine_sound* record)
{
    // Clearing the pointer lets a second call, or a call on a slot that never had a voice, do
    // nothing.
    if (record->voice)
        sound_free(record->voice);
    record->voice = nullptr;
}

// Each sample is the mean of eight older samples times the feedback, plus the current pulse.
// Speed, torque and throttle take effect only when a firing ends, so a pulse is never changed
// halfway.
int engine_synthesise_samples(engine_sound* r, int count, float rpm, float torque, float throttle)
{
    const engine_voice_params& p = *r->params;
    int step = engine_phase_step(r->firing_rate);
    float level = p.level_start + throttle * (p.level_end - p.level_start);
    int firings = 0;
    for (int n = 0; n < count; ++n) {
        float taps = 0;
        for (int delay : p.tap_delays)
            taps += r->ring[size_t((r->write_index + engine_ring_size - delay) % engine_ring_size)];
        // 0.125 averages the eight taps. The feedback stays below 1 in size, so the echoes die
        // away.
        float comb = taps * p.comb_feedback * 0.125f;
        // A misfire still sounds, but at a level of 0.25 at most.
        float a = std::min(r->pulse_level, r->misfire ? 0.25f : 1.0f);
        r->ring[size_t(r->write_index)] = comb + a * p.pulse[size_t((r->phase / 16384) % 1024)];
        r->phase += step;
        if (r->phase >= phase_one) {
            // The overshoot is carried into the next period, so the average rate holds although
            // periods are not whole samples.
            r->phase -= phase_one;
            engine_next_firing(r, rpm, torque, level);
            step = engine_phase_step(r->firing_rate);
            ++firings;
        }
        r->write_index = (r->write_index + 1) % engine_ring_size;
    }
    return firings;
}

int engine_sound_make(engine_sound* record, int play_position, float rpm, float torque, float throttle,
                      std::span<unsigned char, engine_max_batch> bytes, int* start)
{
    // Samples missing up to 4410 past the play position. Playing at 1000 with the write index at
    // 3000 gives 35178, which wraps to 2410.
    int m = engine_wrap(play_position + engine_write_lead - record->write_index);
    // A larger gap is filled over several calls, as the byte buffer holds one batch.
    m = std::min(m, engine_max_batch);
    if (m == 0)
        return 0;
    engine_synthesise_samples(record, m, rpm, torque, throttle);
    *start = engine_wrap(record->write_index - m);
    for (int i = 0; i < m; ++i) {
        float x = record->ring[size_t((*start + i) % engine_ring_size)];
        // -1, 0 and 1 become 0, 127 and 254. Echo and pulse together can go beyond that, so the
        // byte is clamped; the ring keeps the unclamped value for the feedback.
        bytes[size_t(i)] = (unsigned char)std::clamp(std::lround(x * 127 + 127), 0L, 255L);
    }
    return m;
}

void engine_sound_synthesise(engine_sound* record, float rpm, float torque, float throttle)
{
    // Without a voice the position stays 0, so the ring fills to index 4410 and then no more
    // samples are made.
    int position = record->voice ? sound_get_position(record->voice) : 0;
    std::array<unsigned char, engine_max_batch> bytes;
    int start = 0;
    int m = engine_sound_make(record, position, rpm, torque, throttle, bytes, &start);
    if (m > 0 && record->voice)
        sound_write(record->voice, m, bytes.data(), start);
}

engine_placement engine_sound_place(const std::array<float, 3>& position,
                                    const std::array<float, 3>& velocity,
                                    const engine_listener& listener, float volume)
{
    std::array<float, 3> d;
    for (int i = 0; i < 3; ++i)
        d[size_t(i)] = listener.position[size_t(i)] - position[size_t(i)];
    float length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    float length = std::sqrt(length2);
    // Closer than 1/32 ft there is no usable direction, and dividing by the length could divide by
    // zero; the sound stays centred and unshifted.
    bool at_listener = length2 < 1.0f / 1024;
    float f = 1;
    float pan = 0;
    if (!at_listener) {
        float vs = 0, vl = 0, side = 0;
        for (int i = 0; i < 3; ++i) {
            float u = d[size_t(i)] / length;
            vs += velocity[size_t(i)] * u;
            vl += listener.velocity[size_t(i)] * u;
            side -= u * listener.rotation[size_t(3 * i)];  // S - listener is -d
        }
        // Both speeds are taken along the line from source to listener. A source closing at a
        // tenth of the speed of sound on a still listener gives a = 0.9, b = 1 and a rate of about
        // 49000.
        float a = 1 - vs / engine_speed_of_sound;
        float b = 1 - vl / engine_speed_of_sound;
        // Past an eighth the true shift is above 8: cap it there.
        f = 8 * a >= b ? b / a : 8;
        // side is 1 for a source straight to the right, -1 to the left.
        pan = 32767 * side;
    }
    float rate = std::clamp(f * float(engine_sample_rate), 100.0f, 1000000.0f);
    // Full volume within 1 ft, half at 49 ft, a third at 97 ft.
    float loss = std::max(1.0f, 1 + (length - 1) / 48);
    float gain = std::clamp(volume * 32767 / loss, 0.0f, 32767.0f);
    return {int(rate), int(gain), int(pan)};
}

void engine_sound_update(const bike* b, engine_sound* record, float volume,
                         const engine_listener& listener)
{
    // Samples are made even when the gain is 0, so the engine is already running when it becomes
    // audible again.
    engine_sound_synthesise(record, bike_get_rpm(b), bike_engine_torque(b), bike_get_throttle(b));
    if (!record->voice)
        return;
    dBodyID frame = b->bodies[bike_body_frame];
    const dReal* p = dBodyGetPosition(frame);
    const dReal* v = dBodyGetLinearVel(frame);
    engine_placement place = engine_sound_place({float(p[0]), float(p[1]), float(p[2])},
                                                {float(v[0]), float(v[1]), float(v[2])},
                                                listener, volume * record->level);
    sound_set_rate(record->voice, place.rate);
    sound_set_volume(record->voice, place.volume);
    sound_set_pan(record->voice, place.pan);
}
