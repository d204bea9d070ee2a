// The two engine voices' pulse tables, combs and misfire ranges.
#include "bike/sound/engine_sound.h"

#include <cmath>
#include <numbers>

namespace {

// Seconds by which each echo is shorter than the full round trip. The gaps widen, so the echoes
// are not evenly spaced.
constexpr std::array<double, 7> four_stroke_offsets{0.0002, 0.00041, 0.00063, 0.00086, 0.0011, 0.00135, 0.00161};
constexpr std::array<double, 7> two_stroke_offsets{0.0001, 0.00021, 0.00033, 0.00046, 0.0006, 0.00075, 0.00091};

// The round trip of a pressure wave down the pipe and back, then seven
// slightly shorter echoes.
void engine_fill_taps(engine_voice_params& p, const std::array<double, 7>& offsets)
{
    // Needs pipe_length set first. A 5 ft pipe gives 10 / 1140.63 s, a delay of 386 samples; the
    // 3.2 ft pipe gives 247.
    double trip = 2 * double(p.pipe_length) / double(engine_speed_of_sound);
    p.tap_delays[0] = int(trip * engine_sample_rate);
    for (size_t k = 0; k < offsets.size(); ++k)
        p.tap_delays[k + 1] = int((trip - offsets[k]) * engine_sample_rate);
}

engine_voice_params engine_build_four_stroke()
{
    engine_voice_params p{};
    constexpr double pi = std::numbers::pi;
    for (int i = 0; i < 1024; ++i) {
        double l = i / 1023.0;
        // A ripple within -0.25..0.25 that is close to 0 at both ends of the table, so one firing
        // runs into the next without a jump.
        double b = (std::fabs(std::sin(3 * pi * l + 0.5246)) - 0.5) * 0.5;
        // The bang is two sine cycles in the first quarter, fading to 0 just where it stops.
        p.pulse[size_t(i)] = float(l < 0.25 ? b + std::sin(16 * pi * l) * (1 - 4 * l) : b);
    }
    p.comb_feedback = -0.85f;
    p.firings_per_revolution = 0.5f;
    p.load_start = -2.5f;
    p.load_end = 2.5f;
    p.level_start = 0.5f;
    p.level_end = 1;
    p.pipe_length = 5;
    engine_fill_taps(p, four_stroke_offsets);
    return p;
}

engine_voice_params engine_build_two_stroke()
{
    engine_voice_params p{};
    constexpr double pi = std::numbers::pi;
    for (int i = 0; i < 1024; ++i) {
        double l = i / 1023.0;
        // One fading sine cycle, then silence until the next firing.
        p.pulse[size_t(i)] = float(l < 0.25 ? std::sin(8 * pi * l) * (1 - 4 * l) : 0);
    }
    p.comb_feedback = -0.75f;
    p.firings_per_revolution = 1;
    p.load_start = -3.5f;
    p.load_end = 3.5f;
    p.level_start = 0.75f;
    p.level_end = 1;
    p.pipe_length = 3.2f;
    engine_fill_taps(p, two_stroke_offsets);
    return p;
}

}  // namespace

const engine_voice_params& engine_four_stroke()
{
    // Built on the first call and kept until the program ends, so a voice record can hold a
    // pointer to it.
    static const engine_voice_params p = engine_build_four_stroke();
    return p;
}

const engine_voice_params& engine_two_stroke()
{
    static const engine_voice_params p = engine_build_two_stroke();
    return p;
}
