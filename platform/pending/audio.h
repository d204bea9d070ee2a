#pragma once
// Audio drivers: not built yet; audio never opens, so the game runs silent.
struct bram_window;
struct audio_handle;
struct sound;

audio_handle* audio_open(bram_window* w);
audio_handle* audio_open_readback(bram_window* w, int rate, int samples_per_block);
void audio_close(audio_handle* a);
int audio_update(audio_handle* a);
const unsigned char* audio_read(audio_handle* a);
void sound_free(sound* s);
