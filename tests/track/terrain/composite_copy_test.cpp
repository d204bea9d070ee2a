// The copy of a composited square out of the back buffer, against GL's
// own copy and mipmap generation (automatic, and the framebuffer
// extension's): every level the same.
#include "track/terrain/composite_copy.h"

#include "foundation/gl/gl_caps.h"
#include "support/gl_test_context.h"

#include <GL/glext.h>

#include <random>

namespace {

using bytes = std::vector<uint8_t>;

// Random texels, with runs of 0 and 255 so that sums reach both ends.
bytes random_texels(int side, int channels, unsigned seed)
{
    // A fixed seed gives the same texels on every run, so a mismatch can be repeated.
    std::mt19937 random(seed);
    bytes p(size_t(side) * size_t(side) * size_t(channels));
    for (size_t i = 0; i < p.size(); i++) {
        unsigned r = random();
        // Of every 28 bytes the first four are 0 or 255, by the lowest bit of the random number,
        // and the other 24 are free. With four channels that is one whole texel in seven.
        p[i] = i / 4 % 7 == 0 ? uint8_t(r & 1 ? 255 : 0) : uint8_t(r);
    }
    return p;
}

// Chooses who fills the smaller levels: nobody, so they stay black; GL by itself whenever level 0
// changes; or GL on an explicit call.
enum generation { none, automatic, extension };

// An RGB texture of `side` with every level, the levels made from
// `level0` (of `channels` bytes a texel) by GL when asked.
GLuint chain_texture(int side, const bytes& level0, int channels, generation how)
{
    GLuint tid = 0;
    glGenTextures(1, &tid);
    glBindTexture(GL_TEXTURE_2D, tid);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // Sized for level 0 in RGBA, and so large enough for every smaller level too.
    bytes black(size_t(side) * size_t(side) * 4);
    // All levels down to 1x1 get storage here: a side of 4 gives levels of 4, 2 and 1. Copies into
    // the texture later need that storage to exist.
    for (int i = 0, s = side; s >= 1; i++, s /= 2)
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGB, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, black.data());
    GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
    // Has to be set before the upload, because it is the change of level 0 that triggers the
    // generation.
    if (how == automatic)
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    // With none the texels are not looked at, so callers may pass an empty level0.
    if (how != none)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, format, GL_UNSIGNED_BYTE, level0.data());
    // The explicit call works from the level 0 uploaded just before and acts on the texture still
    // bound.
    if (how == extension)
        gl_caps.glGenerateMipmapEXT(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tid;
}

std::vector<bytes> levels(GLuint tid, int side)
{
    std::vector<bytes> out;
    // Runs down to the 1x1 level, so a side of 32 gives six levels, 32 to 1.
    for (int i = 0; side >> i >= 1; i++)
        out.push_back(gl_test_tex_image(tid, i, GL_RGB, 3));
    return out;
}

// The chain halved here, as RGB levels.
std::vector<bytes> halved(const bytes& level0, int side, int channels)
{
    size_t c = size_t(channels);
    // All levels lie one after another in a single buffer. Side 4 with 3 channels takes 48 + 12 +
    // 3 = 63 bytes, and the room must be there before the halving fills it.
    bytes chain = level0;
    for (int s = side / 2; s >= 1; s /= 2)
        chain.resize(chain.size() + size_t(s) * size_t(s) * c);
    terrain_halve_composite(chain, side, channels);
    std::vector<bytes> out;
    size_t at = 0;
    for (int s = side; s >= 1; s /= 2) {
        bytes rgb;
        // Copies three bytes of each texel and steps by the channel count, so a fourth channel is
        // dropped. The result can then be compared with GL's RGB levels.
        for (size_t k = 0; k < size_t(s) * size_t(s); k++)
            rgb.insert(rgb.end(), &chain[at + c * k], &chain[at + c * k + 3]);
        out.push_back(rgb);
        at += size_t(s) * size_t(s) * c;
    }
    return out;
}

TEST(CompositeCopy, HalvingMatchesGlGeneration)
{
    REQUIRE_GL();
    gl_init_extensions();
    // Stops the test before the extension runs would call a null pointer.
    ASSERT_NE(gl_caps.glGenerateMipmapEXT, nullptr);
    for (generation how : {automatic, extension})
        for (int channels : {3, 4})
            for (int side : {256, 32, 2, 1}) {
                bytes level0 = random_texels(side, channels, unsigned(side + channels));
                GLuint tid = chain_texture(side, level0, channels, how);
                std::vector<bytes> gl = levels(tid, side), ours = halved(level0, side, channels);
                ASSERT_EQ(gl.size(), ours.size());
                // Equality is exact, so the halving must round just as GL does here, at every
                // level and not only on average.
                for (size_t i = 0; i < gl.size(); i++)
                    EXPECT_EQ(gl[i], ours[i]) << "generation " << how << ", " << channels << " channels, side "
                                              << side << ", level " << i;
                glDeleteTextures(1, &tid);
            }
}

// Random texels drawn 1:1 into the lower left of the back buffer.
void fill_back_buffer(int side, unsigned seed)
{
    glViewport(0, 0, gl_test_width, gl_test_height);
    // The background has a colour of its own, so a copy taken from outside the square would show
    // up as a difference.
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Both matrices are the identity, so (-1, -1) is the lower left corner of the viewport, where
    // the copies start reading.
    glRasterPos2f(-1, -1);
    bytes p = random_texels(side, 4, seed);
    glDrawPixels(side, side, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
}

TEST(CompositeCopy, SameLevelsAsGlCopyAndGeneration)
{
    REQUIRE_GL();
    for (int side : {64, 16}) {
        bytes empty;
        // Both textures start black with the full set of levels, so whatever they hold later was
        // put there by the two copies under test.
        GLuint plain = chain_texture(side, empty, 4, none), fast = chain_texture(side, empty, 4, none);
        fill_back_buffer(side, unsigned(side));
        glBindTexture(GL_TEXTURE_2D, plain);
        // Set before the copy, which changes level 0 and so makes GL fill the reference's smaller
        // levels.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, side, side);
        terrain_copy_composite(fast, side, 1);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // The copy leaves its texture bound, and this holds callers to be able to rely on it.
        EXPECT_EQ(GLuint(bound), fast);
        std::vector<bytes> a = levels(plain, side), b = levels(fast, side);
        for (size_t i = 0; i < a.size(); i++)
            EXPECT_EQ(a[i], b[i]) << "side " << side << " level " << i;
        // Two black textures would also be equal, so this makes sure that something was copied.
        EXPECT_NE(a[0], bytes(a[0].size(), 0));

        // Without mipmaps only level 0 is copied.
        glDeleteTextures(1, &fast);
        // A new black texture is needed, since the old one already has its smaller levels filled.
        fast = chain_texture(side, empty, 4, none);
        terrain_copy_composite(fast, side, 0);
        std::vector<bytes> c = levels(fast, side);
        EXPECT_EQ(c[0], a[0]);
        // Still black, which shows that level 1 was not written.
        EXPECT_EQ(c[1], bytes(c[1].size(), 0));
        glDeleteTextures(1, &plain);
        glDeleteTextures(1, &fast);
    }
}

// Drawn into a framebuffer object: read back from it, the same levels as
// the extension's mipmap call makes.
TEST(CompositeCopy, SameLevelsAsTheFramebufferMipmapCall)
{
    REQUIRE_GL();
    gl_init_extensions();
    ASSERT_TRUE(gl_caps.has_framebuffer_object);
    const int side = 32;
    bytes empty;
    GLuint fb = 0;
    gl_caps.glGenFramebuffersEXT(1, &fb);
    std::vector<bytes> made[2];
    // Pass 0 makes the reference with the extension's call, pass 1 uses the copy. Both draw the
    // same texels, from seed 9.
    for (int fast : {0, 1}) {
        GLuint tid = chain_texture(side, empty, 4, none);
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fb);
        // The texture's own level 0 is the drawing target, so the drawing alone fills it and only
        // the smaller levels are left to make.
        gl_caps.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, tid, 0);
        ASSERT_EQ(gl_caps.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
        fill_back_buffer(side, 9);
        // Must run while the framebuffer object is still bound, because the pixels are read from
        // there and not from the window.
        if (fast)
            terrain_copy_composite(tid, side, 1);
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        if (!fast) {
            glBindTexture(GL_TEXTURE_2D, tid);
            gl_caps.glGenerateMipmapEXT(GL_TEXTURE_2D);
        }
        made[fast] = levels(tid, side);
        glDeleteTextures(1, &tid);
    }
    gl_caps.glDeleteFramebuffersEXT(1, &fb);
    for (size_t i = 0; i < made[0].size(); i++)
        EXPECT_EQ(made[0][i], made[1][i]) << "level " << i;
    // Level 0 is filled by the drawing in either pass, so level 1 is the one that proves the
    // smaller levels were really made.
    EXPECT_NE(made[0][1], bytes(made[0][1].size(), 0));
}

}  // namespace
