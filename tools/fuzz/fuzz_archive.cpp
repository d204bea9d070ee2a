// Archive directories and the file index over them: every member the index
// lists is opened and read to its end.
#include "foundation/files/stream.h"
#include "foundation/files/index.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_input("a.saf", data, size);
    int opened = 0;
    for (const char* const* name = file_list_all(); *name && opened < 64; ++name, ++opened) {
        file_handle f(file_open((std::string("@") + *name).c_str(), "rb"));
        char buf[4096];
        while (f && file_read(f.get(), buf, sizeof buf) > 0) {
        }
    }
    return 0;
}
