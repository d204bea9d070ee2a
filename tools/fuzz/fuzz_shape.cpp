// ".shp" collision shapes, each input under a name of its own so that the
// shape cache never answers for it.
#include "fuzz_scratch.h"
#include "track/objects/shape.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int run;
    std::string name = "s" + std::to_string(run++) + ".shp";
    if (shape* s = shape_copy(fuzz_write_input(name.c_str(), data, size)))
        shape_free(s);
    return 0;
}
