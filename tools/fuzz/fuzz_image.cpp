// Pictures: PNG and the predictive Q6/Q7 forms as RGBA, PPM/Q6/Q7 as RGB,
// PGM greys and 16-bit PNG heights.
#include "foundation/files/stream.h"
#include "foundation/image/image.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = fuzz_write_input("i.img", data, size);
    mip_image rgba, rgb;
    image_read_rgba(name, &rgba);
    if (file_handle f{file_open(name, "rb")})
        image_read_rgb(f.get(), &rgb);
    if (file_handle f{file_open(name, "rb")}) {
        grey_image grey;
        pgm_read(f.get(), &grey);
    }
    grey16_image heights;
    image_png_read_grey16(name, &heights);
    return 0;
}
