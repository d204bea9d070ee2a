// Demo files: the header parse, the frame walk with no bikes, a rewind and
// a skip.
#include "fuzz_scratch.h"
#include "game/demo/demo_play.h"
#include "game/options.h"
#include "game/race/race_state.h"
#include "game/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    program.tracks = {{"flat", "Flat"}, {"pinegully", "Pine Gully"}};
    options.demo_argument = fuzz_write_input("demos/fuzz.rvdemo", data, size);
    race.race_clock = 0;
    if (demo_play_open()) {
        for (int i = 0; i < 200; i++, race.race_clock++)
            demo_play_frame();
        demo_seek(-1);
        demo_seek(1);
        demo_seek(1000);
        demo_play_close();
    }
    options.demo_argument = nullptr;
    race.race_clock = 0;
    return 0;
}
