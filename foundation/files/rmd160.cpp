// RIPEMD-160 as published: two parallel lines of five rounds over each
// 64-byte block of little-endian words; the digest is the chaining values
// in little-endian byte order.
#include "foundation/files/rmd160.h"

#include <algorithm>
#include <cstring>

namespace {

// Row r gives the message word for each of the 16 steps of round r on the left line. Every row is
// a permutation of 0 to 15, so a round takes each word once.
constexpr uint8_t word_left[80] = {
    0, 1, 2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15,
    7, 4, 13, 1,  10, 6,  15, 3,  12, 0, 9,  5,  2,  14, 11, 8,
    3, 10, 14, 4, 9,  15, 8,  1,  2,  7, 0,  6,  13, 11, 5,  12,
    1, 9, 11, 10, 0,  8,  12, 4,  13, 3, 7,  15, 14, 5,  6,  2,
    4, 0, 5,  9,  7,  12, 2,  10, 14, 1, 3,  8,  11, 6,  15, 13};
constexpr uint8_t word_right[80] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12,
    6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,
    15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13,
    8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14,
    12, 15, 10, 4, 1, 5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr uint8_t shift_left[80] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
    7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
    11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,
    11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12,
    9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t shift_right[80] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
    9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
    9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
    15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8,
    8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t k_left[5] = {0x00000000, 0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xa953fd4e};
constexpr uint32_t k_right[5] = {0x50a28be6, 0x5c4dd124, 0x6d703ef3, 0x7a6d76e9, 0x00000000};

// n must be 1 to 31, since a shift by 32 is undefined. The shift tables hold 5 to 15, and the only
// other amount passed is 10.
uint32_t rol(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

template <int round>
uint32_t round_fn(uint32_t x, uint32_t y, uint32_t z)
{
    if constexpr (round == 0)
        return x ^ y ^ z;
    else if constexpr (round == 1)
        return (x & y) | (~x & z);
    else if constexpr (round == 2)
        return (x | ~y) ^ z;
    else if constexpr (round == 3)
        return (x & z) | (y & ~z);
    else
        return x ^ (y | ~z);
}

struct line {
    uint32_t a, b, c, d, e;
};

// The 16 steps of round r on both lines: one round function each, so the
// compiler unrolls them with their constants.
template <int r>
void round_steps(line& l, line& rt, const uint32_t* x)
{
#pragma GCC unroll 16
    for (int i = 0; i < 16; i++) {
        // j runs over 0 to 79 across the five rounds. Round 2, step 3 gives j = 35: the left line
        // adds x[4] and rotates by 7.
        int j = 16 * r + i;
        uint32_t t = rol(l.a + round_fn<r>(l.b, l.c, l.d) + x[word_left[j]] + k_left[r], shift_left[j]) + l.e;
        // The braces read the old line in full before the assignment, so t becomes b, the rotated
        // c becomes d and the others move along one place.
        l = {l.e, t, l.b, rol(l.c, 10), l.d};
        t = rol(rt.a + round_fn<4 - r>(rt.b, rt.c, rt.d) + x[word_right[j]] + k_right[r], shift_right[j]) + rt.e;
        rt = {rt.e, t, rt.b, rol(rt.c, 10), rt.d};
    }
}

void rmd160_compress(rmd160_state* s)
{
    uint32_t x[16];
    for (int i = 0; i < 16; i++) {
        const uint8_t* b = &s->block[size_t(i) * 4];
        x[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    line l = {s->h[0], s->h[1], s->h[2], s->h[3], s->h[4]};
    line r = l;
    round_steps<0>(l, r, x);
    round_steps<1>(l, r, x);
    round_steps<2>(l, r, x);
    round_steps<3>(l, r, x);
    round_steps<4>(l, r, x);
    // Each new chaining value reads the old value of the next one, so the order matters. The new
    // h[0] waits in t because the h[4] line still needs the old h[0].
    uint32_t t = s->h[1] + l.c + r.d;
    s->h[1] = s->h[2] + l.d + r.e;
    s->h[2] = s->h[3] + l.e + r.a;
    s->h[3] = s->h[4] + l.a + r.b;
    s->h[4] = s->h[0] + l.b + r.c;
    s->h[0] = t;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

void rmd160_init(rmd160_state* s)
{
    s->h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    s->digest = {};
    s->count_low = s->count_high = 0;
    s->block = {};
    s->block_fill = 0;
}

void rmd160_update(rmd160_state* s, const uint8_t* data, int length)
{
    if (length <= 0)
        return;
    // An unsigned sum smaller than before means the low word wrapped: 0xfffffff0 plus 32 gives
    // 0x10, and the carry goes to count_high.
    uint32_t before = s->count_low;
    s->count_low += uint32_t(length);
    if (s->count_low < before)
        s->count_high++;
    while (length > 0) {
        int take = std::min(length, 64 - s->block_fill);
        memcpy(&s->block[size_t(s->block_fill)], data, size_t(take));
        s->block_fill += take;
        data += take;
        length -= take;
        // A full block is compressed at once, so block_fill is 0 to 63 between calls and
        // rmd160_final has room for its marker byte.
        if (s->block_fill == 64) {
            rmd160_compress(s);
            s->block_fill = 0;
        }
    }
}

void rmd160_final(rmd160_state* s)
{
    // The length is stored in bits, so the 64-bit byte count is multiplied by 8 and the top three
    // bits of the low word move into the high word.
    uint32_t bits_low = s->count_low << 3;
    uint32_t bits_high = (s->count_high << 3) | (s->count_low >> 29);
    size_t fill = size_t(s->block_fill);
    s->block[fill++] = 0x80;
    memset(&s->block[fill], 0, 64 - fill);
    // The length needs the last 8 bytes. With 55 bytes pending, fill is 56 and all fits; with 56
    // it is 57, so this block goes out and the length follows in a zeroed one.
    if (fill > 56) {
        rmd160_compress(s);
        s->block = {};
    }
    for (int i = 0; i < 4; i++) {
        s->block[size_t(56 + i)] = uint8_t(bits_low >> (8 * i));
        s->block[size_t(60 + i)] = uint8_t(bits_high >> (8 * i));
    }
    rmd160_compress(s);
    s->block_fill = 0;
    for (int i = 0; i < 5; i++)
        for (int b = 0; b < 4; b++)
            s->digest[size_t(i * 4 + b)] = uint8_t(s->h[size_t(i)] >> (8 * b));
}

int rmd160_equals_hex(const char* hex40, const uint8_t* digest)
{
    for (int i = 0; i < rmd160_digest_size; i++) {
        // hi is checked before the next character is read, so a short null-ended string fails at
        // its null and nothing beyond it is touched.
        int hi = hex_value(hex40[2 * i]);
        if (hi < 0)
            return 0;
        int lo = hex_value(hex40[2 * i + 1]);
        if (lo < 0 || (hi << 4 | lo) != digest[i])
            return 0;
    }
    return 1;
}
