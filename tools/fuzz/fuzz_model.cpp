// ".qb" models (QB1, QB2 with bones, the legacy form): read, checked,
// normalised and given tangents, without GL.
#include "foundation/model/model_internal.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz_write("model.qb", data, size);
    model_read(path.c_str());
    return 0;
}
