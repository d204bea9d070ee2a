#pragma once
// RIPEMD-160, the 160-bit hash used by the data check, the track digest
// and the multiplayer password proof.
#include <array>
#include <cstdint>

constexpr int rmd160_digest_size = 20;

struct rmd160_state {
    std::array<uint32_t, 5> h;            // chaining values
    std::array<uint8_t, rmd160_digest_size> digest;  // set by rmd160_final
    uint32_t count_low, count_high;       // bytes fed, 64 bits
    std::array<uint8_t, 64> block;        // input not yet compressed
    int block_fill;
};

void rmd160_init(rmd160_state* s);
// Feeds bytes; any number of calls with any lengths.
void rmd160_update(rmd160_state* s, const uint8_t* data, int length);
// Pads and finishes: the digest is then in s->digest. Feed no more.
void rmd160_final(rmd160_state* s);
// 1 when the 40 hexadecimal digits (either case) spell the digest.
int rmd160_equals_hex(const char* hex40, const uint8_t* digest);
