/*
 * Engine sound bench: 40 voices, the four- and two-stroke in turn, each
 * synthesising 10 s of sound in the per-frame batches the main loop asks
 * for, the engines revving through their range. Prints the synthesis speed
 * as a multiple of real time (goal >= 50) on one core.
 */
#include "bench_machine.h"
#include "bike/sound/engine_sound.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int voices = 40;
constexpr int seconds = 10;

}  // namespace

int main()
{
    auto records = std::make_unique<std::array<engine_sound, voices>>();
    for (int v = 0; v < voices; ++v) {
        engine_sound& r = (*records)[size_t(v)];
        engine_voice_init(&r, nullptr, nullptr);
        r.params = v % 2 ? &engine_two_stroke() : &engine_four_stroke();
    }
    std::array<unsigned char, engine_max_batch> bytes;
    long made = 0;
    unsigned checksum = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int v = 0; v < voices; ++v) {
        engine_sound& r = (*records)[size_t(v)];
        int play = 0;
        for (long done = 0; done < long(seconds) * engine_sample_rate;) {
            float t = float(done) / engine_sample_rate;
            float rpm = 2000 + 5000 * (1 + std::sin(t + float(v)));
            int start = 0;
            int m = engine_sound_make(&r, play, rpm, 3 * std::sin(2 * t), 0.5f, bytes, &start);
            play = (play + m) % engine_ring_size;
            done += m;
            checksum += bytes[0];
        }
        made += long(seconds) * engine_sample_rate;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double audio = double(voices) * seconds;
    std::printf("voices: %d, %d s each, %ld samples in %.3f s\n", voices, seconds, made, s);
    std::printf("speed: %.1f x real time (goal >= 50, %.2f of it)\n", audio / s, audio / s / 50);
    std::printf("checksum: %u\nmachine: %s\n", checksum, bench_machine().c_str());
    return 0;
}
