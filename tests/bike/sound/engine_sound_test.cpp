// Engine sound: synthesis bytes through the readback driver, firing rates,
// misfires, and the Doppler rate, distance volume and side pan.
#include "bike/sound/engine_sound.h"

#include "platform/audio/audio.h"
#include "platform/audio/driver.h"
#include "platform/log/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Without audio and without a bike there is no voice to feed, which is enough for tests that call
// the synthesis directly.
std::unique_ptr<engine_sound> engine_make()
{
    auto r = std::make_unique<engine_sound>();
    engine_voice_init(r.get(), nullptr, nullptr);
    return r;
}


struct engine_readback : testing::Test {
    audio_handle* audio = nullptr;
    void SetUp() override
    {
        // An option left in the environment could change how audio opens, so it is removed before
        // the options are read afresh.
        unsetenv("BRAM_OPTIONS");
        opt_test_reset();
        audio = audio_open_readback(nullptr, 88320, 690);
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override { audio_close(audio); }
};

TEST(engine_voice, tap_delays_are_the_pipe_round_trips)
{
    EXPECT_EQ(engine_four_stroke().tap_delays, (std::array<int, 8>{386, 377, 368, 358, 348, 338, 327, 315}));
    EXPECT_EQ(engine_two_stroke().tap_delays, (std::array<int, 8>{247, 243, 238, 232, 227, 220, 214, 207}));
}

TEST_F(engine_readback, first_update_writes_the_lead_and_the_first_pulses)
{
    engine_sound r;
    engine_voice_init(&r, audio, nullptr);
    ASSERT_NE(r.voice, nullptr);
    ASSERT_EQ(sound_get_position(r.voice), 0);
    // crf250(2009) at 0 RPM, throttle open: torque 5 never misfires and
    // the 20 Hz floor takes no jitter.
    std::array<unsigned char, engine_max_batch> bytes{};
    int start = -1;
    // The batch begins at 11025, a quarter of a second ahead at 44100 samples a second, and holds
    // 8820 samples. The write index moves to their sum, 19845.
    ASSERT_EQ(engine_sound_make(&r, sound_get_position(r.voice), 0, 5, 1, bytes, &start), 8820);
    EXPECT_EQ(start, 11025);
    EXPECT_EQ(r.write_index, 19845);
    const auto& written = bytes;
    // Silence is written as 127. The sample that fires, 4410, is still silent, and its pulse
    // starts with the next one.
    for (int i = 0; i < 4411; ++i)
        ASSERT_EQ(written[size_t(i)], 127) << i;
    const auto& pulse = engine_four_stroke().pulse;
    // 315 is the shortest tap delay of the four-stroke, so up to here no echo has come back and
    // the output is the bare pulse.
    for (int j = 0; j < 315; ++j) {
        // The table position is counted in 1/16384 of an entry: j = 1 gives 9837, entry 0, and j =
        // 2 gives 17446, entry 1. At j = 314 it has reached entry 145, well short of wrapping.
        long phase = 2228 + 7609L * j;
        int expected = int(std::lround(127 * pulse[size_t((phase / 16384) % 1024)] + 127));
        ASSERT_EQ(written[size_t(4411 + j)], expected) << j;
    }
    // Through the voice: the silence before the written lead stays.
    engine_sound_synthesise(&r, 0, 5, 1);
    sound_set_volume(r.voice, 32767);
    const unsigned char* block = audio_read(audio);
    ASSERT_NE(block, nullptr);
    // 128 is the voice's own silence; synthesised silence would read 127.
    EXPECT_EQ(block[0], 128);
    // The voice has to go while the audio is open, since TearDown closes it.
    engine_voice_free(&r);
    EXPECT_EQ(r.voice, nullptr);
}

TEST(engine_synthesis, firings_start_at_4411_and_6616)
{
    auto r = engine_make();
    std::vector<int> firings;
    for (int i = 0; i < 8820; ++i)
        if (engine_synthesise_samples(r.get(), 1, 0, 5, 1))
            firings.push_back(i);
    ASSERT_GE(firings.size(), 2u);
    // The first period runs at the 10 Hz rest rate, 44100 / 10 = 4410 samples. The next runs at
    // the 20 Hz floor and takes 2205.
    EXPECT_EQ(firings[0], 4410);  // the 4411th sample ends the first period
    EXPECT_EQ(firings[1], 6615);
    EXPECT_FLOAT_EQ(r->firing_rate, 20);
}

TEST(engine_synthesis, firing_rate_follows_rpm_and_strokes)
{
    struct row {
        const engine_voice_params* params;
        float expected;
    };
    // 12000 rpm is 200 turns a second. A four-stroke fires on every second turn, 100 times, and a
    // two-stroke on each turn, 200 times.
    for (row c : {row{&engine_four_stroke(), 100}, row{&engine_two_stroke(), 200}}) {
        auto r = engine_make();
        r->params = c.params;
        int firings = 0;
        for (int i = 0; i < 10; ++i)
            firings += engine_synthesise_samples(r.get(), 44100, 12000, 5, 1);
        // The first firing starts from the 10 Hz rest rate.
        EXPECT_GE(firings, int(c.expected * 10) - 2);
        // Jitter raises the rate by at most 1/32 and does not lower it: ten seconds at 100 Hz
        // allow at most 1032 firings.
        EXPECT_LE(firings, int(c.expected * 10 * (1 + 1.0f / 32)) + 1);
        EXPECT_GE(r->firing_rate, c.expected);
        EXPECT_LE(r->firing_rate, c.expected * (1 + 1.0f / 32));
    }
}

TEST(engine_synthesis, misfires_follow_the_load)
{
    struct row {
        float torque;
        int least, most;  // misfires of 400 firings
    };
    for (row c : {row{-2.5f, 390, 400}, row{2.5f, 0, 0}}) {
        auto r = engine_make();
        int firings = 0, misfires = 0;
        float loudest_misfire = 0;
        bool in_misfire = false;
        while (firings < 400) {
            // Looks at the newest ring sample before the next one is made, so in_misfire still
            // describes the firing it belongs to. Adding the ring size keeps the index from going
            // negative when write_index is 0.
            if (in_misfire)
                loudest_misfire = std::max(loudest_misfire, std::fabs(r->ring[size_t(
                    (r->write_index + engine_ring_size - 1) % engine_ring_size)]));
            if (engine_synthesise_samples(r.get(), 1, 6000, c.torque, 1)) {
                ++firings;
                misfires += r->misfire;
                in_misfire = r->misfire;
            }
        }
        EXPECT_GE(misfires, c.least) << c.torque;
        EXPECT_LE(misfires, c.most) << c.torque;
        if (c.least > 0) {
            // A misfire's pulse is a quarter at most; the comb adds its echo.
            EXPECT_GT(loudest_misfire, 0);
            // Echoes fed back at 0.85 add up to at most 0.25 / 0.15, about 1.67; the small extra
            // allows for rounding.
            EXPECT_LE(loudest_misfire, 0.25f / (1 - 0.85f) + 1e-3f);
        }
    }
}

TEST(engine_placement_table, rate_volume_and_pan)
{
    engine_listener still{{0, 0, 0}, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    // Looking down -z, right is +x.
    struct row {
        const char* name;
        std::array<float, 3> position, velocity;
        engine_listener listener;
        float volume;
        int rate, gain, pan;
    };
    // Sine and cosine of 30 degrees. The pan follows the sine, so half of 32767 is expected,
    // 16383.
    const float r30 = 0.5f, a30 = std::sqrt(3.0f) / 2;
    const row table[] = {
        {"at the listener", {0.01f, 0, 0}, {50, 0, 0}, still, 1, 44100, 32767, 0},
        {"approaching at 114 ft/s", {0, 0, -1000}, {0, 0, 114}, still, 1, 48996, int(32767 / (1 + 999 / 48.0f)), 0},
        {"8a < b: capped at 8", {0, 0, -10}, {0, 0, 1100}, still, 1, 352800, int(32767 / 1.1875f), 0},
        {"49 ft away", {0, 0, -49}, {0, 0, 0}, still, 1, 44100, 16383, 0},
        {"to the right", {10, 0, 0}, {0, 0, 0}, still, 0, 44100, 0, 32767},
        {"to the left", {-10, 0, 0}, {0, 0, 0}, still, 0, 44100, 0, -32767},
        {"30 degrees right of ahead", {10 * r30, 0, -10 * a30}, {0, 0, 0}, still, 0, 44100, 0, 16383},
    };
    for (const row& c : table) {
        // Volume falls as 1 / (1 + (d - 1) / 48) from 1 ft outward: at 49 ft it is halved. Within
        // 1 ft it stays full, and at the listener neither the 50 ft/s nor the small offset to the
        // right changes rate or pan. The rate stops at 8 x 44100 = 352800.
        engine_placement p = engine_sound_place(c.position, c.velocity, c.listener, c.volume);
        EXPECT_EQ(p.rate, c.rate) << c.name;
        EXPECT_NEAR(p.volume, c.gain, 1) << c.name;
        EXPECT_EQ(p.pan, c.pan) << c.name;
    }
}

}  // namespace
