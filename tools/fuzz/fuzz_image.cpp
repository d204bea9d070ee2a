// The picture readers: PPM, PGM, PNG (colour and 16-bit grey) and the
// predictive Q6/Q7 forms, from memory. The first byte picks the reader.
#include "foundation/image/image.h"
#include "foundation/image/image_input.h"
#include "fuzz_file.h"
#include "foundation/image/mip_image.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::span<const uint8_t> bytes(data + 1, size - 1);
    image_input in = image_input_bytes(bytes);
    mip_image colour;
    grey_image grey;
    grey16_image grey16;
    switch (data[0] % 8) {
    case 0: ppm_read("P6", in, &colour); break;
    case 1: pgm_read(in, &grey); break;
    case 2: image_png_read(in, &colour); break;
    case 3: image_png_read_grey16(in, &grey16); break;
    case 4: pred_image_read("Q6", in, &colour, 3); break;
    case 5: pred_image_read("Q7", in, &colour, 4); break;
    case 6: image_read_rgb(in, &colour); break;
    case 7: ppm_read("P3", in, &colour); break;
    }
    return 0;
}
