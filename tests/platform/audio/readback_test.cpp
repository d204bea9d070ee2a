// The device-less driver through the audio interface, as recording uses it.
#include "platform/audio/audio.h"
#include "platform/audio/driver.h"
#include "platform/log/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Opens the device-less driver afresh for each test, with options cleared first so that settings
// from the surrounding environment cannot change the mix. One read is 690 stereo frames of one
// byte a side, which makes 1380 bytes.
struct readback_rig : testing::Test {
    audio_handle* audio = nullptr;
    void SetUp() override
    {
        unsetenv("BRAM_OPTIONS");
        opt_test_reset();
        audio = audio_open_readback(nullptr, 88320, 690);
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override
    {
        audio_close(audio);
    }
    std::vector<unsigned char> read()
    {
        const unsigned char* b = audio_read(audio);
        EXPECT_NE(b, nullptr);
        // The bytes are copied into a vector of the test's own, so two reads can be compared. A
        // null buffer gives an empty vector, which fails the caller's comparison instead of being
        // read through.
        return b ? std::vector<unsigned char>(b, b + 1380) : std::vector<unsigned char>{};
    }
};

TEST_F(readback_rig, silence_is_1380_bytes_of_128)
{
    EXPECT_EQ(audio_current_driver(), &rback_driver);
    EXPECT_EQ(audio_update(audio), 1);
    // Unsigned 8-bit sound rests at 128, so with nothing playing both sides of all 690 frames hold
    // that value.
    EXPECT_EQ(read(), std::vector<unsigned char>(1380, 128));
    EXPECT_EQ(read(), std::vector<unsigned char>(1380, 128));
}

TEST_F(readback_rig, a_looping_sound_advances_690_samples_per_read)
{
    std::vector<unsigned char> samples(5000, 255);
    sound* s = sound_new(audio, int(samples.size()), samples.data(), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sound_set_loop(s, 1), 1);
    EXPECT_EQ(sound_play(s), 1);
    // Playing alone does not move the position; the reads do. Two reads reach 1380 of 5000
    // samples, so the loop point is not met here.
    EXPECT_EQ(sound_get_position(s), 0);
    EXPECT_EQ(read(), std::vector<unsigned char>(1380, 187));
    EXPECT_EQ(sound_get_position(s), 690);
    read();
    EXPECT_EQ(sound_get_position(s), 1380);
    sound_free(s);
    // Once the sound is freed the next read is silence again, although the sound was looping and
    // had not been stopped.
    EXPECT_EQ(read(), std::vector<unsigned char>(1380, 128));
}

TEST_F(readback_rig, panned_sound_interleaves_left_first)
{
    std::vector<unsigned char> samples(2000, 255);
    sound* s = sound_new(audio, int(samples.size()), samples.data(), 0);
    // The pan is at the far left, so even bytes carry the sound and odd bytes stay at 128. The
    // last frame, bytes 1378 and 1379, shows that the order holds to the end of the buffer.
    sound_set_pan(s, -0x8000);
    sound_play(s);
    const auto out = read();
    EXPECT_EQ(out[0], 250);
    EXPECT_EQ(out[1], 128);
    EXPECT_EQ(out[1378], 250);
    EXPECT_EQ(out[1379], 128);
    sound_free(s);
}

TEST(readback, open_slot_refuses_and_voice_limit_comes_from_the_options)
{
    // The slot in the driver table gives no handle; this driver is opened through
    // audio_open_readback, which takes the sizes.
    EXPECT_EQ(rback_driver.open(nullptr), nullptr);

    // The variable is set before the reset, and the reset comes before the open, so that the new
    // handle is made under the limit.
    setenv("BRAM_OPTIONS", "[sound-channels:1]", 1);
    opt_test_reset();
    audio_handle* audio = audio_open_readback(nullptr, 88320, 690);
    ASSERT_NE(audio, nullptr);
    std::vector<unsigned char> samples(2000, 160);
    sound* a = sound_new(audio, 2000, samples.data(), 0);
    sound* b = sound_new(audio, 2000, samples.data(), 0);
    sound_set_loop(a, 1);
    sound_set_loop(b, 1);
    sound_play(a);
    sound_play(b);
    const unsigned char* out = audio_read(audio);
    EXPECT_EQ(out[0], 128 + 14);   // one node of level 15 sounds
    // Neither sound is panned, yet the right side stays silent: the limit of 1 leaves room for one
    // side of one sound only.
    EXPECT_EQ(out[1], 128);
    sound_free(a);
    sound_free(b);
    audio_close(audio);
    // The environment belongs to the whole process, so the limit is taken away again for the tests
    // that run after this one.
    unsetenv("BRAM_OPTIONS");
    opt_test_reset();
}

} // namespace
