#pragma once
// Taking a composited square into its ground texture with the smaller
// levels halved on the CPU.
#include <cstdint>
#include <span>

// Copies the lower left size x size of the framebuffer read from (the
// back buffer, or the framebuffer object drawn into) into level 0 of
// `texture` (left bound) and, with `mips`, every smaller level halved from
// it on the CPU. size is a power of two.
void terrain_copy_composite(unsigned texture, int size, int mips);

// Fills each level after level 0 of a square chain of side `size` (a
// power of two) and 3 or 4 channels: every texel is the mean of the two
// row pairs above it, each pair's mean rounded half up, their mean rounded
// half up again. A fourth channel is left alone.
void terrain_halve_composite(std::span<uint8_t> chain, int size, int channels);
