// Reading a picture whose format is told by its first word.
#include "foundation/image/image.h"

#include "foundation/files/stream.h"

#include <cstring>
#include <memory>

// Room for 15 characters and the terminator; a longer word is cut and matches none of the
// two-letter magics.
constexpr int magic_size = 16;

// The byte that ended the magic waits in the pushback slot of `in`, so the format reader must go
// on with this same object, not a new one on the same stream.
int image_read_rgb(image_input& in, mip_image* out)
{
    char magic[magic_size];
    if (!image_input_word(in, magic, magic_size))
        return 0;
    if (!strcmp(magic, "P3") || !strcmp(magic, "P6"))
        return ppm_read(magic, in, out);
    // Asking for 3 channels drops the alpha of a "Q7" picture.
    if (!strcmp(magic, "Q6") || !strcmp(magic, "Q7"))
        return pred_image_read(magic, in, out, 3);
    return 0;
}

int image_read_rgb(data_file* f, mip_image* out)
{
    image_input in = image_input_file(f);
    return image_read_rgb(in, out);
}

// An RGB chain as an RGBA chain, opaque, all levels rebuilt.
static void widen_to_rgba(const mip_image& rgb, mip_image* out)
{
    mip_image rgba;
    mip_alloc(&rgba, rgb.width, rgb.height, 4);
    size_t n = size_t(rgb.width) * size_t(rgb.height);
    for (size_t i = 0; i < n; ++i) {
        // Pixel 2, for example, moves from bytes 6..8 to bytes 8..10, and byte 11 becomes its
        // alpha.
        memcpy(&rgba.pixels[i * 4], &rgb.pixels[i * 3], 3);
        rgba.pixels[i * 4 + 3] = 255;
    }
    image_build_mips(&rgba);
    *out = std::move(rgba);
}

int image_read_rgba(const char* path, mip_image* out)
{
    mip_image png;
    if (image_png_read(path, &png)) {
        if (png.channels == 4)
            *out = std::move(png);
        else
            widen_to_rgba(png, out);
        return 1;
    }
    // The PNG attempt has already consumed bytes from its own stream, so the file is opened again
    // to read the magic from the start.
    data_file* f = file_open(path, "rb");
    if (!f)
        return 0;
    image_input in = image_input_file(f);
    char magic[magic_size];
    int ok = image_input_word(in, magic, magic_size) && (!strcmp(magic, "Q6") || !strcmp(magic, "Q7")) &&
             pred_image_read(magic, in, out, 4);
    file_close(f);
    return ok;
}
