// Font cutting: a font picture of any size and content cut into the
// glyphs of the game's character set at its marker pixels.
#include "foundation/text/font.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz_write("font.png", data, size);
    font f;
    font_build(&f, path.c_str(),
               "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
               "abcdefghijklmnopqrstuvwxyz{|}~");
    return 0;
}
