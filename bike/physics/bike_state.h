#pragma once
// The packed bike state: 39 bytes that say where a bike's frame and rider
// are, how its joints stand, its gear, throttle and engine speed and
// whether the rider is down. Every demo frame and network bike update is
// one of these, so the layout holds to the byte. Version-4 demos carry an
// older 26-byte form that is only read.
#include "bike/physics/bike.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int packed_bike_state_size = 39;
constexpr int packed_bike_state_v4_size = 26;
using packed_bike_state = std::array<uint8_t, packed_bike_state_size>;

// Positions are stored relative to the current terrain.
void bike_pack_state(const bike* b, std::span<uint8_t, packed_bike_state_size> out);
// Applies a packed state: version 4 reads 26 bytes, any other 39. n is the
// number of steps since the state the bike showed before (0: none); with
// n > 0 and race_clock > 0 the body velocities follow from the move.
void bike_unpack_state(bike* b, std::span<const uint8_t> in, int version, int n, int race_clock);

// Angular velocity that turns orientation `from` into `to` (quaternions
// w, x, y, z) in one step of length h.
std::array<double, 3> quat_delta_angular_velocity(const dQuaternion from, const dQuaternion to,
                                                  double h);
