// The generator hashes with the game's own RIPEMD-160, so the digest it
// writes is the one the start-up check computes.
#include "digest.h"

#include "foundation/files/rmd160.h"

#include <algorithm>
#include <cstdio>

std::string digest_rmd160_hex(const std::vector<uint8_t>& data, size_t limit)
{
    rmd160_state s;
    rmd160_init(&s);
    rmd160_update(&s, data.data(), int(std::min(data.size(), limit)));
    rmd160_final(&s);
    std::string hex;
    for (uint8_t b : s.digest) {
        char two[3];
        snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}
