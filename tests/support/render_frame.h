#pragma once
// For drawing tests: a 1024 x 768 frame with colour and depth as the bound
// framebuffer, so read-backs never depend on the test window's size, and
// pixels read back from the top left as a player sees them.
#include "foundation/gl/gl_caps.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct render_frame {
    static constexpr int width = 1024, height = 768;
    unsigned fbo = 0, colour = 0, depth = 0;

    // 1 when the frame is complete and bound; gl_init_extensions has run.
    int open()
    {
        if (!gl_caps.has_framebuffer_object)
            return 0;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        gl_caps.glGenRenderbuffersEXT(1, &depth);
        gl_caps.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
        gl_caps.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
        gl_caps.glGenFramebuffersEXT(1, &fbo);
        bind();
        return gl_caps.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GLenum(GL_FRAMEBUFFER_COMPLETE_EXT);
    }
    void bind() const
    {
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        gl_caps.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                          colour, 0);
        gl_caps.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                             GL_RENDERBUFFER_EXT, depth);
        glViewport(0, 0, width, height);
    }
    void close()
    {
        if (!fbo)
            return;
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        gl_caps.glDeleteFramebuffersEXT(1, &fbo);
        gl_caps.glDeleteRenderbuffersEXT(1, &depth);
        glDeleteTextures(1, &colour);
        fbo = colour = depth = 0;
    }
    ~render_frame() { close(); }

    // The whole frame, RGB, rows top-down.
    std::vector<uint8_t> read() const
    {
        std::vector<uint8_t> p(size_t(width) * height * 3), out(p.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.data());
        size_t row = size_t(width) * 3;
        for (int y = 0; y < height; ++y)
            std::copy_n(&p[size_t(height - 1 - y) * row], row, &out[size_t(y) * row]);
        return out;
    }
};

using rgb = std::array<int, 3>;

// Pixel (x, y) from the top left of a frame read by render_frame::read.
inline rgb frame_pixel(const std::vector<uint8_t>& f, int x, int y)
{
    const uint8_t* p = &f[(size_t(y) * render_frame::width + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

inline bool rgb_near(const rgb& a, const rgb& b, int tolerance)
{
    for (size_t k = 0; k < 3; ++k)
        if (a[k] - b[k] > tolerance || b[k] - a[k] > tolerance)
            return false;
    return true;
}

inline std::string rgb_text(const rgb& c)
{
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// A ".qb" model: one box from (x0, y0, z0) to (x1, y1, z1), faces wound
// counter-clockwise from outside, its twelve triangles repeated until
// there are `faces` of them (at least 12), so a drawn count names the box.
inline std::string box_qb(std::array<float, 3> lo, std::array<float, 3> hi, int faces = 12)
{
    // Per side: the outward normal axis and sign, then four corners.
    struct side {
        int axis;
        float sign;
    };
    const side sides[6] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
    std::string v, f;
    int n = 0;
    for (const side& s : sides) {
        int a = (s.axis + 1) % 3, b = (s.axis + 2) % 3;
        if (s.sign < 0)
            std::swap(a, b);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            std::array<float, 3> p{}, normal{};
            p[size_t(s.axis)] = s.sign > 0 ? hi[size_t(s.axis)] : lo[size_t(s.axis)];
            p[size_t(a)] = c[0] > 0 ? hi[size_t(a)] : lo[size_t(a)];
            p[size_t(b)] = c[1] > 0 ? hi[size_t(b)] : lo[size_t(b)];
            normal[size_t(s.axis)] = s.sign;
            char line[160];
            std::snprintf(line, sizeof line, "%g %g %g %g %g %g %g %g\n", p[0], p[1], p[2], normal[0],
                          normal[1], normal[2], c[0], c[1]);
            v += line;
        }
        n += 4;
    }
    for (int t = 0; t < std::max(faces, 12); ++t) {
        int q = (t % 12) / 2 * 4, second = t % 2;
        char line[64];
        std::snprintf(line, sizeof line, "%d %d %d\n", q, q + 1 + second, q + 2 + second);
        f += line;
    }
    return "QB1\n0 1 0 0 0 24 " + std::to_string(std::max(faces, 12)) + "\n" + v + f;
}
