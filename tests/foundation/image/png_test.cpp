// PNG decoding from pictures encoded in memory by the test.
#include "foundation/image/image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

namespace {

// Writes small PNG files into memory with libpng and reads them back through the two decoders, one
// giving 8-bit colour chains and the other 16-bit grey samples. A spec holds the raw rows in the
// file's own packing, plus an optional palette and its alphas. Encode turns it into file bytes,
// and the read helpers wrap those as an input. The same encoder supplies the whole file from which
// the damaged ones are cut.
struct png_spec {
    int w, h, depth, colour;
    std::vector<uint8_t> rows;  // packed rows as the file stores them
    std::vector<png_color> palette;
    std::vector<uint8_t> trns;  // palette alphas
};

// libpng calls this for each piece it writes, so the data is added at the end. The pointer
// registered by encode comes back through png_get_io_ptr and is the output vector.
void append(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

std::vector<uint8_t> encode(const png_spec& s)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, png_uint_32(s.w), png_uint_32(s.h), s.depth, s.colour,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alphas have to be set before png_write_info, which writes the chunks
    // that come ahead of the pixels.
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trns.empty())
        png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
    png_write_info(png, info);
    // The row length comes from the data and not from width and depth, so sub-byte formats need no
    // special case. rows must hold h rows of equal length, and h must not be 0.
    size_t stride = s.rows.size() / size_t(s.h);
    for (int y = 0; y < s.h; ++y)
        png_write_row(png, s.rows.data() + stride * size_t(y));
    png_write_end(png, info);
    // Frees both structures and sets the two pointers to null. The finished file is in out by
    // then.
    png_destroy_write_struct(&png, &info);
    return out;
}

int read_png(const std::vector<uint8_t>& file, mip_image* out)
{
    image_input in = image_input_bytes(file);
    return image_png_read(in, out);
}

// The grey reader gives one 16-bit sample per pixel and no chain.
int read_grey16(const std::vector<uint8_t>& file, grey16_image* out)
{
    image_input in = image_input_bytes(file);
    return image_png_read_grey16(in, out);
}

TEST(PngRead, ColourPicturesAsRgbOrRgbaChains)
{
    struct colour_case {
        const char* what;
        png_spec spec;
        int channels;
        std::vector<uint8_t> level0;
    };
    // Pictures without alpha come out with three channels, those with alpha or palette
    // transparency with four. The 2-bit byte 0x1B holds 0, 1, 2, 3 from its high bits down, and a
    // step is 255 / 3 = 85. A 16-bit sample keeps its high byte. The transparency list may be
    // shorter than the palette: entry 1 has no alpha there and comes out as 255.
    const colour_case cases[] = {
        {"RGB", {2, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6}, {}, {}}, 3, {1, 2, 3, 4, 5, 6}},
        {"RGBA", {1, 2, 8, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}}, 4,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"16-bit RGB is cut to 8 bits", {1, 1, 16, PNG_COLOR_TYPE_RGB, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0}, {}, {}},
         3, {0x12, 0xAB, 0xFF}},
        {"grey", {2, 1, 8, PNG_COLOR_TYPE_GRAY, {7, 200}, {}, {}}, 3, {7, 7, 7, 200, 200, 200}},
        {"grey with alpha", {1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {9, 100}, {}, {}}, 4, {9, 9, 9, 100}},
        {"2-bit grey", {4, 1, 2, PNG_COLOR_TYPE_GRAY, {0x1B}, {}, {}}, 3,
         {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}},
        {"palette", {2, 1, 8, PNG_COLOR_TYPE_PALETTE, {1, 0}, {{1, 2, 3}, {4, 5, 6}}, {}}, 3,
         {4, 5, 6, 1, 2, 3}},
        {"palette with transparency", {2, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 1}, {{1, 2, 3}, {4, 5, 6}}, {0}},
         4, {1, 2, 3, 0, 4, 5, 6, 255}},
    };
    for (const colour_case& c : cases) {
        SCOPED_TRACE(c.what);
        mip_image m;
        ASSERT_EQ(read_png(encode(c.spec), &m), 1);
        EXPECT_EQ(m.width, c.spec.w);
        EXPECT_EQ(m.height, c.spec.h);
        EXPECT_EQ(m.channels, c.channels);
        // The buffer must have room for the smaller levels as well: 2 x 1 RGBA needs 3 pixels of 4
        // bytes.
        EXPECT_EQ(m.pixels.size(), mip_chain_pixels(m.width, m.height) * size_t(c.channels));
        // The comparison covers the full-size level, which comes first in the buffer.
        EXPECT_EQ(std::vector<uint8_t>(m.pixels.begin(), m.pixels.begin() + ptrdiff_t(c.level0.size())),
                  c.level0);
    }
}

TEST(PngRead, Grey16FromEveryKind)
{
    struct grey_case {
        const char* what;
        png_spec spec;
        std::vector<uint16_t> samples;
    };
    // An 8-bit value is repeated in both bytes, so 0x7F becomes 0x7F7F and 255 reaches the full
    // 0xFFFF. The palette case has three pixels and expects three samples, so the three colour
    // parts of an entry must not come out as separate samples.
    const grey_case cases[] = {
        {"16-bit grey is big-endian in the file", {2, 1, 16, PNG_COLOR_TYPE_GRAY, {0x12, 0x34, 0xFF, 0x01}, {}, {}},
         {0x1234, 0xFF01}},
        {"8-bit grey widens to both bytes", {2, 1, 8, PNG_COLOR_TYPE_GRAY, {0x00, 0x7F}, {}, {}},
         {0x0000, 0x7F7F}},
        {"palette gives one sample per pixel", {3, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 1, 0},
         {{255, 255, 255}, {0, 0, 0}}, {}}, {0xFFFF, 0, 0xFFFF}},
        {"grey with alpha drops the alpha", {1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {0x40, 0}, {}, {}},
         {0x4040}},
        {"RGB white", {1, 1, 8, PNG_COLOR_TYPE_RGB, {255, 255, 255}, {}, {}}, {0xFFFF}},
    };
    for (const grey_case& c : cases) {
        SCOPED_TRACE(c.what);
        grey16_image g;
        ASSERT_EQ(read_grey16(encode(c.spec), &g), 1);
        EXPECT_EQ(g.width, c.spec.w);
        EXPECT_EQ(g.samples, c.samples);
    }
}

TEST(PngRead, DamagedFilesAreRefused)
{
    std::vector<uint8_t> good = encode({4, 4, 8, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(48, 9), {}, {}});
    // The 40-byte cut keeps the signature and the header chunk, 8 + 25 bytes, and stops just
    // inside the next chunk. The last one loses the 12-byte end chunk and the final 8 bytes of the
    // pixel data chunk, so nearly all of the picture is there and it still has to be refused.
    std::vector<std::vector<uint8_t>> damaged = {
        {},
        {1, 2, 3, 4},
        std::vector<uint8_t>(good.begin(), good.begin() + 40),
        std::vector<uint8_t>(good.begin(), good.end() - 20),
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        mip_image m;
        EXPECT_EQ(read_png(damaged[i], &m), 0);
        // In the cut files the size can be read before the error comes, yet no pixels may be left
        // in the output.
        EXPECT_TRUE(m.pixels.empty());
        grey16_image g;
        EXPECT_EQ(read_grey16(damaged[i], &g), 0);
    }
}

}  // namespace
