#pragma once
// The table of operations each audio driver fills, in slot order.
#include "platform/audio/audio.h"

struct audio_driver {
    audio_handle* (*open)(bram_window* window) = nullptr;
    audio_handle* (*open_readback)(bram_window* window, int rate, int samples_per_block) = nullptr;
    void (*close)(audio_handle* audio) = nullptr;
    int (*update)(audio_handle* audio) = nullptr;
    const unsigned char* (*read)(audio_handle* audio) = nullptr;
    sound* (*sound_new)(audio_handle* audio, int length, const unsigned char* samples, int rate) = nullptr;
    sound* (*sound_clone)(sound* s) = nullptr;
    void (*sound_free)(sound* s) = nullptr;
    int (*play)(sound* s) = nullptr;
    int (*stop)(sound* s) = nullptr;
    int (*set_rate)(sound* s, int hz) = nullptr;
    int (*set_volume)(sound* s, int volume) = nullptr;
    int (*set_pan)(sound* s, int pan) = nullptr;
    int (*set_loop)(sound* s, int flag) = nullptr;
    int (*get_position)(sound* s) = nullptr;
    int (*write)(sound* s, int length, const unsigned char* samples, int position) = nullptr;
};

extern const audio_driver dsnd_driver;    // OpenAL
extern const audio_driver wout_driver;    // SDL audio, mixer on a thread
extern const audio_driver rback_driver;   // no device

// The driver that is open, or null.
const audio_driver* audio_current_driver();
