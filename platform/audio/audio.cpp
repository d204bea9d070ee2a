// Audio interface: one pointer to the table of the driver that is open,
// set by a successful open and cleared by close; every call is forwarded
// through it unchanged. The choice tries OpenAL, then SDL audio; the
// readback driver is opened only on request, for recording.
#include "platform/audio/audio.h"

#include "platform/audio/driver.h"
#include "platform/log/options.h"

// Null means closed. Both opens test it first, so at most one driver is open at a time.
static const audio_driver* audio_driver_current;

const audio_driver* audio_current_driver()
{
    return audio_driver_current;
}

// The pointer is set only after d.open succeeds, so a failed try leaves it null and the next
// driver can be tried.
static audio_handle* audio_try(const audio_driver& d, bram_window* window)
{
    audio_handle* h = d.open(window);
    if (h)
        audio_driver_current = &d;
    return h;
}

audio_handle* audio_open(bram_window* window)
{
    if (audio_driver_current)
        return nullptr;
    audio_handle* h = nullptr;
    if (opt_bool("dsnd", 1))
        h = audio_try(dsnd_driver, window);
    // h is null here both when dsnd is switched off and when its open failed; with both switches
    // off it stays null.
    if (!h && opt_bool("waveout", 1))
        h = audio_try(wout_driver, window);
    return h;
}

audio_handle* audio_open_readback(bram_window* window, int rate, int samples_per_block)
{
    if (audio_driver_current)
        return nullptr;
    // Calls the slot directly, since audio_try knows only open, which takes no rate or block size.
    audio_handle* h = rback_driver.open_readback(window, rate, samples_per_block);
    if (h)
        audio_driver_current = &rback_driver;
    return h;
}

void audio_close(audio_handle* audio)
{
    if (!audio_driver_current)
        return;
    // The call still needs the pointer, so clearing it comes second; after that a new open can
    // succeed.
    audio_driver_current->close(audio);
    audio_driver_current = nullptr;
}

int audio_update(audio_handle* audio)
{
    return audio_driver_current ? audio_driver_current->update(audio) : 0;
}

const unsigned char* audio_read(audio_handle* audio)
{
    return audio_driver_current ? audio_driver_current->read(audio) : nullptr;
}

sound* sound_new(audio_handle* audio, int length, const unsigned char* samples, int rate)
{
    return audio_driver_current ? audio_driver_current->sound_new(audio, length, samples, rate) : nullptr;
}

sound* sound_clone(sound* s)
{
    // A sound carries no mark of its driver and goes to whichever is open now, so no handle may be
    // used past the close.
    return audio_driver_current ? audio_driver_current->sound_clone(s) : nullptr;
}

void sound_free(sound* s)
{
    if (audio_driver_current)
        audio_driver_current->sound_free(s);
}

int sound_play(sound* s)
{
    return audio_driver_current ? audio_driver_current->play(s) : 0;
}

int sound_stop(sound* s)
{
    return audio_driver_current ? audio_driver_current->stop(s) : 0;
}

int sound_set_rate(sound* s, int hz)
{
    // The accepted range is the driver's: 50 Hz gives 0 from dsnd_set_rate, whose minimum is 100,
    // while mixer_set_rate takes it.
    return audio_driver_current ? audio_driver_current->set_rate(s, hz) : 0;
}

int sound_set_volume(sound* s, int volume)
{
    return audio_driver_current ? audio_driver_current->set_volume(s, volume) : 0;
}

int sound_set_pan(sound* s, int pan)
{
    return audio_driver_current ? audio_driver_current->set_pan(s, pan) : 0;
}

int sound_set_loop(sound* s, int flag)
{
    return audio_driver_current ? audio_driver_current->set_loop(s, flag) : 0;
}

int sound_get_position(sound* s)
{
    // 0 is also a real offset, so it does not tell a sound at its start from a stopped one.
    return audio_driver_current ? audio_driver_current->get_position(s) : 0;
}

int sound_write(sound* s, int length, const unsigned char* samples, int position)
{
    return audio_driver_current ? audio_driver_current->write(s, length, samples, position) : 0;
}
