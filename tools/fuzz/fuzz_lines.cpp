// Lines files: the racing-line store of a track of 3 + 5 segments read
// from the input, then written back.
#include "bike/robots/line_store.h"
#include "track/load/track_choice.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_input("track/lines_novice", data, size);
    track_folder = "track";
    lines_store_allocate(3, 5);
    lines_load(0);
    lines_prune();
    lines_save("lines_expert");
    lines_store_free();
    return 0;
}
