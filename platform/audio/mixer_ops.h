/*
 * Adapts the mixer's functions to the plain function pointers of a driver table. A wrapper takes
 * the Guard, casts the opaque handle to its voice and passes the mixer's result back. The table
 * function joins these wrappers with the slots a driver supplies itself.
 */
#pragma once
// The sound slots of the two mixer drivers: each mixer call made under the
// driver's Guard (a lock, or nothing), a null sound refused.
#include "platform/audio/driver.h"
#include "platform/audio/mixer.h"

inline mixer_voice* mixer_voice_of(sound* s)
{
    return reinterpret_cast<mixer_voice*>(s);
}

inline sound* mixer_sound_of(mixer_voice* v)
{
    return reinterpret_cast<sound*>(v);
}

// Guard needs a default constructor; its lifetime spans the null test and the mixer call, and ends
// once the result is computed.
template <class Guard>
struct mixer_ops {
    static sound* clone(sound* s)
    {
        [[maybe_unused]] Guard g;
        return s ? mixer_sound_of(mixer_sound_clone(mixer_voice_of(s))) : nullptr;
    }
    static void free(sound* s)
    {
        [[maybe_unused]] Guard g;
        // Needs no null test, as mixer_sound_free returns at once on null.
        mixer_sound_free(mixer_voice_of(s));
    }
    template <int (*fn)(mixer_voice*)>
    static int call(sound* s)
    {
        [[maybe_unused]] Guard g;
        return s ? fn(mixer_voice_of(s)) : 0;
    }
    template <int (*fn)(mixer_voice*, int)>
    static int call_int(sound* s, int x)
    {
        // Taken once per call: mixer_set_pan reaches mixer_set_volume directly, not through a
        // wrapper, so a lock here need not be recursive.
        [[maybe_unused]] Guard g;
        return s ? fn(mixer_voice_of(s), x) : 0;
    }
    static int position(sound* s)
    {
        [[maybe_unused]] Guard g;
        return s ? mixer_get_position(mixer_voice_of(s)) : 0;
    }
    static int write(sound* s, int length, const unsigned char* data, int position)
    {
        [[maybe_unused]] Guard g;
        return s ? mixer_sound_write(mixer_voice_of(s), length, data, position) : 0;
    }

    // A driver table: the driver's own slots 0..5, the mixer's 6..15.
    static constexpr audio_driver table(const audio_driver& own)
    {
        // Designated initialisers must keep audio_driver's declaration order. Whatever own holds
        // in slots 6..15 is ignored.
        return {
            .open = own.open,
            .open_readback = own.open_readback,
            .close = own.close,
            .update = own.update,
            .read = own.read,
            .sound_new = own.sound_new,
            .sound_clone = clone,
            .sound_free = free,
            .play = call<mixer_play>,
            .stop = call<mixer_stop>,
            .set_rate = call_int<mixer_set_rate>,
            .set_volume = call_int<mixer_set_volume>,
            .set_pan = call_int<mixer_set_pan>,
            .set_loop = call_int<mixer_set_loop>,
            .get_position = position,
            .write = write,
        };
    }
};
