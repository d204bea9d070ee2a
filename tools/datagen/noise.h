// Seeded value noise: smooth pseudo-random fields for ground, textures and
// clouds. Optional period (in lattice cells) makes a field tile seamlessly.
#pragma once

#include <cstdint>

double noise_value(double x, double y, uint32_t seed, int period = 0);
// Sum of octaves, each half the size and amplitude of the last; about -1..1.
double noise_fbm(double x, double y, uint32_t seed, int octaves, int period = 0);
