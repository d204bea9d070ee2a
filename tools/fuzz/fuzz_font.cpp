// Font cutting: any picture, cut into the printable characters.
#include "foundation/text/font.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char printable[95];
    for (int c = '!'; c <= '~'; ++c)
        printable[c - '!'] = char(c);
    printable[94] = 0;
    font f;
    font_build(&f, fuzz_write_input("font.png", data, size), printable);
    return 0;
}
