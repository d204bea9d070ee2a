/*
 * Each open returns null, closing and freeing do nothing, and audio_update answers 1 whatever
 * handle it gets.
 */
#include "platform/pending/audio.h"

audio_handle* audio_open(bram_window*) { return nullptr; }
audio_handle* audio_open_readback(bram_window*, int, int) { return nullptr; }
void audio_close(audio_handle*) {}
int audio_update(audio_handle*) { return 1; }
const unsigned char* audio_read(audio_handle*) { return nullptr; }
void sound_free(sound*) {}
