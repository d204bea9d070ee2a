#pragma once
// Picture readers and writers: binary and text PPM/PGM, PNG through
// libpng, and the predictive "Q6" (RGB) and "Q7" (RGBA) formats. Colour
// readers return whole mip chains. Every reader returns 1 on success and 0
// on failure without a message; on failure the output is left empty.
#include "foundation/image/image_input.h"
#include "foundation/image/mip_image.h"

#include <cstdint>
#include <vector>

struct data_file;

// One byte per pixel, rows top-down, no mip levels.
struct grey_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// 16-bit samples, rows top-down, no mip levels.
struct grey16_image {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> samples;
};

// The rest of a PPM after its magic ("P6" or "P3"): an RGB chain.
int ppm_read(const char* magic, data_file* f, mip_image* out);
int ppm_read(const char* magic, image_input& in, mip_image* out);

// The rest of a "Q6"/"Q7" file after its magic, as a chain of `channels`
// (3 or 4) whatever the file holds.
int pred_image_read(const char* magic, data_file* f, mip_image* out, int channels);
int pred_image_read(const char* magic, image_input& in, mip_image* out, int channels);

// A whole PPM or "Q6"/"Q7" file as an RGB chain.
int image_read_rgb(data_file* f, mip_image* out);
int image_read_rgb(image_input& in, mip_image* out);

// A whole PGM file, magic included.
int pgm_read(data_file* f, grey_image* out);
int pgm_read(image_input& in, grey_image* out);

// Any PNG as an 8-bit RGB or RGBA chain (channels tells which).
int image_png_read(const char* path, mip_image* out);
int image_png_read(image_input& in, mip_image* out);

// Any PNG as 16-bit grey.
int image_png_read_grey16(const char* path, grey16_image* out);
int image_png_read_grey16(image_input& in, grey16_image* out);

// A PNG widened to RGBA, else a "Q6"/"Q7" file read with 4 channels;
// always a whole chain.
int image_read_rgba(const char* path, mip_image* out);

// Samples little-endian in memory, rows top-down.
int image_png_write_grey16(const char* path, const uint16_t* samples, int w, int h);
// The same into an open stream, which the caller closes.
int image_png_write_grey16(data_file* f, const uint16_t* samples, int w, int h);
// Rows bottom-up, as OpenGL reads a frame back.
int image_png_write_rgb(const char* path, const uint8_t* rgb, int w, int h);
