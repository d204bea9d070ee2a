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
