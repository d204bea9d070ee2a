// The SDL audio driver under SDL's device-less drivers: dummy for the
// open and close rules, disk to check the bytes that reach the device.
#include "audio_rig.h"

#include "platform/audio/audio.h"
#include "platform/audio/driver.h"
#include "platform/audio/mixer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Selects SDL's dummy device for each test. A test that wants another SDL driver sets the variable
// again before it opens the audio, since SDL picks its driver when its audio starts.
struct sdl_driver_rig : audio_env_rig {
    void SetUp() override
    {
        audio_env_rig::SetUp();
        set_env("SDL_AUDIODRIVER", "dummy");
    }
};

TEST_F(sdl_driver_rig, open_and_close_log_in_order)
{
    // With this option audio_open settles on wout_driver, which the other tests call directly
    // through its table.
    options("[dsnd:no]");
    audio_handle* audio = audio_open(nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio_current_driver(), &wout_driver);
    EXPECT_EQ(audio_update(audio), 1);
    // This driver feeds a device, so there is no buffer to hand back, unlike the readback driver.
    EXPECT_EQ(audio_read(audio), nullptr);
    // The thread logs in its own time, so the test waits for this line before it closes the audio.
    EXPECT_TRUE(wait_logged("Audio thread begin"));
    audio_close(audio);
    EXPECT_TRUE(logged_in_order({
        "Opening waveOut audio...",
        "Found a System audio output device",
        "Waveout rate: 22050",
        "Waveout channels: 16",
        "Waveout mixahead: 125",
        "Audio opened!",
        "Closing audio",
        "Audio thread end",
    }));
    // The thread's first line may fall before or after "Audio opened!", so the list above leaves
    // it out and this one checks it only against lines with a fixed order.
    EXPECT_TRUE(logged_in_order({"Waveout mixahead: 125", "Audio thread begin", "Closing audio"}));
}

TEST_F(sdl_driver_rig, mixahead_in_whole_fragments)
{
    // The expected figures are steps of 1/64 second with the fraction dropped: 1 step is 15.625 ms
    // and shows as 15, 8 steps are 125 and 32 steps are 500. Zero and negative requests are raised
    // to one step, and large ones are cut to 32.
    const std::pair<const char*, const char*> cases[] = {
        {"[sound-mixahead:125]", "Waveout mixahead: 125"},
        {"[sound-mixahead:0]", "Waveout mixahead: 15"},
        {"[sound-mixahead:-40]", "Waveout mixahead: 15"},
        {"[sound-mixahead:1000]", "Waveout mixahead: 500"},
        {"[sound-mixahead:99999999]", "Waveout mixahead: 500"},
    };
    for (auto [option, line] : cases) {
        options(option);
        audio_handle* audio = wout_driver.open(nullptr);
        ASSERT_NE(audio, nullptr) << option;
        // The driver holds one open handle at a time, so each case must close before the next one
        // can open.
        wout_driver.close(audio);
        EXPECT_TRUE(logged(line)) << option;
    }
}

// Both limits are tried one step outside, and the lower limit itself must open. That last open
// also shows that the refused ones did not leave the driver marked as open.
TEST_F(sdl_driver_rig, rates_outside_8000_to_192000_are_refused)
{
    for (const char* option : {"[sound-rate:7999]", "[sound-rate:192001]", "[sound-rate:0]",
                               "[sound-rate:-22050]", "[sound-rate:2147483647]"}) {
        options(option);
        EXPECT_EQ(wout_driver.open(nullptr), nullptr) << option;
    }
    EXPECT_TRUE(logged("Can't open waveOut"));
    // Checked before the good rate is tried, because a successful open logs this very line.
    EXPECT_FALSE(logged("Audio opened!"));

    options("[sound-rate:8000]");
    audio_handle* audio = wout_driver.open(nullptr);
    ASSERT_NE(audio, nullptr);
    wout_driver.close(audio);
}

TEST_F(sdl_driver_rig, second_open_and_close_when_closed_are_logged)
{
    audio_handle* audio = wout_driver.open(nullptr);
    ASSERT_NE(audio, nullptr);
    // The refused second open leaves the first handle in place, so the first close below still
    // works and only the second one is logged as an error.
    EXPECT_EQ(wout_driver.open(nullptr), nullptr);
    EXPECT_TRUE(logged("Audio already open"));
    wout_driver.close(audio);
    wout_driver.close(audio);
    EXPECT_TRUE(logged("Can't close audio, not open"));
}

TEST_F(sdl_driver_rig, no_sdl_driver_is_no_device)
{
    // SDL finds no driver of this name, so its audio cannot start and the open must return null
    // with a log line instead of a handle.
    set_env("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(wout_driver.open(nullptr), nullptr);
    EXPECT_TRUE(logged("No audio device"));
}

TEST_F(sdl_driver_rig, sound_calls_reach_the_mixer)
{
    audio_handle* audio = wout_driver.open(nullptr);
    ASSERT_NE(audio, nullptr);
    std::vector<unsigned char> samples(4000, 200);
    // 4000 samples at 11025 Hz fill twice as many places at the 22050 Hz output rate, hence the
    // bound of 8000 on the position below.
    sound* s = wout_driver.sound_new(audio, 4000, samples.data(), 11025);
    ASSERT_NE(s, nullptr);
    sound* c = wout_driver.sound_clone(s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(wout_driver.set_loop(s, 1), 1);
    EXPECT_EQ(wout_driver.set_volume(s, 0x4000), 1);
    EXPECT_EQ(wout_driver.set_pan(s, 0x1000), 1);
    EXPECT_EQ(wout_driver.set_rate(s, 30000), 1);
    // A rate of zero is refused, and the sound goes on with the rate set just before.
    EXPECT_EQ(wout_driver.set_rate(s, 0), 0);
    // These 10 bytes end exactly at 8000, the end of the converted sound.
    EXPECT_EQ(wout_driver.write(s, 10, samples.data(), 7990), 1);
    EXPECT_EQ(wout_driver.play(s), 1);
    int pos = 0;
    // The loop waits for up to 3000 turns of 10 ms, about 30 seconds, but leaves as soon as the
    // position has moved.
    for (int i = 0; i < 3000 && pos == 0; ++i) {  // the thread may start late on a loaded machine
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pos = wout_driver.get_position(s);
    }
    EXPECT_GT(pos, 0);
    EXPECT_LT(pos, 8000);
    EXPECT_EQ(wout_driver.stop(s), 1);
    // Both the clone and the original are freed by the test, and both before the device is closed.
    wout_driver.sound_free(c);
    wout_driver.sound_free(s);
    wout_driver.close(audio);
}

// Fragments of 344 frames at 22050 Hz, stereo.
std::vector<uint8_t> reference_stream(const std::vector<uint8_t>& samples, int fragments)
{
    mixer_output out;
    // One fragment is 344 frames of two bytes, or 688.
    std::vector<uint8_t> fragment(688), all;
    mixer_output_init(&out, 22050, 344, 1, 16);
    out.out = fragment;
    mixer_voice* v = mixer_sound_new(&out, int(samples.size()), samples.data(), 0);
    // Pan and loop must match what the disk test sets on the driver's sound, or the two streams
    // would differ from the first frame on.
    mixer_set_pan(v, -0x3000);
    mixer_set_loop(v, 1);
    mixer_play(v);
    for (int k = 0; k < fragments; k++) {
        // Each render fills the same fragment buffer again, so its bytes are appended to the
        // stream before the next turn.
        mixer_render(&out);
        all.insert(all.end(), fragment.begin(), fragment.end());
    }
    mixer_sound_free(v);
    return all;
}

// Records what SDL's disk driver writes and compares it with the mixer run on its own. The number
// of silent fragments around the sound depends on timing, so silence is trimmed at both ends and
// only the bytes between are compared.
TEST_F(sdl_driver_rig, disk_driver_gets_exactly_the_mixer_bytes)
{
    const std::string file = path("out.raw");
    set_env("SDL_AUDIODRIVER", "disk");
    set_env("SDL_DISKAUDIOFILE", file.c_str());
    set_env("SDL_DISKAUDIODELAY", "30");   // slower than real time: never runs dry
    std::vector<uint8_t> samples(1000);
    // Values run from 160 to 249. As 37 and 90 share no factor, the pattern repeats only every 90
    // samples, and 344 is no multiple of 90, so a lost or doubled fragment would show as a
    // mismatch.
    for (size_t k = 0; k < samples.size(); k++)
        samples[k] = uint8_t(160 + (k * 37) % 90);   // never heard as 128

    audio_handle* audio = wout_driver.open(nullptr);
    ASSERT_NE(audio, nullptr);
    // Gives the thread time to send some silence first. The test does not rely on how much, since
    // leading bytes of 128 are skipped.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    sound* s = wout_driver.sound_new(audio, int(samples.size()), samples.data(), 0);
    wout_driver.set_pan(s, -0x3000);
    wout_driver.set_loop(s, 1);
    wout_driver.play(s);
    // Until the device has taken a good stretch of sound: time alone says
    // little on a loaded machine.
    for (int i = 0; i < 3000 && (!std::filesystem::exists(file) ||
                                 std::filesystem::file_size(file) < size_t(40 * 688));
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    wout_driver.sound_free(s);
    // The device is closed before the file is read, so nothing is still being written to it.
    wout_driver.close(audio);

    std::ifstream f(file, std::ios::binary);
    std::vector<uint8_t> got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t begin = 0, end = got.size();
    // The sound enters at the start of a fragment, so the first byte that is not 128 lines up with
    // the first byte of the reference stream.
    while (begin < end && got[begin] == 128)
        begin++;
    while (end > begin && got[end - 1] == 128)
        end--;
    // The wait above counted the whole file, silence included, so fewer than 40 fragments of sound
    // may be left; 10 are enough for the comparison.
    ASSERT_GE(end - begin, size_t(10 * 688)) << "file of " << got.size() << " bytes";
    // Two spare fragments make the reference at least as long as the recording. For 27520 bytes of
    // sound, 40 fragments, it renders 42, or 28896 bytes.
    const std::vector<uint8_t> want = reference_stream(samples, int((end - begin) / 688) + 2);
    ASSERT_LE(end - begin, want.size());
    EXPECT_TRUE(std::equal(got.begin() + long(begin), got.begin() + long(end), want.begin()));
}

TEST_F(sdl_driver_rig, close_waits_for_a_stuck_device_and_the_thread)
{
    set_env("SDL_AUDIODRIVER", "disk");
    const std::string file = path("slow.raw");
    set_env("SDL_DISKAUDIOFILE", file.c_str());
    set_env("SDL_DISKAUDIODELAY", "1600");   // takes nothing for over a second
    audio_handle* audio = wout_driver.open(nullptr);
    ASSERT_NE(audio, nullptr);
    // The thread notices the stuck device after about a second of waits.
    EXPECT_TRUE(wait_logged("Audio thread: Timeout on fragment "));
    wout_driver.close(audio);
    // The thread's last line is looked up without waiting: close must not return before the thread
    // has ended, even with the device stuck.
    EXPECT_TRUE(logged_in_order({"Closing audio", "Audio thread end"}));
}

} // namespace
