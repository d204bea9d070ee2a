// The OpenAL driver: its millibel arithmetic as tables, and its sounds
// rendered through OpenAL Soft's loopback device.
#include "audio_rig.h"

#include "platform/audio/audio.h"
#include "platform/audio/driver.h"
#include "platform/audio/openal_driver.h"

#include <cmath>
#include <vector>

namespace {

// Values between table points lie on a straight line: with -10000 at 0 and -6020 at 32, amplitude
// 16 gives -8010. Amplitudes outside 0..0x7fff take the value of the nearer end.
TEST(dsnd_millibels, interpolates_the_table)
{
    const std::pair<int, int> cases[] = {
        {-1, -10000}, {0, -10000}, {1, -9876}, {16, -8010}, {32, -6020}, {100, -5035},
        {1000, -3031}, {0x4000, -602}, {20000, -428}, {0x7fff, 0}, {0x8000, 0},
    };
    for (auto [amplitude, mb] : cases)
        EXPECT_EQ(dsnd_millibels(amplitude), mb) << amplitude;
}

// volume_mb is the level of the louder side and pan_mb how far the other lies below it, positive
// when the right is louder. Volume 0x4000 at pan -0x2000 has a louder side of 0.5 * (1 + 0.25) / 2
// = 0.3125, and 20 * log10(0.3125) is -10.10 dB, so -1010; the right is at 0.75 of that, another
// -250.
TEST(dsnd_volume_pan, follows_the_pan_law)
{
    struct {
        int volume, pan, volume_mb, pan_mb;
    } cases[] = {
        {0x7fff, 0, -603, 0},            // centred: about 6 dB down
        {0x7fff, 0x7fff, 0, 10000},      // fully right: the left side silent
        {0x7fff, -0x7fff, 0, -10000},
        {0x7fff, 0x4000, -250, 603},
        {0x4000, -0x2000, -1010, -250},
        {0x2000, 0, -1806, 0},
        {0, 0, -10000, 0},               // volume 0 is silence whatever the pan
        {0, 0x7fff, -10000, 10000},
        {0, -0x4000, -10000, -603},
    };
    for (const auto& c : cases) {
        const dsnd_levels lv = dsnd_volume_pan(c.volume, c.pan);
        EXPECT_EQ(lv.volume_mb, c.volume_mb) << c.volume << " " << c.pan;
        EXPECT_EQ(lv.pan_mb, c.pan_mb) << c.volume << " " << c.pan;
    }
}

// A gain is 10 to the power mb / 2000. With volume -2000 and pan 2000 the right side keeps -2000,
// a gain of 0.1, and the left falls to -4000, a gain of 0.01.
TEST(dsnd_channel_gains, attenuate_only_the_far_side)
{
    struct {
        int volume_mb, pan_mb;
        float left, right;
    } cases[] = {
        {0, 0, 1.0f, 1.0f},
        {-603, 0, 0.49946f, 0.49946f},
        {0, 10000, 0.0f, 1.0f},
        {0, -10000, 1.0f, 0.0f},
        {-2000, 2000, 0.01f, 0.1f},
        {-10000, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const dsnd_gains g = dsnd_channel_gains({c.volume_mb, c.pan_mb});
        // The tolerance is wider than the gain of -10000 mB, 0.00001, so that level counts as
        // silence.
        EXPECT_NEAR(g.left, c.left, 1e-4) << c.volume_mb << " " << c.pan_mb;
        EXPECT_NEAR(g.right, c.right, 1e-4) << c.volume_mb << " " << c.pan_mb;
    }
}

constexpr int device_rate = 22050;
// As a 16-bit sample, (255 - 128) * 256 = 32512, so the loudest byte stays a little below 1.0.
constexpr float full_scale = 32512.0f / 32768.0f;   // byte 255

// A loopback device rendered in small steps, the driver updated between
// them as the game's frames would.
struct loopback_rig : testing::Test {
    audio_handle* audio = nullptr;
    std::vector<sound*> sounds;

    void SetUp() override
    {
        // A loopback device renders only when asked, so the tests count exact frames and need no
        // sound hardware.
        audio = dsnd_open_loopback(device_rate);
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override
    {
        // Sounds go before the device they were made on. A test that frees one itself must take it
        // out of the list.
        for (sound* s : sounds)
            dsnd_driver.sound_free(s);
        dsnd_driver.close(audio);
    }
    sound* make(const std::vector<uint8_t>& samples, int rate = 0)
    {
        sound* s = dsnd_driver.sound_new(audio, int(samples.size()), samples.data(), rate);
        // EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_NE(s, nullptr);
        sounds.push_back(s);
        return s;
    }
    // Interleaved left, right.
    std::vector<float> render(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        for (int done = 0; done < frames;) {
            // 2000 frames make seven steps of 256 and one of 208. The update comes before each
            // step because it hands the device more samples; without it a playing sound runs dry.
            const int n = std::min(256, frames - done);
            dsnd_driver.update(audio);
            dsnd_render_loopback(audio, out.data() + 2 * done, n);
            done += n;
        }
        return out;
    }
};

int sounding_frames(const std::vector<float>& out)
{
    int n = 0;
    // A frame counts once if either side sounds. One byte step from 128 is 256 / 32768 = 0.0078 at
    // full gain, well above the threshold, while byte 128 is zero.
    for (size_t k = 0; k < out.size(); k += 2)
        n += std::fabs(out[k]) > 1e-3f || std::fabs(out[k + 1]) > 1e-3f;
    return n;
}

int sign_changes(const std::vector<float>& out)
{
    int n = 0;
    // Looks at the left side only. Zero counts as not positive, so silence adds no changes.
    for (size_t k = 2; k < out.size(); k += 2)
        n += (out[k] > 0) != (out[k - 2] > 0);
    return n;
}

TEST_F(loopback_rig, plays_centred_and_panned_at_the_millibel_gains)
{
    struct {
        int pan;
        float left, right;
    } cases[] = {
        {0, 0.49946f * full_scale, 0.49946f * full_scale},
        {0x7fff, 0.0f, full_scale},
        {-0x8000, full_scale, 0.0f},   // clamped to -0x7fff
        {0x4000, 0.37463f * full_scale, 0.74989f * full_scale},   // -853 and -250 mB
    };
    for (const auto& c : cases) {
        sound* s = make(std::vector<uint8_t>(4000, 255));
        ASSERT_EQ(dsnd_driver.set_loop(s, 1), 1);
        ASSERT_EQ(dsnd_driver.set_volume(s, 0x7fff), 1);
        ASSERT_EQ(dsnd_driver.set_pan(s, c.pan), 1);
        ASSERT_EQ(dsnd_driver.play(s), 1);
        const std::vector<float> out = render(2000);
        // Frame 1500 is well past the start; its left sample is at index 3000 and its right at
        // 3001.
        EXPECT_NEAR(out[2 * 1500], c.left, 2e-3) << c.pan;
        EXPECT_NEAR(out[2 * 1500 + 1], c.right, 2e-3) << c.pan;
        dsnd_driver.stop(s);
        // Lets any tail of the stopped sound pass before the next case is measured.
        render(300);
    }
}

TEST_F(loopback_rig, one_shot_ends_and_looping_goes_on)
{
    sound* once = make(std::vector<uint8_t>(1000, 255));
    ASSERT_EQ(dsnd_driver.play(once), 1);
    const int heard = sounding_frames(render(3000));
    // At the device's own rate 1000 samples last 1000 frames, with a few allowed for the edges.
    EXPECT_NEAR(heard, 1000, 4);
    EXPECT_EQ(dsnd_driver.get_position(once), 0);

    sound* loop = make(std::vector<uint8_t>(1000, 255));
    dsnd_driver.set_loop(loop, 1);
    ASSERT_EQ(dsnd_driver.play(loop), 1);
    render(100);
    // The count must be exact: no silent frame where the loop wraps.
    EXPECT_EQ(sounding_frames(render(5000)), 5000);
    const int pos = dsnd_driver.get_position(loop);
    // 100 + 5000 frames round a loop of 1000 samples end near sample 100.
    EXPECT_NEAR(pos, 5100 % 1000, 2);
    EXPECT_EQ(dsnd_driver.stop(loop), 1);
    render(300);
    EXPECT_EQ(sounding_frames(render(1000)), 0);
}

// 255 and 1 lie 127 above and below the midpoint, so the wave swings evenly about zero and each
// half period brings one sign change.
std::vector<uint8_t> square(int length, int period)
{
    std::vector<uint8_t> wave(static_cast<size_t>(length));
    for (int k = 0; k < length; k++)
        wave[size_t(k)] = (k % period) < period / 2 ? 255 : 1;
    return wave;
}

TEST_F(loopback_rig, rate_changes_only_for_sounds_made_at_rate_0)
{
    // A square wave of 100 samples changes sign 44 times in 2200 frames.
    struct {
        // A set_to of 0 means set_rate is not called, and result is then not looked at.
        int made_at, set_to, result, changes;
    } cases[] = {
        {0, 0, 0, 44},             // 22050 Hz: no change asked
        {0, 44100, 1, 88},
        {0, 11025, 1, 22},
        {0, 99, 0, 44},            // outside the frequency range
        {0, 200001, 0, 44},
        {11025, 0, 0, 22},         // plays at its own rate
        {11025, 44100, 0, 22},     // and keeps it
    };
    for (const auto& c : cases) {
        // Long enough never to wrap here: 2400 frames at 44100 Hz use 4800 samples.
        sound* s = make(square(22000, 100), c.made_at);
        dsnd_driver.set_loop(s, 1);
        if (c.set_to) {
            EXPECT_EQ(dsnd_driver.set_rate(s, c.set_to), c.result) << c.made_at << " " << c.set_to;
        }
        ASSERT_EQ(dsnd_driver.play(s), 1);
        // Leaves the start of the sound out of the count.
        render(200);
        // Half a period is 50 samples, which at 44100 Hz pass in 25 frames, so 2200 / 25 = 88
        // changes. Two either way allow for where the window cuts the wave.
        EXPECT_NEAR(sign_changes(render(2200)), c.changes, 2) << c.made_at << " " << c.set_to;
        dsnd_driver.stop(s);
        render(300);
    }
}

TEST_F(loopback_rig, writes_into_a_playing_loop_are_heard)
{
    // Byte 128 is silence, so what is heard later can come only from the writes.
    sound* s = make(std::vector<uint8_t>(22050, 128));
    dsnd_driver.set_loop(s, 1);
    ASSERT_EQ(dsnd_driver.play(s), 1);
    EXPECT_EQ(sounding_frames(render(1000)), 0);
    const int pos = dsnd_driver.get_position(s);
    EXPECT_NEAR(pos, 1000, 2);
    // Ring write ahead of the cursor, as the engine voice does.
    const std::vector<uint8_t> loud(30000, 255);
    // The 4000 samples of lead keep the write ahead of what updates have already handed to the
    // device; a write into that part would be heard only in part, and the count of 4410 would
    // fail.
    ASSERT_EQ(dsnd_driver.write(s, 4410, loud.data(), pos + 4000), 1);
    const std::vector<float> out = render(9000);
    EXPECT_EQ(sounding_frames(out), 4410);
    EXPECT_NEAR(out[2 * 5000], full_scale, 2e-3);   // no volume set: full gain
    // A write longer than the sound lands as the ring rule says.
    ASSERT_EQ(dsnd_driver.write(s, 30000, loud.data(), 0), 1);
    // Samples handed over before the write play out first, so the count starts after them.
    render(4000);
    EXPECT_EQ(sounding_frames(render(3000)), 3000);
}

TEST_F(loopback_rig, a_stream_that_ran_dry_resumes_at_the_next_update)
{
    sound* s = make(std::vector<uint8_t>(20000, 255));
    dsnd_driver.set_loop(s, 1);
    ASSERT_EQ(dsnd_driver.play(s), 1);
    std::vector<float> out(2 * 8000);
    // The sound is a loop of 255 throughout, so silence can come only from the device running out
    // of samples.
    dsnd_render_loopback(audio, out.data(), 8000);   // a long frame: no update
    const int heard = sounding_frames(out);
    // Starting the sound already hands over more than 2000 frames, which bounds how long a game
    // frame may last without a gap.
    EXPECT_GT(heard, 2000);
    EXPECT_LT(heard, 4410);
    // The first update inside render() must start the stream again without another play call.
    render(100);
    EXPECT_EQ(sounding_frames(render(3000)), 3000);
}

TEST_F(loopback_rig, clones_share_the_sample_copy)
{
    sound* a = make(std::vector<uint8_t>(3000, 128));
    sound* b = dsnd_driver.sound_clone(a);
    ASSERT_NE(b, nullptr);
    const std::vector<uint8_t> loud(3000, 255);
    // Written through the original, which is then freed: the clone must hear the new bytes and
    // keep the samples alive by itself.
    dsnd_driver.write(a, 3000, loud.data(), 0);
    dsnd_driver.sound_free(a);
    // Without this TearDown would free the original a second time; the clone takes its place.
    sounds.clear();
    sounds.push_back(b);
    dsnd_driver.set_loop(b, 1);
    ASSERT_EQ(dsnd_driver.play(b), 1);
    render(500);
    EXPECT_EQ(sounding_frames(render(3000)), 3000);
}

TEST_F(loopback_rig, bad_sounds_are_refused)
{
    const uint8_t one = 200;
    EXPECT_EQ(dsnd_driver.sound_new(audio, 0, &one, 0), nullptr);
    EXPECT_EQ(dsnd_driver.sound_new(audio, 1, nullptr, 0), nullptr);
    EXPECT_EQ(dsnd_driver.sound_new(audio, 1, &one, -1), nullptr);
    EXPECT_EQ(dsnd_driver.open_readback(nullptr, 88320, 690), nullptr);
    EXPECT_EQ(dsnd_driver.read(audio), nullptr);
    // The refusals must leave the device working.
    EXPECT_EQ(dsnd_driver.update(audio), 1);
}

// The choice between drivers; SDL's dummy driver and OpenAL Soft's null
// backend stand in for the devices.
struct choice_rig : audio_env_rig {
    void SetUp() override
    {
        // gtest calls only the most derived SetUp, so the base one, which sets up the log and
        // options, has to be called here.
        audio_env_rig::SetUp();
        // set_env keeps the old values, which the base TearDown puts back.
        set_env("SDL_AUDIODRIVER", "dummy");
        set_env("ALSOFT_DRIVERS", "null");
    }
    void TearDown() override
    {
        // Cleared so that a device name set by one test does not reach the next.
        dsnd_test_device(nullptr);
        audio_env_rig::TearDown();
    }
};

TEST_F(choice_rig, openal_first_then_sdl_then_none)
{
    struct {
        const char* options;
        const char* openal_device;
        const audio_driver* chosen;
    } cases[] = {
        {"", nullptr, &dsnd_driver},
        {"[dsnd:no]", nullptr, &wout_driver},
        {"", "no such device", &wout_driver},   // as on a machine without it
        {"[dsnd:no][waveout:no]", nullptr, nullptr},
        {"[waveout:no]", "no such device", nullptr},
    };
    for (const auto& c : cases) {
        // Both settings must be in place before audio_open makes its choice; options() also resets
        // the parsed options, or the text of the case before would still count.
        options(c.options);
        dsnd_test_device(c.openal_device);
        audio_handle* audio = audio_open(nullptr);
        EXPECT_EQ(audio_current_driver(), c.chosen) << c.options;
        EXPECT_EQ(audio != nullptr, c.chosen != nullptr) << c.options;
        // Closed in each round, since an open driver would make the next audio_open fail.
        audio_close(audio);
        EXPECT_EQ(audio_current_driver(), nullptr);
    }
}

TEST_F(choice_rig, one_driver_at_a_time)
{
    audio_handle* audio = audio_open(nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio_open(nullptr), nullptr);
    EXPECT_EQ(audio_open_readback(nullptr, 88320, 690), nullptr);
    // The refused calls must leave the first driver in place and usable.
    EXPECT_EQ(audio_current_driver(), &dsnd_driver);
    std::vector<unsigned char> samples(100, 200);
    sound* s = sound_new(audio, 100, samples.data(), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sound_play(s), 1);
    // Freed while its driver is still open.
    sound_free(s);
    audio_close(audio);

    // Nothing open: every call does nothing.
    EXPECT_EQ(sound_new(audio, 100, samples.data(), 0), nullptr);
    EXPECT_EQ(sound_play(nullptr), 0);
    EXPECT_EQ(audio_update(audio), 0);
    EXPECT_EQ(audio_read(audio), nullptr);
    audio_close(audio);

    audio = audio_open(nullptr);   // and opens again
    EXPECT_NE(audio, nullptr);
    audio_close(audio);
}

} // namespace
