// ".qb" models, read without drawing.
#include "foundation/model/model_internal.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    model_read(fuzz_write_input("m.qb", data, size));
    return 0;
}
