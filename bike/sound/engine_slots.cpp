// The rider slots' engine voices.
#include "bike/sound/engine_sound.h"

std::array<engine_sound, engine_slot_count> engine_sounds;

void engine_sounds_free_all()
{
    for (engine_sound& r : engine_sounds)
        engine_voice_free(&r);
}
