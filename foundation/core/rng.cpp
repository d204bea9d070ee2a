// MT19937 twisting one word per draw, which gives the reference sequence.
// Before the first seeding every word is 0.
#include "foundation/core/rng.h"

#include <array>
#include <cstddef>

static constexpr int mt_n = 624;
static constexpr int mt_m = 397;
static constexpr uint32_t mt_matrix = 0x9908b0dfu;

static std::array<uint32_t, mt_n> mt_word;
static int mt_index;

void rng_seed(uint32_t seed)
{
    mt_word[0] = seed;
    for (int i = 1; i < mt_n; i++) {
        uint32_t p = mt_word[size_t(i - 1)];
        mt_word[size_t(i)] = 1812433253u * (p ^ (p >> 30)) + uint32_t(i);
    }
    // Marks the round as used up, so the first draw wraps to word 0.
    mt_index = mt_n;
}

uint32_t rng_next()
{
    if (mt_index >= mt_n)
        mt_index = 0;
    size_t i = size_t(mt_index);
    uint32_t y = (mt_word[i] & 0x80000000u) | (mt_word[(i + 1) % mt_n] & 0x7fffffffu);
    // Words are replaced in place: from i = 227 on, (i + 397) % 624 wraps to words already renewed
    // in this round, as the sequence requires.
    mt_word[i] = mt_word[(i + mt_m) % mt_n] ^ (y >> 1) ^ ((y & 1) ? mt_matrix : 0);
    mt_index++;

    y = mt_word[i];
    // The tempering works on a copy; mt_word must keep the untempered value for later twists.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}
