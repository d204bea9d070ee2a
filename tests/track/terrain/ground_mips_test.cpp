// The smaller levels made on the CPU equal GL's own mipmap generation,
// byte for byte, at every level of every ground texture size.
#include "track/terrain/ground_mips.h"

#include "support/gl_test_context.h"

#include <functional>
#include <random>
#include <vector>

namespace {

// GL's levels of an RGB picture: automatic generation from level 0.
std::vector<std::vector<uint8_t>> generated_levels(const std::vector<uint8_t>& level0, int side)
{
    GLint pack = 4, unpack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    unsigned tid = 0;
    glGenTextures(1, &tid);
    glBindTexture(GL_TEXTURE_2D, tid);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, level0.data());
    std::vector<std::vector<uint8_t>> levels;
    for (int level = 1; side >> level >= 1; level++)
        levels.push_back(gl_test_tex_image(tid, level, GL_RGB, 3));
    glDeleteTextures(1, &tid);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    return levels;
}

TEST(GroundMips, HalvingMatchesGLGenerationAtEveryLevel)
{
    REQUIRE_GL();
    std::mt19937 rng(17);
    // Noise, then bytes near both ends, where rounding shows most.
    std::vector<std::function<uint8_t()>> pictures = {
        [&] { return uint8_t(rng()); },
        [&] { return uint8_t(rng() & 1 ? 255 - (rng() & 3) : rng() & 3); },
        [&] { return uint8_t(127 + (rng() & 3)); },
    };
    for (int side : {32, 128, 1024})
        for (const auto& pixel : pictures) {
            std::vector<uint8_t> level(size_t(side) * size_t(side) * 3);
            for (uint8_t& b : level)
                b = pixel();
            std::vector<std::vector<uint8_t>> expected = generated_levels(level, side);
            int s = side;
            for (const std::vector<uint8_t>& want : expected) {
                std::vector<uint8_t> half(size_t(s / 2) * size_t(s / 2) * 3);
                terrain_halve_rgb(level, s, half);
                ASSERT_EQ(half, want) << side << " at " << s / 2;
                level = half;
                s /= 2;
            }
            EXPECT_EQ(s, 1);
        }
}

} // namespace
