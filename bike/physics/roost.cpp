/*
 * Defines the storage and settings that the roost code shares, and records which billboard draws
 * each particle.
 */
#include "bike/physics/roost.h"

#include <cassert>

int roost_frequency = 250;
float erode;

std::array<roost_particle, roost_pool_size> roost_particles;

void roost_set_billboard(int particle, int billboard)
{
    assert(particle >= 0 && particle < roost_pool_size);
    roost_particles[size_t(particle)].billboard = billboard;
}
