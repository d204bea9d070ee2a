#pragma once
// Thrown dirt: a pool of 2000 particles, each drawn as its own billboard.
// Node i owns billboard i, which track load makes first on every track.
#include "track/terrain/terrain.h"

#include <array>
#include <cstdint>

constexpr int roost_pool_size = 2000;

struct roost_particle {
    float position[3];
    float velocity[3];
    int billboard;  // its billboard among the track's billboards
    uint8_t size;
    const roost_type* type;  // the ground material slot that threw it
    roost_particle* next;    // in the free or the active list
};

extern std::array<roost_particle, roost_pool_size> roost_particles;

// Hundredths of a batch of thrown dirt per wheel per step, 0..1000
// (from "Roost Density"; "--roostfrequency"). Start-up sets it.
extern int roost_frequency;

// 0..1: how much landing thrown dirt deforms the terrain ("--erode").
extern float erode;

// Track load: particle i is drawn with that billboard.
void roost_set_billboard(int particle, int billboard);

struct bike;
struct wheel;
struct terrain_dig_run;

// All nodes free in index order, none flying, every billboard hidden.
void roost_reset();
// 1, or 0 when every particle is flying. Its dig is one of `digs` (null:
// a dig of its own).
int roost_emit(const float position[3], const float velocity[3], float size,
               const roost_type* type, int race_clock, terrain_dig_run* digs = nullptr);
// Moves every flying particle one step; those falling under the ground land
// (their digs one run).
void roost_update(int race_clock);
// Batches for both wheels (their digs one run); contacts_known 0 when the
// wheels' contact records are not from this step.
void bike_emit_dirt(bike* b, int contacts_known, int race_clock);
void bike_wheel_dirt(wheel& w, int contacts_known, int n, float max_spread, int race_clock,
                     terrain_dig_run* digs = nullptr);
// Particles per wheel and step that roost_frequency allows this time.
int roost_batch_size();

extern roost_particle* roost_free_list;
extern roost_particle* roost_active_list;
