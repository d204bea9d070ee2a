// ".seq" animations: the frame list, the sequence and every frame picture
// it names. No GL context is current, so the upload does nothing.
#include "foundation/files/stream.h"
#include "foundation/image/image_input.h"
#include "foundation/image/texture_anim.h"
#include "fuzz_scratch.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A frame the list may name, beside it.
    static const char frame[] = "P6 2 2 255\n\1\2\3\4\5\6\7\10\11\12\13\14";
    fuzz_write_input("frame.ppm", reinterpret_cast<const uint8_t*>(frame), sizeof frame - 1);
    const char* name = fuzz_write_input("a.seq", data, size);
    file_handle f(file_open(name, "rb"));
    if (!f)
        return 0;
    image_input in = image_input_file(f.get());
    anim_load(in, 1, 1);
    anim_purge([](unsigned) { return false; });
    return 0;
}
