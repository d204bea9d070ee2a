// Gzip streams: a loose ".gz" file read through its plain name.
#include "foundation/files/stream.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_input("g.gz", data, size);
    file_handle f(file_open("@g", "rb"));
    char buf[4096];
    while (f && file_read(f.get(), buf, sizeof buf) > 0) {
    }
    if (f)
        file_error(f.get());
    return 0;
}
