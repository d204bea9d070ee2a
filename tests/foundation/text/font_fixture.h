#pragma once
// Font pictures built by the tests: opaque white with magenta markers.
#include "foundation/image/mip_image.h"
#include "foundation/text/font.h"

#include <utility>
#include <vector>

constexpr uint8_t font_test_marker[4] = {255, 0, 255, 255};

inline mip_image font_test_picture(int w, int h, const std::vector<std::pair<int, int>>& markers)
{
    mip_image m;
    mip_alloc(&m, w, h, 4);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        for (int c = 0; c < 4; ++c)
            m.pixels[i * 4 + size_t(c)] = 255;
    auto mark = [&](int x, int y) {
        for (int c = 0; c < 4; ++c)
            m.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = font_test_marker[c];
    };
    mark(0, 0);
    for (auto [x, y] : markers)
        mark(x, y);
    image_build_mips(&m);
    return m;
}

// A digit font whose cells are `cell` pixels wide and `h` tall.
inline void font_test_digits(font* f, int cell, int h)
{
    std::vector<std::pair<int, int>> markers;
    for (int k = 1; k <= 10; ++k)
        markers.push_back({k * cell, 0});
    font_cut(f, font_test_picture(10 * cell + 1, h, markers), "0123456789");
}

// Saves a font and puts it back at the end of the scope.
struct font_saver {
    font* f;
    font saved;
    explicit font_saver(font* which) : f(which), saved(*which) {}
    ~font_saver() { *f = saved; }
};
