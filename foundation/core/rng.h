#pragma once
// The race's one random generator: MT19937, 32-bit. Race set-up seeds it
// with the race clock; drawing only from it keeps a race reproducible.
#include <cstdint>

void rng_seed(uint32_t seed);
uint32_t rng_next();
