#pragma once
// Taking a composited square out of the back buffer into its ground
// texture, without a framebuffer object.
#include <cstdint>
#include <span>

// Copies the lower left size x size of the back buffer into level 0 of
// `texture` (left bound) and, with `mips`, every smaller level halved from
// it on the CPU. size is a power of two.
void terrain_copy_composite(unsigned texture, int size, int mips);

// Fills each level after level 0 of a square RGBA chain of side `size`
// (a power of two): every texel is the mean of the two row pairs above
// it, each pair's mean rounded half up, their mean rounded half up again.
// Alpha is left alone.
void terrain_halve_composite(std::span<uint8_t> chain, int size);
