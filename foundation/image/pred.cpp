// The predictive formats: "Q6" holds R, G, B and "Q7" R, G, B, A per
// pixel, each byte the difference (mod 256) between the value and its
// prediction from the left, upper and upper-left neighbours of the same
// channel. A body that ends early decodes its missing bytes as 255.
#include "foundation/image/image.h"

#include <algorithm>
#include <vector>

constexpr uint8_t pred_missing_byte = 255;

// The prediction for the sample at p (pixel x, y); `step` is the bytes per
// pixel and `stride` the bytes per row of the decoded picture.
static int predict(const uint8_t* p, int x, int y, ptrdiff_t stride, ptrdiff_t step)
{
    if (x == 0 && y == 0)
        return 0;
    if (y == 0)
        return p[-step];
    if (x == 0)
        return p[-stride];
    int left = p[-step], above = p[-stride], corner = p[-stride - step];
    return std::clamp(left + above - corner, 0, 255);
}

int pred_image_read(const char* magic, image_input& in, mip_image* out, int channels)
{
    if (magic[0] != 'Q' || (magic[1] != '6' && magic[1] != '7'))
        return 0;
    int file_channels = magic[1] == '6' ? 3 : 4;
    long long w, h;
    if (!image_input_number(in, &w) || !image_input_number(in, &h) || !image_size_ok(w, h))
        return 0;
    image_input_getc(in);

    // One row of differences at a time, so that a picture costs no more
    // than its chain however large the body.
    std::vector<uint8_t> row;
    image_assign_bytes(row, mip_level_bytes(int(w), 1, file_channels));
    mip_alloc(out, int(w), int(h), channels);
    uint8_t* p = out->pixels.data();
    ptrdiff_t stride = ptrdiff_t(w) * channels;
    int decoded = std::min(channels, file_channels);
    for (int y = 0; y < h; ++y) {
        size_t got = image_input_read(in, row.data(), row.size());
        std::fill(row.begin() + ptrdiff_t(got), row.end(), pred_missing_byte);
        const uint8_t* d = row.data();
        for (int x = 0; x < w; ++x, p += channels, d += file_channels) {
            for (int c = 0; c < decoded; ++c)
                p[c] = uint8_t(predict(p + c, x, y, stride, channels) + d[c]);
            // A "Q6" picture read as RGBA is opaque.
            if (channels > file_channels)
                p[3] = 255;
        }
    }
    image_build_mips(out);
    return 1;
}

int pred_image_read(const char* magic, data_file* f, mip_image* out, int channels)
{
    image_input in = image_input_file(f);
    return pred_image_read(magic, in, out, channels);
}
