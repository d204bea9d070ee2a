#pragma once
// A picture with its whole mip chain in one block: level 0 (rows top-down,
// 3 or 4 bytes per pixel, no padding) followed by every halved level down
// to 1 x 1. Sides halve with integer division and never drop below 1.
#include <cstddef>
#include <cstdint>
#include <vector>

// Largest side accepted from a file; sizes are computed in size_t.
constexpr int image_max_side = 16384;

struct mip_image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> pixels;
};

// 1 when both sides are within 1..image_max_side.
int image_size_ok(long long w, long long h);

// Pixels in a chain whose level 0 is w x h.
size_t mip_chain_pixels(int w, int h);

// Byte offset of the level after the w x h level.
inline size_t mip_level_bytes(int w, int h, int channels)
{
    return size_t(w) * size_t(h) * size_t(channels);
}

// Sizes a pixel vector, zero-filled; stops the program when memory runs out.
void image_assign_bytes(std::vector<uint8_t>& v, size_t n);
void image_assign_samples(std::vector<uint16_t>& v, size_t n);

// Makes room for the whole chain, zero-filled; stops the program when
// memory runs out. The sides must pass image_size_ok.
void mip_alloc(mip_image* image, int w, int h, int channels);

// Writes the halved level directly after the w x h level at `level`.
void image_halve(uint8_t* level, int w, int h, int channels);

// Fills every level after level 0.
void image_build_mips(uint8_t* image, int w, int h, int channels);
inline void image_build_mips_rgb(uint8_t* image, int w, int h) { image_build_mips(image, w, h, 3); }
inline void image_build_mips_rgba(uint8_t* image, int w, int h) { image_build_mips(image, w, h, 4); }
inline void image_build_mips(mip_image* image)
{
    image_build_mips(image->pixels.data(), image->width, image->height, image->channels);
}
