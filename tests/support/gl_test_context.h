#pragma once
// For GL tests: one hidden SDL window with a compatibility context for the
// whole test program (run under Xvfb), a log file of the test's own, and
// helpers to read the frame back.
#include "support/scratch_folder.h"
#include "support/test_support.h"
#include "platform/log/log.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

constexpr int gl_test_width = 64;
constexpr int gl_test_height = 64;

// 1 when the context is current.
inline int gl_test_context()
{
    static int ready = [] {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return 0;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_Window* w = SDL_CreateWindow("test", 0, 0, gl_test_width, gl_test_height,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!w || !SDL_GL_CreateContext(w))
            return 0;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        return 1;
    }();
    return ready;
}

#define REQUIRE_GL() \
    if (!gl_test_context()) \
        GTEST_FAIL() << "no GL context: " << SDL_GetError()

// The frame's pixels, RGBA, rows bottom-up as GL reads them.
inline std::vector<uint8_t> gl_test_read_frame()
{
    std::vector<uint8_t> p(size_t(gl_test_width) * gl_test_height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, gl_test_width, gl_test_height, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

inline std::array<uint8_t, 4> gl_test_pixel(const std::vector<uint8_t>& frame, int x, int y)
{
    const uint8_t* p = &frame[(size_t(y) * gl_test_width + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A nearest-filtered w x h texture of `channels`-byte texels, bound.
inline GLuint gl_test_texture(int w, int h, int channels, const uint8_t* texels)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, GL_UNSIGNED_BYTE, texels);
    return tex;
}

// A 4 x 4 reflection map: outer texels red, the middle 2 x 2 green.
inline GLuint gl_test_centre_map(int channels)
{
    std::vector<uint8_t> map(size_t(4 * 4 * channels), 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            bool mid = (x == 1 || x == 2) && (y == 1 || y == 2);
            uint8_t* p = &map[size_t((y * 4 + x) * channels)];
            p[0] = mid ? 0 : 255;
            p[1] = mid ? 255 : 0;
            p[2] = 0;
        }
    return gl_test_texture(4, 4, channels, map.data());
}

// The whole test frame, a frustum of half size `half` at near 1 (far 100),
// an identity model-view, cleared to black.
inline void gl_test_frustum_view(double half)
{
    glViewport(0, 0, gl_test_width, gl_test_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-half, half, -half, half, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A log file of the current test's own.
using gl_test_log = test_log;

inline int console_count_prefix(const std::string& prefix)
{
    int n = 0;
    for (const std::string& l : console_lines_since_clear())
        n += l.rfind(prefix, 0) == 0;
    return n;
}

// A binary PPM whose pixel (x, y) is colour(x, y).
template <class F>
std::string ppm_bytes(int w, int h, F colour)
{
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<uint8_t, 3> c = colour(x, y);
            s.append(reinterpret_cast<const char*>(c.data()), 3);
        }
    return s;
}

// Level `level` of the bound texture's image.
inline std::vector<uint8_t> gl_test_tex_image(unsigned tid, int level, GLenum format, int channels)
{
    glBindTexture(GL_TEXTURE_2D, tid);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> p(size_t(w) * size_t(h) * size_t(channels));
    if (!p.empty())
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, p.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return p;
}

inline std::array<int, 2> gl_test_tex_size(unsigned tid, int level)
{
    glBindTexture(GL_TEXTURE_2D, tid);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    glBindTexture(GL_TEXTURE_2D, 0);
    return {w, h};
}
