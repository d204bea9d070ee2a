#pragma once
// Sound output: open one audio driver, make sounds of 8-bit unsigned mono
// samples (128 is silence), play them with a rate, volume, pan and loop
// flag, stream new samples into them, close. Every call goes to the driver
// that is open; with none open they do nothing and return 0 (or null).
// All calls come from the main thread.

struct bram_window;
struct audio_handle;
struct sound;

// The first driver that opens: OpenAL unless the platform switch "dsnd" is
// off, then SDL audio with the software mixer unless "waveout" is off.
// Null when one is already open or none opens; the game is then silent.
audio_handle* audio_open(bram_window* window);
// The device-less driver: renders blocks of 8-bit stereo on request
// (audio_read) at the given rate. Null when a driver is open.
audio_handle* audio_open_readback(bram_window* window, int rate, int samples_per_block);
// Sounds are freed before their driver closes.
void audio_close(audio_handle* audio);

int audio_update(audio_handle* audio);
// The readback driver's next block (2 bytes per frame, left first), valid
// until the next read; null for the other drivers.
const unsigned char* audio_read(audio_handle* audio);

// rate 0 is the driver's own rate; otherwise the rate the samples were
// recorded at. Volume 0..0x7fff, pan -0x8000 (left) .. 0x7fff (right).
sound* sound_new(audio_handle* audio, int length, const unsigned char* samples, int rate);
sound* sound_clone(sound* s);   // a second voice sharing the samples
void sound_free(sound* s);
int sound_play(sound* s);       // from the first sample; loops when set
int sound_stop(sound* s);
int sound_set_rate(sound* s, int hz);
int sound_set_volume(sound* s, int volume);
int sound_set_pan(sound* s, int pan);
int sound_set_loop(sound* s, int flag);   // used by the next play
int sound_get_position(sound* s);         // byte offset of the play cursor
// Copies length bytes into the sound from position on, wrapping at its end;
// of a longer run only the last sound-length bytes land.
int sound_write(sound* s, int length, const unsigned char* samples, int position);
