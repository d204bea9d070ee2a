/*
 * Checks the RIPEMD-160 functions against known digests and against themselves. digest_of runs
 * init, updates and final over a message cut at given places, and hex turns the result into text,
 * so one expected string serves for each way of feeding the same bytes. The tests vary where an
 * update ends within the 64-byte block, since that is where buffered bytes could be lost or
 * repeated.
 */
#include "foundation/files/rmd160.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

std::string hex(const rmd160_state& s)
{
    std::string out;
    // Two hex digits and the terminating NUL.
    char b[3];
    for (uint8_t v : s.digest) {
        snprintf(b, sizeof b, "%02x", v);
        out += b;
    }
    return out;
}

// Cuts must ascend and stay within the message, because each length is the difference to the cut
// before: {2, 5} on 8 bytes gives updates of 2, 3 and 3. Equal cuts give an empty update.
std::string digest_of(const std::string& m, std::initializer_list<size_t> cuts)
{
    rmd160_state s;
    rmd160_init(&s);
    size_t at = 0;
    for (size_t c : cuts) {
        rmd160_update(&s, reinterpret_cast<const uint8_t*>(m.data()) + at, int(c - at));
        at = c;
    }
    rmd160_update(&s, reinterpret_cast<const uint8_t*>(m.data()) + at, int(m.size() - at));
    rmd160_final(&s);
    return hex(s);
}

const struct {
    std::string message;
    const char* digest;
} vectors[] = {
    {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
    {"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
    {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
    {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "b0e20b6e3116640286ed3a87a5713079b21f5189"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
};

TEST(Rmd160, PublishedVectorsWithEverySplit)
{
    for (auto& v : vectors) {
        EXPECT_EQ(digest_of(v.message, {}), v.digest) << v.message;
        for (size_t i = 0; i <= v.message.size(); i++)
            for (size_t j = i; j <= v.message.size(); j++)
                ASSERT_EQ(digest_of(v.message, {i, j}), v.digest) << v.message << " cut " << i << "," << j;
    }
}

TEST(Rmd160, MillionAsInAnyChunks)
{
    const std::string a(1000000, 'a');
    // 63, 64 and 65 lie just around the block size. The last chunk may be shorter: 63 goes 15873
    // times into a million and leaves 1 byte.
    for (int chunk : {1, 63, 64, 65, 256, 1000000}) {
        rmd160_state s;
        rmd160_init(&s);
        for (size_t at = 0; at < a.size(); at += size_t(chunk))
            rmd160_update(&s, reinterpret_cast<const uint8_t*>(a.data()) + at,
                          int(std::min(size_t(chunk), a.size() - at)));
        rmd160_final(&s);
        EXPECT_EQ(hex(s), "52783243c1697bdbe16d37f97f68f08325dc1528") << chunk;
    }
}

TEST(Rmd160, PaddingEdgesAgreeWithOneShot)
{
    // Lengths around the 55/56-byte padding edge, split at random.
    std::mt19937 gen(3);
    // Padding adds one byte and an 8-byte length: 55 + 1 + 8 fills one block exactly, while 56
    // needs a second. 119 and 120 repeat this one block later.
    for (size_t n : {55, 56, 57, 63, 64, 119, 120, 128}) {
        std::string m(n, '\0');
        for (char& c : m)
            c = char(gen());
        std::string whole = digest_of(m, {});
        // The modulus is n + 1 so that a cut at the very end can occur as well.
        size_t cut = gen() % (n + 1);
        EXPECT_EQ(digest_of(m, {cut}), whole) << n;
    }
}

TEST(Rmd160, EqualsHexInEitherCaseAndRefusesBadDigits)
{
    rmd160_state s;
    rmd160_init(&s);
    rmd160_update(&s, reinterpret_cast<const uint8_t*>("abc"), 3);
    rmd160_final(&s);
    EXPECT_EQ(rmd160_equals_hex("8eb208f7e05d987a9b044a8e98c6b087f15a0bfc", s.digest.data()), 1);
    EXPECT_EQ(rmd160_equals_hex("8EB208F7E05D987A9B044A8E98C6B087F15A0BFC", s.digest.data()), 1);
    // From here each text is wrong in one way: another last digit, one digit short, empty, and a
    // letter that is no hex digit.
    EXPECT_EQ(rmd160_equals_hex("8eb208f7e05d987a9b044a8e98c6b087f15a0bfd", s.digest.data()), 0);
    EXPECT_EQ(rmd160_equals_hex("8eb208f7e05d987a9b044a8e98c6b087f15a0bf", s.digest.data()), 0);
    EXPECT_EQ(rmd160_equals_hex("", s.digest.data()), 0);
    EXPECT_EQ(rmd160_equals_hex("8eb208f7e05d987a9b044a8e98c6b087f15a0bgc", s.digest.data()), 0);
}

}  // namespace
