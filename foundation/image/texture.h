#pragma once
// OpenGL textures made from mip chains, the texture cache by name and the
// animated ".seq" textures. Texture ids are OpenGL texture names, 0 = none.
// Main thread only, with the context current.
#include <cstdint>
#include <span>

// Wrap flags ride in bit 16 of the width and height arguments of
// tex_create and tex_create_scaled (and the text textures): repeat along s (width)
// or t (height). The size is the value with the bit cleared.
constexpr int tex_repeat_flag = 1 << 16;

// Bytes of texture data uploaded, level by level (w x h x channels).
// Race set-up resets it when it loads a track.
extern long long texture_memory;

// Top mip levels skipped when model and object textures load, from
// "Model Texture Detail" (the command line may override it).
extern int texture_detail;

// The current generation; race set-up adds 1 before it loads a track.
// Entries of generation 0 were loaded before the first set-up and stay.
extern int texture_generation;

// Bytes that tex_upload counts for a chain of w x h with `channels`.
long long tex_chain_bytes(int w, int h, int channels);

// A texture with every level of the chain (level 0 is w x h).
unsigned tex_upload(std::span<const uint8_t> chain, int w, int h, int channels, int repeat_s,
                    int repeat_t);
// tex_upload with the wrap flags taken from bit 16.
unsigned tex_create(std::span<const uint8_t> chain, int w_and_flag, int h_and_flag, int channels);
// Any size: resampled to powers of two when needed, then up to `skip` top
// levels dropped while both sides stay above 128.
unsigned tex_create_scaled(std::span<const uint8_t> chain, int w_and_flag, int h_and_flag,
                           int channels, int skip);

// Finds or loads a texture by data name; a leading "!" keeps every level.
// 0 on failure.
unsigned tex_load(const char* name);
// While on (for one track load), a name that failed to load is
// remembered and tex_load gives 0 for it again without looking or
// reporting; turning it off forgets them.
void tex_remember_misses(int on);
// The name of the first cache entry with that id; null when none.
const char* tex_name(unsigned tid);
// Deletes the textures (and their animations) of old generations.
void tex_purge();

// Once per frame with the race clock: shows each running animation's frame.
void tex_animate(int now_ticks);
void tex_anim_start(unsigned tid, int now_ticks);
void tex_anim_stop(unsigned tid);
