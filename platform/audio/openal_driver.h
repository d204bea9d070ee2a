#pragma once
// The OpenAL driver's volume and pan arithmetic, on DirectSound's
// millibel scale (-10000 is silence, 0 full), and its test seams.
#include "platform/audio/audio.h"

// Millibels of an amplitude 0..0x7fff, interpolated in a table of 1025
// steps of 2000 x log10(i / 1024).
int dsnd_millibels(int amplitude);

struct dsnd_levels {
    int volume_mb;   // both channels
    int pan_mb;      // below 0 lowers the right channel, above 0 the left
};
// A centred sound is about 6 dB down; one panned fully to a side is not.
dsnd_levels dsnd_volume_pan(int volume, int pan);

struct dsnd_gains {
    float left, right;   // linear
};
dsnd_gains dsnd_channel_gains(dsnd_levels levels);

// Test seams: the device the next open asks OpenAL for (null: the
// default); a loopback device rendering float stereo at the rate, with
// frames rendered into out on request.
void dsnd_test_device(const char* name);
audio_handle* dsnd_open_loopback(int rate);
void dsnd_render_loopback(audio_handle* audio, float* out, int frames);
