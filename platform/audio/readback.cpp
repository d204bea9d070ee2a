// Readback driver: no device and no thread. The mixer renders one block
// whenever the caller reads, so time in the sounds advances only by the
// blocks read and a recording follows the simulation, not the clock.
#include "platform/audio/driver.h"
#include "platform/audio/mixer.h"
#include "platform/audio/mixer_ops.h"
#include "platform/log/log.h"
#include "platform/log/options.h"

#include <memory>
#include <new>

namespace {

struct rback_state {
    mixer_output mix;
    std::vector<uint8_t> bytes;   // 2 per frame, left first
};

struct rback_no_lock {};

rback_state* rback_of(audio_handle* h)
{
    return reinterpret_cast<rback_state*>(h);
}

audio_handle* rback_open(bram_window*, int rate, int samples_per_block)
{
    log_printf("Opening readback audio...\n");
    std::unique_ptr<rback_state> r;
    try {
        r = std::make_unique<rback_state>();
        if (samples_per_block > 0)
            r->bytes.assign(size_t(samples_per_block) * 2, 128);
    } catch (const std::bad_alloc&) {
        r.reset();
    }
    if (!r || !mixer_output_init(&r->mix, rate, samples_per_block, 1, opt_int("sound-channels", 16))) {
        log_printf("Malloc failed\n");
        return nullptr;
    }
    r->mix.out = r->bytes;
    log_printf("Audio opened!\n");
    return reinterpret_cast<audio_handle*>(r.release());
}

void rback_close(audio_handle* h)
{
    std::unique_ptr<rback_state> owned(rback_of(h));
}

int rback_update(audio_handle*)
{
    return 1;
}

const unsigned char* rback_read(audio_handle* h)
{
    mixer_render(&rback_of(h)->mix);
    return rback_of(h)->bytes.data();
}

sound* rback_sound_new(audio_handle* h, int length, const unsigned char* samples, int rate)
{
    return mixer_sound_of(mixer_sound_new(&rback_of(h)->mix, length, samples, rate));
}

audio_handle* rback_no_open(bram_window*)
{
    return nullptr;
}

} // namespace

const audio_driver rback_driver = mixer_ops<rback_no_lock>::table({
    .open = rback_no_open,
    .open_readback = rback_open,
    .close = rback_close,
    .update = rback_update,
    .read = rback_read,
    .sound_new = rback_sound_new,
});
