// The copy of a composited square out of the back buffer, against GL's
// own copy and automatic mipmap generation: every level the same.
#include "track/terrain/composite_copy.h"

#include "support/gl_test_context.h"

#include <GL/glext.h>

#include <random>

namespace {

using bytes = std::vector<uint8_t>;

// Random texels, with runs of 0 and 255 so that sums reach both ends.
bytes random_rgba(int side, unsigned seed)
{
    std::mt19937 random(seed);
    bytes p(size_t(side) * size_t(side) * 4);
    for (size_t i = 0; i < p.size(); i++) {
        unsigned r = random();
        p[i] = i / 4 % 7 == 0 ? uint8_t(r & 1 ? 255 : 0) : uint8_t(r);
    }
    return p;
}

// An RGB texture of `side` with every level, the levels made from
// `level0` by GL's automatic generation when `generated`.
GLuint chain_texture(int side, const bytes& level0, int generated)
{
    GLuint tid = 0;
    glGenTextures(1, &tid);
    glBindTexture(GL_TEXTURE_2D, tid);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    bytes black(size_t(side) * size_t(side) * 4);
    for (int i = 0, s = side; s >= 1; i++, s /= 2)
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGB, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, black.data());
    if (generated) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, level0.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return tid;
}

std::vector<bytes> levels(GLuint tid, int side)
{
    std::vector<bytes> out;
    for (int i = 0; side >> i >= 1; i++)
        out.push_back(gl_test_tex_image(tid, i, GL_RGB, 3));
    return out;
}

// The chain halved here, as RGB levels.
std::vector<bytes> halved(const bytes& level0, int side)
{
    bytes chain = level0;
    for (int s = side / 2; s >= 1; s /= 2)
        chain.resize(chain.size() + size_t(s) * size_t(s) * 4);
    terrain_halve_composite(chain, side);
    std::vector<bytes> out;
    size_t at = 0;
    for (int s = side; s >= 1; s /= 2) {
        bytes rgb;
        for (size_t k = 0; k < size_t(s) * size_t(s); k++)
            rgb.insert(rgb.end(), &chain[at + 4 * k], &chain[at + 4 * k + 3]);
        out.push_back(rgb);
        at += size_t(s) * size_t(s) * 4;
    }
    return out;
}

TEST(CompositeCopy, HalvingMatchesGlGeneration)
{
    REQUIRE_GL();
    for (int side : {256, 32, 2, 1})
        for (unsigned seed : {1u, 2u}) {
            bytes level0 = random_rgba(side, seed);
            GLuint tid = chain_texture(side, level0, 1);
            std::vector<bytes> gl = levels(tid, side), ours = halved(level0, side);
            ASSERT_EQ(gl.size(), ours.size());
            for (size_t i = 0; i < gl.size(); i++)
                EXPECT_EQ(gl[i], ours[i]) << "side " << side << " seed " << seed << " level " << i;
            glDeleteTextures(1, &tid);
        }
}

// Random texels drawn 1:1 into the lower left of the back buffer.
void fill_back_buffer(int side, unsigned seed)
{
    glViewport(0, 0, gl_test_width, gl_test_height);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRasterPos2f(-1, -1);
    bytes p = random_rgba(side, seed);
    glDrawPixels(side, side, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
}

TEST(CompositeCopy, SameLevelsAsGlCopyAndGeneration)
{
    REQUIRE_GL();
    for (int side : {64, 16}) {
        bytes none;
        GLuint plain = chain_texture(side, none, 0), fast = chain_texture(side, none, 0);
        fill_back_buffer(side, unsigned(side));
        glBindTexture(GL_TEXTURE_2D, plain);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, side, side);
        terrain_copy_composite(fast, side, 1);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), fast);
        std::vector<bytes> a = levels(plain, side), b = levels(fast, side);
        for (size_t i = 0; i < a.size(); i++)
            EXPECT_EQ(a[i], b[i]) << "side " << side << " level " << i;
        EXPECT_NE(a[0], bytes(a[0].size(), 0));

        // Without mipmaps only level 0 is copied.
        glDeleteTextures(1, &fast);
        fast = chain_texture(side, none, 0);
        terrain_copy_composite(fast, side, 0);
        std::vector<bytes> c = levels(fast, side);
        EXPECT_EQ(c[0], a[0]);
        EXPECT_EQ(c[1], bytes(c[1].size(), 0));
        glDeleteTextures(1, &plain);
        glDeleteTextures(1, &fast);
    }
}

}  // namespace
