// ".seq" animations: the sequence header and its frame pictures, from
// memory. Without a GL context the upload is a no-op; every animation read
// is dropped again after each input.
#include "foundation/image/image_input.h"
#include "fuzz_file.h"
#include "foundation/image/texture_anim.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    image_input in = image_input_bytes(std::span<const uint8_t>(data, size));
    anim_load(in, 0, 0);
    anim_purge([](unsigned) { return false; });
    return 0;
}
