// PPM ("P6" raw, "P3" text) and PGM ("P5" raw, "P2" text). A header is
// width, height and maximum value, each after optional "#" comment lines.
// Samples are clamped to the maximum and rescaled to 0..255; a raw body
// that ends early leaves zero bytes.
#include "foundation/image/image.h"

#include <algorithm>
#include <cstring>

constexpr int pnm_max_value = 255;

struct pnm_header {
    int width;
    int height;
    int max_value;
};

static int read_header(image_input& in, pnm_header* h)
{
    long long w, ht, max;
    if (!image_input_number(in, &w) || !image_input_number(in, &ht) || !image_input_number(in, &max))
        return 0;
    if (!image_size_ok(w, ht) || max < 1 || max > pnm_max_value)
        return 0;
    *h = {int(w), int(ht), int(max)};
    return 1;
}

// Reads `count` samples into dst: raw bytes after the one separator byte,
// or decimal numbers. Missing text samples count as 0.
static void read_samples(image_input& in, bool raw, uint8_t* dst, size_t count, int max)
{
    if (raw) {
        image_input_getc(in);
        image_input_read(in, dst, count);
    } else {
        for (size_t i = 0; i < count; ++i) {
            long long v = 0;
            image_input_number(in, &v);
            dst[i] = uint8_t(std::clamp<long long>(v, 0, max));
        }
    }
    if (max == pnm_max_value)
        return;
    for (size_t i = 0; i < count; ++i)
        dst[i] = uint8_t(std::min<int>(dst[i], max) * pnm_max_value / max);
}

int ppm_read(const char* magic, image_input& in, mip_image* out)
{
    bool raw = strcmp(magic, "P6") == 0;
    if (!raw && strcmp(magic, "P3") != 0)
        return 0;
    pnm_header h;
    if (!read_header(in, &h))
        return 0;
    mip_alloc(out, h.width, h.height, 3);
    read_samples(in, raw, out->pixels.data(), mip_level_bytes(h.width, h.height, 3), h.max_value);
    image_build_mips(out);
    return 1;
}

int pgm_read(image_input& in, grey_image* out)
{
    char magic[16];
    if (!image_input_word(in, magic, sizeof magic))
        return 0;
    bool raw = strcmp(magic, "P5") == 0;
    if (!raw && strcmp(magic, "P2") != 0)
        return 0;
    pnm_header h;
    if (!read_header(in, &h))
        return 0;
    grey_image g;
    g.width = h.width;
    g.height = h.height;
    image_assign_bytes(g.pixels, size_t(h.width) * size_t(h.height));
    read_samples(in, raw, g.pixels.data(), g.pixels.size(), h.max_value);
    *out = std::move(g);
    return 1;
}

int ppm_read(const char* magic, data_file* f, mip_image* out)
{
    image_input in = image_input_file(f);
    return ppm_read(magic, in, out);
}

int pgm_read(data_file* f, grey_image* out)
{
    image_input in = image_input_file(f);
    return pgm_read(in, out);
}
