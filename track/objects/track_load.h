#pragma once
// Loading a track: every file of the current track folder in one fixed
// order into the program-wide track state (terrain, timing gates, objects,
// lighting, map picture, object grid), and the track digest over the files
// that decide how the track rides.
#include "foundation/files/rmd160.h"

#include <array>
#include <cstdint>

struct bram_window;

// What track load does for the layers above it, installed at start-up so
// that this layer never calls up: make the robots' line store for the
// timed gates of the two laps and release it; give thrown-dirt particle i
// its billboard. Any of them may be null.
struct track_load_hooks {
    void (*line_store_allocate)(int first_lap_segments, int normal_lap_segments);
    void (*line_store_release)();
    void (*particle_billboard)(int particle, int billboard);
};
// Null removes them.
void track_set_load_hooks(const track_load_hooks* hooks);

// Billboards made before any of the track's own: one per thrown-dirt
// particle.
constexpr int track_particle_billboards = 2000;

// RIPEMD-160 over terrain.hf, terrain.png, texturelist, tilemap, tileinfo,
// timing_gates, statues and each distinct statue shape file, in that
// order; set by a successful load, kept by a failed one.
extern std::array<uint8_t, rmd160_digest_size> track_digest;
// "map.png" of the track, 0 when it has none.
extern unsigned map_texture;

// Loads the track named by track_folder; `window` shows the loading screen
// (null: none) in the field of view `fov`, in degrees. 1 on success; 0 when the terrain does not load (it said
// why), and then track_folder is null and no track is loaded.
int track_load(bram_window* window, double fov);

// Releases everything track_load made: timing, line store, objects,
// lighting's flares, terrain.
void track_free();

// 1 between a successful load and the next free.
int track_loaded();

// Feeds the distinct statue shape files, in order of first use, to the
// digest.
void track_hash_statue_shapes(rmd160_state* digest);
