// "timing_gates" on a small flat terrain, with the position rule and the
// writer's walk over what was read.
#include "fuzz_scratch.h"
#include "track/objects/objgrid.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/objects/track_objects.h"
#include "track/terrain/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static terrain ground = [] {
        terrain t;
        t.max_level = 1;
        t.grid_size = terrain_grid_size(1);
        t.spacing = 4;
        t.tile_size = 8;
        // The sizes have to agree: a field 16 wide with points 4 apart has 4 intervals a side, and
        // tiles of 8 make 2 a side.
        t.field_size = 16;
        t.heights.assign(size_t(t.grid_size) * size_t(t.grid_size), 0.0f);
        return t;
    }();
    current_terrain = &ground;
    track_objects_create();
    if (track_load_timing_gates(fuzz_write_input("timing_gates", data, size)))
        for (int p = 0; p < 3 * timing_max_lap; p += 7) {
            int e = timing_entry_at(p);
            if (e < 0 || timing_entry_gate(e) >= timing.gate_count)
                __builtin_trap();
            race_timed_gate_count(p);
        }
    objgrid_rebuild();
    track_objects_free();
    // The gates live in a global, so clearing it keeps one input's gates out of the next run.
    timing = {};
    return 0;
}
