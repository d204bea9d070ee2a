#pragma once
// The smaller levels of a composited ground texture, made on the CPU
// exactly as Mesa's mipmap generation makes them from an RGB level.
#include <cstdint>
#include <span>

// Halves the side x side RGB level `level` (side a power of two above 1)
// into `out`: each texel is the rounded mean of the rounded means of the
// two texels above and the two below, (p + q + 1) / 2 at each step.
void terrain_halve_rgb(std::span<const uint8_t> level, int side, std::span<uint8_t> out);
