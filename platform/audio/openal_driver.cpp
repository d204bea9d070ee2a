// DirectSound-style driver on OpenAL Soft.
//
// Each sound is one OpenAL source, fed from the sound's own copy of its
// samples through a short queue of small buffers. A buffer cannot be
// rewritten while it plays, so sound_write goes into the sample copy and is
// heard once the feed reaches it: the queue holds less than the 0.1 s the
// engine voice writes ahead. The feed runs on every update and write, on
// the main thread; no thread, no lock. Volume and pan follow DirectSound's
// millibel law: the volume sets the source's gain, the pan (which lowers
// only the far side) is applied per channel as the samples are queued,
// 16-bit stereo, straight to the output channels. Sounds made at rate 0
// play at 22050 Hz and take rate changes as pitch; others keep their rate.
#define AL_ALEXT_PROTOTYPES
#include "platform/audio/openal_driver.h"

#include "platform/audio/driver.h"
#include "platform/audio/pcm.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int dsnd_own_rate = 22050;
constexpr int dsnd_freq_min = 100;      // DirectSound's frequency range
constexpr int dsnd_freq_max = 200000;
constexpr int dsnd_chunk = 512;         // samples per queued buffer
constexpr int dsnd_queue = 7;           // buffers per source: less than 4410 samples
constexpr int dsnd_silent_mb = -10000;

struct dsnd_sound;

struct dsnd_device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool direct_channels = false;
    std::vector<dsnd_sound*> sounds;
};

struct dsnd_queued {
    int64_t start;   // first sample of the buffer in the sample copy
    int64_t length;
};

struct dsnd_sound {
    dsnd_device* driver = nullptr;
    ALuint source = 0;
    std::array<ALuint, dsnd_queue> buffers{};
    std::vector<ALuint> idle;           // buffers not in the queue
    std::shared_ptr<pcm_block> block;   // the sample copy, shared with clones
    int volume = 0x7fff;
    int pan = 0;
    bool loop = false;
    int rate = dsnd_own_rate;           // of the queued buffers
    bool fixed_rate = false;            // made with a rate: no rate changes
    float pitch = 1;
    dsnd_gains pan_gain{1, 1};
    // The stream.
    bool playing = false;
    bool looping = false;               // the loop flag of the last play
    int64_t feed = 0;                   // next sample to queue
    std::deque<dsnd_queued> queued;     // in queue order
};

const char* dsnd_device_name;

const std::array<int16_t, 1025>& dsnd_table()
{
    static const std::array<int16_t, 1025> t = [] {
        std::array<int16_t, 1025> a{};
        a[0] = dsnd_silent_mb;
        for (int i = 1; i < 1024; i++)
            a[size_t(i)] = int16_t(std::trunc(2000.0 * std::log10(i / 1024.0)));
        a[1024] = 0;
        return a;
    }();
    return t;
}

float dsnd_gain_of(int mb)
{
    return mb <= dsnd_silent_mb ? 0.0f : float(std::pow(10.0, mb / 2000.0));
}

dsnd_device* dsnd_of(audio_handle* h)
{
    return reinterpret_cast<dsnd_device*>(h);
}

dsnd_sound* dsnd_sound_of(sound* s)
{
    return reinterpret_cast<dsnd_sound*>(s);
}

bool dsnd_ok()
{
    return alGetError() == AL_NO_ERROR;
}

// Queues the next chunk of the sample copy, the pan applied.
void dsnd_queue_chunk(dsnd_sound& s, ALuint buffer, int64_t n)
{
    std::array<int16_t, 2 * dsnd_chunk> pcm;
    const uint8_t* src = s.block->samples.data() + s.feed;
    for (int64_t k = 0; k < n; k++) {
        const float x = float((int(src[k]) - 128) * 256);
        pcm[size_t(2 * k)] = int16_t(std::lround(x * s.pan_gain.left));
        pcm[size_t(2 * k + 1)] = int16_t(std::lround(x * s.pan_gain.right));
    }
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), ALsizei(n * 4), s.rate);
    alSourceQueueBuffers(s.source, 1, &buffer);
    s.queued.push_back({s.feed, n});
    s.feed += n;
}

void dsnd_unqueue_all(dsnd_sound& s)
{
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    s.idle.assign(s.buffers.begin(), s.buffers.end());
    s.queued.clear();
}

// Takes back the buffers played, refills them and keeps the source going
// (also after it ran dry); a one-shot sound ends when all is played.
void dsnd_feed(dsnd_sound& s)
{
    ALint done = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &done);
    for (; done > 0 && !s.queued.empty(); done--) {
        ALuint b = 0;
        alSourceUnqueueBuffers(s.source, 1, &b);
        s.idle.push_back(b);
        s.queued.pop_front();
    }
    if (!s.playing)
        return;
    const int64_t length = int64_t(s.block->samples.size());
    while (!s.idle.empty()) {
        if (s.feed >= length) {
            if (!s.looping)
                break;
            s.feed = 0;
        }
        dsnd_queue_chunk(s, s.idle.back(), std::min<int64_t>(dsnd_chunk, length - s.feed));
        s.idle.pop_back();
    }
    ALint state = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        if (s.queued.empty())
            s.playing = false;
        else
            alSourcePlay(s.source);
    }
}

int dsnd_apply_volume_pan(dsnd_sound& s)
{
    const dsnd_levels lv = dsnd_volume_pan(s.volume, s.pan);
    const dsnd_gains total = dsnd_channel_gains(lv);
    const float gain = dsnd_gain_of(lv.volume_mb);
    s.pan_gain = gain > 0 ? dsnd_gains{total.left / gain, total.right / gain} : dsnd_gains{1, 1};
    alSourcef(s.source, AL_GAIN, gain);
    return dsnd_ok() ? 1 : 0;
}

// A source with its buffers, or false with nothing made.
bool dsnd_make_source(dsnd_sound& s)
{
    alGetError();
    alGenSources(1, &s.source);
    if (!dsnd_ok())
        return false;
    alGenBuffers(dsnd_queue, s.buffers.data());
    if (!dsnd_ok()) {
        alDeleteSources(1, &s.source);
        return false;
    }
    s.idle.assign(s.buffers.begin(), s.buffers.end());
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    if (s.driver->direct_channels)
        alSourcei(s.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcef(s.source, AL_PITCH, s.pitch);
    return true;
}

void dsnd_destroy(dsnd_sound* s)
{
    alDeleteSources(1, &s->source);
    alDeleteBuffers(dsnd_queue, s->buffers.data());
    std::erase(s->driver->sounds, s);
    std::unique_ptr<dsnd_sound> owned(s);
}

sound* dsnd_register(std::unique_ptr<dsnd_sound> s)
{
    try {
        s->driver->sounds.push_back(s.get());
    } catch (const std::bad_alloc&) {
        alDeleteSources(1, &s->source);
        alDeleteBuffers(dsnd_queue, s->buffers.data());
        return nullptr;
    }
    return reinterpret_cast<sound*>(s.release());
}

audio_handle* dsnd_start(ALCdevice* device, const ALCint* attributes)
{
    if (!device)
        return nullptr;
    std::unique_ptr<dsnd_device> d;
    try {
        d = std::make_unique<dsnd_device>();
    } catch (const std::bad_alloc&) {
        alcCloseDevice(device);
        return nullptr;
    }
    d->device = device;
    d->context = alcCreateContext(device, attributes);
    if (!d->context || !alcMakeContextCurrent(d->context)) {
        if (d->context)
            alcDestroyContext(d->context);
        alcCloseDevice(device);
        return nullptr;
    }
    d->direct_channels = alIsExtensionPresent("AL_SOFT_direct_channels");
    return reinterpret_cast<audio_handle*>(d.release());
}

audio_handle* dsnd_open(bram_window*)
{
    return dsnd_start(alcOpenDevice(dsnd_device_name), nullptr);
}

audio_handle* dsnd_no_readback(bram_window*, int, int)
{
    return nullptr;
}

void dsnd_close(audio_handle* h)
{
    std::unique_ptr<dsnd_device> d(dsnd_of(h));
    while (!d->sounds.empty())
        dsnd_destroy(d->sounds.back());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d->context);
    alcCloseDevice(d->device);
}

int dsnd_update(audio_handle* h)
{
    for (dsnd_sound* s : dsnd_of(h)->sounds)
        dsnd_feed(*s);
    return 1;
}

const unsigned char* dsnd_read(audio_handle*)
{
    return nullptr;
}

sound* dsnd_sound_new(audio_handle* h, int length, const unsigned char* samples, int rate)
{
    if (length < 1 || !samples || rate < 0)
        return nullptr;
    std::unique_ptr<dsnd_sound> s;
    try {
        s = std::make_unique<dsnd_sound>();
        s->block = std::make_shared<pcm_block>();
        s->block->samples.assign(samples, samples + length);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    s->driver = dsnd_of(h);
    s->rate = rate ? rate : dsnd_own_rate;
    s->fixed_rate = rate != 0;
    if (!dsnd_make_source(*s))
        return nullptr;
    return dsnd_register(std::move(s));
}

sound* dsnd_sound_clone(sound* from)
{
    dsnd_sound* src = dsnd_sound_of(from);
    if (!src)
        return nullptr;
    std::unique_ptr<dsnd_sound> s;
    try {
        s = std::make_unique<dsnd_sound>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    s->driver = src->driver;
    s->block = src->block;
    s->loop = src->loop;
    s->rate = src->rate;
    s->fixed_rate = src->fixed_rate;
    s->pitch = src->pitch;
    s->volume = src->volume;
    s->pan = src->pan;
    if (!dsnd_make_source(*s))
        return nullptr;
    dsnd_apply_volume_pan(*s);
    return dsnd_register(std::move(s));
}

void dsnd_sound_free(sound* s)
{
    if (s)
        dsnd_destroy(dsnd_sound_of(s));
}

int dsnd_sound_play(sound* h)
{
    dsnd_sound* s = dsnd_sound_of(h);
    if (!s)
        return 0;
    alGetError();
    dsnd_unqueue_all(*s);
    s->feed = 0;
    s->looping = s->loop;
    s->playing = true;
    dsnd_feed(*s);
    return dsnd_ok() ? 1 : 0;
}

int dsnd_sound_stop(sound* h)
{
    dsnd_sound* s = dsnd_sound_of(h);
    if (!s)
        return 0;
    alGetError();
    dsnd_unqueue_all(*s);
    s->playing = false;
    return dsnd_ok() ? 1 : 0;
}

int dsnd_set_rate(sound* h, int hz)
{
    dsnd_sound* s = dsnd_sound_of(h);
    if (!s || s->fixed_rate || hz < dsnd_freq_min || hz > dsnd_freq_max)
        return 0;
    alGetError();
    s->pitch = float(hz) / float(dsnd_own_rate);
    alSourcef(s->source, AL_PITCH, s->pitch);
    return dsnd_ok() ? 1 : 0;
}

int dsnd_set_volume(sound* h, int volume)
{
    dsnd_sound* s = dsnd_sound_of(h);
    if (!s)
        return 0;
    s->volume = volume;
    return dsnd_apply_volume_pan(*s);
}

int dsnd_set_pan(sound* h, int pan)
{
    dsnd_sound* s = dsnd_sound_of(h);
    if (!s)
        return 0;
    s->pan = std::clamp(pan, -0x7fff, 0x7fff);
    return dsnd_apply_volume_pan(*s);
}

int dsnd_set_loop(sound* h, int flag)
{
    dsnd_sound* s = dsnd_sound_of(h);
    if (!s)
        return 0;
    s->loop = flag != 0;
    return 1;
}

// The buffer playing plus the offset into it.
int dsnd_get_position(sound* h)
{
    dsnd_sound* s = dsnd_sound_of(h);
    if (!s || !s->playing)
        return 0;
    ALint offset = 0;
    alGetSourcei(s->source, AL_SAMPLE_OFFSET, &offset);
    for (const dsnd_queued& q : s->queued) {
        if (offset < q.length)
            return int(q.start + offset);
        offset -= ALint(q.length);
    }
    return 0;
}

int dsnd_sound_write(sound* h, int length, const unsigned char* data, int position)
{
    dsnd_sound* s = dsnd_sound_of(h);
    if (!s || !pcm_ring_write(s->block->samples, length, data, position))
        return 0;
    dsnd_feed(*s);
    return 1;
}

} // namespace

int dsnd_millibels(int a)
{
    if (a < 0)
        return dsnd_silent_mb;
    if (a > 0x7fff)
        return 0;
    const auto& t = dsnd_table();
    const int i = a >> 5, f = a & 31;
    return t[size_t(i)] + (((t[size_t(i + 1)] - t[size_t(i)]) * f) >> 5);
}

dsnd_levels dsnd_volume_pan(int volume, int pan)
{
    int pan_mb, m;
    if (pan < 0) {
        pan_mb = dsnd_millibels(pan + 0x7fff);
        m = -pan;
    } else {
        pan_mb = -dsnd_millibels(0x7fff - pan);
        m = pan;
    }
    const int64_t amplitude = (int64_t(m / 2) + 0x4000) * volume / 0x8000;
    return {dsnd_millibels(int(std::clamp<int64_t>(amplitude, -1, 0x8000))), pan_mb};
}

dsnd_gains dsnd_channel_gains(dsnd_levels lv)
{
    const int left_mb = lv.volume_mb + std::min(0, -lv.pan_mb);
    const int right_mb = lv.volume_mb + std::min(0, lv.pan_mb);
    return {dsnd_gain_of(left_mb), dsnd_gain_of(right_mb)};
}

void dsnd_test_device(const char* name)
{
    dsnd_device_name = name;
}

audio_handle* dsnd_open_loopback(int rate)
{
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
        ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
        ALC_FREQUENCY, rate,
        ALC_HRTF_SOFT, ALC_FALSE,
        ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
        0,
    };
    return dsnd_start(alcLoopbackOpenDeviceSOFT(nullptr), attributes);
}

void dsnd_render_loopback(audio_handle* audio, float* out, int frames)
{
    alcRenderSamplesSOFT(dsnd_of(audio)->device, out, frames);
}

const audio_driver dsnd_driver = {
    .open = dsnd_open,
    .open_readback = dsnd_no_readback,
    .close = dsnd_close,
    .update = dsnd_update,
    .read = dsnd_read,
    .sound_new = dsnd_sound_new,
    .sound_clone = dsnd_sound_clone,
    .sound_free = dsnd_sound_free,
    .play = dsnd_sound_play,
    .stop = dsnd_sound_stop,
    .set_rate = dsnd_set_rate,
    .set_volume = dsnd_set_volume,
    .set_pan = dsnd_set_pan,
    .set_loop = dsnd_set_loop,
    .get_position = dsnd_get_position,
    .write = dsnd_sound_write,
};
