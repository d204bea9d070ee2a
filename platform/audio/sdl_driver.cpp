// waveOut-style driver on SDL audio.
//
// The default output device takes unsigned 8-bit samples at "sound-rate".
// An audio thread of our own cuts the output into 64 fragments of 1/64 s,
// mixes each under the mixer mutex and queues it with SDL_QueueAudio,
// keeping "sound-mixahead" fragments queued: the oldest of them counts as
// done once the queue has drained below the mix-ahead. Every sound call
// from the main thread takes the same mutex. The stop request and the
// error bit are atomics; close joins the thread before it frees the
// fragments and mix buffers the thread uses.
#include "platform/audio/driver.h"
#include "platform/audio/mixer.h"
#include "platform/audio/mixer_ops.h"
#include "platform/clock/clock.h"
#include "platform/log/log.h"
#include "platform/log/options.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

constexpr int wout_fragments = 64;
constexpr int wout_rate_min = 8000;
constexpr int wout_rate_max = 192000;
constexpr int wout_wait_ms = 15;
constexpr int wout_timeout_waits = 1000 / wout_wait_ms;   // about a second

struct wout_state {
    SDL_AudioDeviceID device = 0;   // 0: not open
    int fragment_counter = 0;       // fragments written since the open
    int mixahead = 0;               // fragments kept queued, 1..32
    int fragment_bytes = 0;
    std::atomic<bool> error{false};
    std::atomic<bool> stop{false};  // set by close, cleared by the thread as its last act
    std::vector<uint8_t> fragments;
    std::thread thread;
    std::mutex mutex;
    mixer_output output;
};

wout_state wout;

struct wout_guard {
    std::lock_guard<std::mutex> lock{wout.mutex};
};

void wout_reset_state()
{
    wout.device = 0;
    wout.fragment_counter = 0;
    wout.mixahead = 0;
    wout.fragment_bytes = 0;
    wout.error = false;
    wout.stop = false;
    wout.fragments.clear();
    wout.output = mixer_output{};
}

bool wout_fragment_done()
{
    return SDL_GetQueuedAudioSize(wout.device) < Uint32(wout.mixahead * wout.fragment_bytes);
}

// Waits for the oldest queued fragment, resetting a device that stops
// taking them.
void wout_wait_fragment()
{
    for (int waits = 1; !wout_fragment_done(); waits++) {
        time_sleep(0, wout_wait_ms * 1000);
        if (waits % wout_timeout_waits == 0) {
            SDL_ClearQueuedAudio(wout.device);
            log_printf("Audio thread: Timeout on fragment %d\n", wout.fragment_counter);
        }
    }
}

void wout_thread_main()
{
    log_printf("Audio thread begin\n");
    for (int a = 0; !wout.stop; a = (a + 1) % wout_fragments) {
        wout.fragment_counter++;
        uint8_t* fragment = wout.fragments.data() + size_t(a) * size_t(wout.fragment_bytes);
        {
            wout_guard g;
            wout.output.out = std::span<uint8_t>(fragment, size_t(wout.fragment_bytes));
            mixer_render(&wout.output);
        }
        if (SDL_QueueAudio(wout.device, fragment, Uint32(wout.fragment_bytes)) != 0) {
            log_printf("Audio thread: Write error\n");
            wout.error = true;
        }
        if (wout.fragment_counter >= wout.mixahead)
            wout_wait_fragment();
    }
    log_printf("Audio thread end\n");
    wout.stop = false;
}

// The default device's name and whether it takes two channels. The dummy
// and disk drivers cannot tell: the first device's name and stereo.
bool wout_query_device(char* name, size_t size, bool* stereo)
{
    char* found = nullptr;
    SDL_AudioSpec spec;
    if (SDL_GetDefaultAudioInfo(&found, &spec, 0) == 0) {
        snprintf(name, size, "%s", found ? found : "default device");
        SDL_free(found);
        *stereo = spec.channels >= 2;
        return true;
    }
    if (SDL_GetNumAudioDevices(0) < 1)
        return false;
    const char* first = SDL_GetAudioDeviceName(0, 0);
    snprintf(name, size, "%s", first ? first : "default device");
    *stereo = true;
    return true;
}

void wout_close(audio_handle*);

audio_handle* wout_fail(const char* message)
{
    log_printf("%s", message);
    wout_close(nullptr);
    return nullptr;
}

audio_handle* wout_open(bram_window*)
{
    log_printf("Opening waveOut audio...\n");
    if (wout.device) {
        log_printf("Audio already open\n");
        return nullptr;
    }
    wout_reset_state();
    char name[256];
    bool stereo = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        name[0] = 0;
    else if (!wout_query_device(name, sizeof name, &stereo)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        name[0] = 0;
    }
    if (!name[0]) {
        log_printf("No audio device\n");
        return nullptr;
    }
    log_printf("Found a %s\n", name);

    const int voices = opt_int("sound-channels", 16);
    const int rate = opt_int("sound-rate", 22050);
    const int ahead_ms = opt_int("sound-mixahead", 125);
    wout.mixahead = int(std::clamp<int64_t>(int64_t(ahead_ms) * 64 / 1000, 1, 32));
    log_printf("Waveout rate: %d\n", rate);
    log_printf("Waveout channels: %d\n", voices);
    log_printf("Waveout mixahead: %d\n", wout.mixahead * 1000 / 64);

    const int channels = stereo ? 2 : 1;
    const int frames = rate / 64;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_U8;
    want.channels = Uint8(channels);
    want.samples = 256;
    while (want.samples < frames && want.samples < 8192)
        want.samples = Uint16(want.samples * 2);
    if (rate >= wout_rate_min && rate <= wout_rate_max)
        wout.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!wout.device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        log_printf("Can't open waveOut\n");
        return nullptr;
    }

    wout.fragment_bytes = frames * channels;
    try {
        wout.fragments.assign(size_t(wout_fragments) * size_t(wout.fragment_bytes), 128);
    } catch (const std::bad_alloc&) {
        return wout_fail("GlobalAlloc() failed\n");
    }
    if (!mixer_output_init(&wout.output, rate, frames, stereo, voices))
        return wout_fail("malloc() failed\n");
    SDL_PauseAudioDevice(wout.device, 0);
    try {
        wout.thread = std::thread(wout_thread_main);
    } catch (const std::system_error&) {
        return wout_fail("Can't create thread\n");
    }
    log_printf("Audio opened!\n");
    return reinterpret_cast<audio_handle*>(&wout);
}

void wout_close(audio_handle*)
{
    if (!wout.device) {
        log_printf("Can't close audio, not open\n");
        return;
    }
    log_printf("Closing audio\n");
    if (wout.thread.joinable()) {
        wout.stop = true;
        wout.thread.join();
    }
    SDL_ClearQueuedAudio(wout.device);
    SDL_CloseAudioDevice(wout.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    wout_reset_state();
    wout.fragments.shrink_to_fit();
}

int wout_update(audio_handle*)
{
    return 1;
}

const unsigned char* wout_read(audio_handle*)
{
    return nullptr;
}

audio_handle* wout_no_readback(bram_window*, int, int)
{
    return nullptr;
}

sound* wout_sound_new(audio_handle*, int length, const unsigned char* samples, int rate)
{
    wout_guard g;
    return mixer_sound_of(mixer_sound_new(&wout.output, length, samples, rate));
}

} // namespace

const audio_driver wout_driver = mixer_ops<wout_guard>::table({
    .open = wout_open,
    .open_readback = wout_no_readback,
    .close = wout_close,
    .update = wout_update,
    .read = wout_read,
    .sound_new = wout_sound_new,
});
