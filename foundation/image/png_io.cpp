// PNG through libpng, reading and writing through data_file streams. A
// libpng error returns by longjmp to the set-jump point of the function
// that made the structs, so every object that must be destroyed there is
// made before setjmp and nothing with a destructor lives in the callbacks.
#include "foundation/image/image.h"

#include "foundation/files/stream.h"

#include <png.h>

#include <csetjmp>
#include <memory>

namespace {

// The read structs, destroyed on every path.
struct png_reader {
    // All three start as null so that the destructor can run after a creation that failed part
    // way.
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end_info = nullptr;
    png_reader()
    {
        // With null handlers libpng uses its default error handling, which ends in a longjmp
        // through png_jmpbuf. Callers must therefore call setjmp before any libpng call that can
        // fail.
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) {
            info = png_create_info_struct(png);
            end_info = png_create_info_struct(png);
        }
    }
    ~png_reader() { png_destroy_read_struct(&png, &info, &end_info); }
    bool ok() const { return png && info && end_info; }
};

// Works like png_reader: ok() must be checked before use, and leaving the scope frees whatever was
// created.
struct png_writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_writer()
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png)
            info = png_create_info_struct(png);
    }
    ~png_writer() { png_destroy_write_struct(&png, &info); }
    bool ok() const { return png && info; }
};

}  // namespace

static void image_png_cb_read(png_structp png, png_bytep data, size_t length)
{
    auto* in = static_cast<image_input*>(png_get_io_ptr(png));
    // libpng takes a normal return to mean that all `length` bytes arrived, so a short read has to
    // leave through png_error, which does not return.
    if (image_input_read(*in, data, length) != length)
        png_error(png, "unexpected end of file");
}

static void image_png_cb_write(png_structp png, png_bytep data, size_t length)
{
    auto* f = static_cast<data_file*>(png_get_io_ptr(png));
    // The size test comes first so that the casts to int lose nothing.
    if (length > size_t(INT_MAX) || file_write(f, data, int(length)) != int(length))
        png_error(png, "write failed");
}

static void image_png_cb_flush(png_structp png)
{
    file_flush(static_cast<data_file*>(png_get_io_ptr(png)));
}

// Reads the header; 1 when the size is acceptable.
static int read_header(png_reader& r, image_input& in, png_uint_32* w, png_uint_32* h, int* depth,
                       int* colour)
{
    // libpng keeps the address of `in`, so the object must live until the last row and the
    // trailing chunks are read.
    png_set_read_fn(r.png, &in, image_png_cb_read);
    png_read_info(r.png, r.info);
    png_get_IHDR(r.png, r.info, w, h, depth, colour, nullptr, nullptr, nullptr);
    // Callers must stop on 0: mip_alloc requires sides that pass this test, and the later casts of
    // w and h to int depend on it.
    return image_size_ok(*w, *h);
}

// Reads every row after the transforms are set, when a row is exactly
// row_bytes long; 0 on any mismatch.
static int read_rows(png_reader& r, std::vector<png_bytep>& rows, size_t row_bytes)
{
    // Applies the transforms requested so far, so the row size asked for next is that of the
    // converted output, not of the file.
    png_read_update_info(r.png, r.info);
    // The row pointers are spaced row_bytes apart; longer rows would run into the next row and, at
    // the end, past the buffer.
    if (png_get_rowbytes(r.png, r.info) != row_bytes)
        return 0;
    png_read_image(r.png, rows.data());
    // Reads the chunks after the pixels; an error here still jumps to the caller's setjmp and the
    // picture is given up.
    png_read_end(r.png, r.end_info);
    return 1;
}

int image_png_read(image_input& in, mip_image* out)
{
    png_reader r;
    if (!r.ok())
        return 0;
    // Decoding goes into a local image that is moved to *out only at the end, so a failure part
    // way leaves *out as it was.
    mip_image image;
    std::vector<png_bytep> rows;
    png_uint_32 w, h;
    int depth, colour;
    // Every later libpng error comes back here with a nonzero value. The return then runs the
    // destructors of r, image and rows, which is why they are declared above.
    if (setjmp(png_jmpbuf(r.png)))
        return 0;
    if (!read_header(r, in, &w, &h, &depth, &colour))
        return 0;
    int channels = 3;
    // Transparency stored in a tRNS chunk becomes a real alpha channel, so even a palette or grey
    // file can give 4 channels.
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(r.png);
        channels = 4;
    } else if (colour & PNG_COLOR_MASK_ALPHA) {
        channels = 4;
    }
    mip_alloc(&image, int(w), int(h), channels);
    rows.resize(h);
    // The rows point straight into level 0 of the chain, so the decoded pixels need no further
    // copy.
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = image.pixels.data() + mip_level_bytes(int(w), 1, channels) * y;
    // From here each transform removes one difference between PNG kinds until every row is 8-bit
    // RGB or RGBA. A 2-bit grey sample of 3, for example, is expanded to 255 and then repeated as
    // 255, 255, 255.
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r.png);
    // Keeps only the high byte of each sample.
    if (depth == 16)
        png_set_strip_16(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    if (!read_rows(r, rows, mip_level_bytes(int(w), 1, channels)))
        return 0;
    image_build_mips(&image);
    *out = std::move(image);
    return 1;
}

int image_png_read_grey16(image_input& in, grey16_image* out)
{
    png_reader r;
    if (!r.ok())
        return 0;
    grey16_image image;
    std::vector<png_bytep> rows;
    png_uint_32 w, h;
    int depth, colour;
    if (setjmp(png_jmpbuf(r.png)))
        return 0;
    if (!read_header(r, in, &w, &h, &depth, &colour))
        return 0;
    image.width = int(w);
    image.height = int(h);
    // Room for 16 bits per sample whatever the file's depth; 8-bit rows first fill just the front
    // half of their space.
    image_assign_samples(image.samples, size_t(w) * size_t(h));
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image.samples.data() + size_t(w) * y);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r.png);
    // PNG stores 16-bit samples high byte first, while the samples in memory are little-endian.
    if (depth == 16)
        png_set_swap(r.png);
    // Alpha has to go because read_rows expects exactly one sample per pixel.
    if ((colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_strip_alpha(r.png);
    // The 1 asks libpng to convert coloured pixels without a warning or error; the negative
    // weights select its default red and green shares.
    if (colour & PNG_COLOR_MASK_COLOR)
        png_set_rgb_to_gray_fixed(r.png, 1, -1, -1);
    // Palette and low-depth grey files have been expanded to 8 bits by now, so only a depth of 16
    // gives two bytes.
    size_t sample_bytes = depth == 16 ? 2 : 1;
    if (!read_rows(r, rows, size_t(w) * sample_bytes))
        return 0;
    if (sample_bytes == 1) {
        // Widen in place from the end of each row: v becomes v x 257.
        for (png_uint_32 y = 0; y < h; ++y) {
            uint16_t* row = image.samples.data() + size_t(w) * y;
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(row);
            // Sample x is written to bytes 2x and 2x + 1, never below byte x, so the bytes still
            // to be read survive. Going forward, writing sample 0 would destroy byte 1 before its
            // turn. The factor maps 255 to 65535 and 128 to 32896.
            for (size_t x = w; x-- > 0;)
                row[x] = uint16_t(bytes[x] * 257);
        }
    }
    *out = std::move(image);
    return 1;
}

int image_png_read(const char* path, mip_image* out)
{
    file_handle f(file_open(path, "rb"));
    if (!f)
        return 0;
    image_input in = image_input_file(f.get());
    return image_png_read(in, out);
}

int image_png_read_grey16(const char* path, grey16_image* out)
{
    file_handle f(file_open(path, "rb"));
    if (!f)
        return 0;
    image_input in = image_input_file(f.get());
    return image_png_read_grey16(in, out);
}

// rows[i] is the i-th row of the picture from the top.
static int write_png(data_file* f, int w, int h, int depth, int colour,
                     std::vector<png_bytep>& rows, int transforms)
{
    // The row vector belongs to the caller, so a jump back into this function leaves it intact,
    // and the caller frees it as usual.
    png_writer p;
    if (!p.ok())
        return 0;
    if (setjmp(png_jmpbuf(p.png)))
        return 0;
    png_set_write_fn(p.png, f, image_png_cb_write, image_png_cb_flush);
    png_set_IHDR(p.png, p.info, png_uint_32(w), png_uint_32(h), depth, colour, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(p.png, p.info, rows.data());
    // Writes the header, the rows and the end of the file in one call, applying `transforms` to
    // the samples on the way.
    png_write_png(p.png, p.info, transforms, nullptr);
    return 1;
}

int image_png_write_grey16(data_file* f, const uint16_t* samples, int w, int h)
{
    if (!image_size_ok(w, h))
        return 0;
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    // The cast drops const only because libpng's row pointer type has none.
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = (png_bytep)(samples + size_t(y) * size_t(w));
    return write_png(f, w, h, 16, PNG_COLOR_TYPE_GRAY, rows, PNG_TRANSFORM_SWAP_ENDIAN);
}

int image_png_write_grey16(const char* path, const uint16_t* samples, int w, int h)
{
    // Tested here as well as in the stream version, so that a rejected size never opens the path
    // for writing.
    if (!image_size_ok(w, h))
        return 0;
    file_handle f(file_open(path, "wb"));
    return f && image_png_write_grey16(f.get(), samples, w, h);
}

int image_png_write_rgb(const char* path, const uint8_t* rgb, int w, int h)
{
    if (!image_size_ok(w, h))
        return 0;
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    // Points the top row of the PNG at the last row in memory, which turns the bottom-up frame
    // over without copying pixels. With h = 3, rows 0, 1, 2 take memory rows 2, 1, 0.
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = (png_bytep)(rgb + size_t(h - 1 - y) * size_t(w) * 3);
    file_handle f(file_open(path, "wb"));
    return f && write_png(f.get(), w, h, 8, PNG_COLOR_TYPE_RGB, rows, PNG_TRANSFORM_IDENTITY);
}
