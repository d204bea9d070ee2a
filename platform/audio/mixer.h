#pragma once
// The software mixer of the waveOut and readback drivers: 8-bit unsigned
// mono sounds mixed into 8-bit unsigned mono or stereo blocks. Integer
// code throughout; its output is byte-exact. It takes no lock: callers
// serialise every call, renders included.
#include "platform/audio/pcm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

constexpr int mixer_levels = 32;    // loudness 0 (silent) .. 31
constexpr int mixer_volume_max = 0x7fff;
constexpr int mixer_pan_left = -0x8000;
constexpr int mixer_pan_right = 0x7fff;

// Voice flags.
constexpr uint8_t mixer_loop = 1;
constexpr uint8_t mixer_playing = 2;   // the nodes are in the level lists
constexpr uint8_t mixer_stereo = 4;
constexpr uint8_t mixer_restart = 8;   // start from the first sample next render
constexpr uint8_t mixer_finished = 16; // leaves the lists at the end of the render

struct mixer_voice;
struct mixer_output;

// One side of a voice in the list of its loudness level. The left node is
// the mono channel; the right node sounds only on stereo output.
struct mixer_node {
    mixer_voice* voice = nullptr;
    mixer_node* next = nullptr;
    mixer_node* prev = nullptr;   // null when first in its list
    int64_t pos = 0;              // index of the next sample
    uint32_t frac = 0;            // binary fraction of a sample
    uint8_t level = 0;
    uint8_t prev_level = 0;       // the level used in the last block
};

struct mixer_voice {
    mixer_node left, right;
    mixer_output* output = nullptr;
    int output_rate = 0;          // Hz
    int rate = 0;                 // playback rate, Hz, above 0
    int volume = mixer_volume_max;
    int pan = 0;
    uint8_t flags = 0;
    std::shared_ptr<pcm_block> block;
};

struct mixer_output {
    std::span<uint8_t> out;       // the block to fill: frames x channels bytes
    std::vector<int> mix_left;
    std::vector<int> mix_right;   // empty for mono output
    int voice_limit = 0;          // nodes that may sound in one block
    int stereo = 0;
    int rate = 0;
    int samples_per_block = 0;
    std::array<mixer_node*, mixer_levels> left_lists{};
    std::array<mixer_node*, mixer_levels> right_lists{};
};

// Sets up the mix buffers; the caller points out at its output bytes.
// 0 for a rate or block size below 1.
int mixer_output_init(mixer_output* o, int rate, int samples_per_block, int stereo, int voice_limit);

// A stopped voice of the samples, resampled from rate to the output rate
// (rate 0: taken as they are). Null for an empty or negative length, a
// negative rate or no memory.
mixer_voice* mixer_sound_new(mixer_output* o, int length, const uint8_t* data, int rate);
mixer_voice* mixer_sound_clone(mixer_voice* v);
void mixer_sound_free(mixer_voice* v);

int mixer_play(mixer_voice* v);
int mixer_stop(mixer_voice* v);
// 0 for a rate below 1 (the old rate stays).
int mixer_set_rate(mixer_voice* v, int hz);
int mixer_set_volume(mixer_voice* v, int volume);
int mixer_set_pan(mixer_voice* v, int pan);
int mixer_set_loop(mixer_voice* v, int flag);
int mixer_get_position(const mixer_voice* v);
int mixer_sound_write(mixer_voice* v, int length, const uint8_t* data, int position);

// Fills o->out with one block of samples_per_block frames.
void mixer_render(mixer_output* o);

// Row level of the volume table at sample byte b (level 1..31).
int mixer_volume_entry(int level, int b);
