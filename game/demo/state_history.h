#pragma once
// The last 128 packed states of each rider slot with the race step each
// belongs to, for showing a rider as it was some steps ago. The network
// client fills it; a watching client and online demo recordings read it.
#include "bike/physics/bike_state.h"

#include <span>

constexpr int state_history_length = 128;

// Empties every slot's ring.
void bike_state_history_reset();
// Adds a state of a later step than the slot's newest; the newest step
// again is ignored.
void bike_state_history_append(int slot, int step, std::span<const uint8_t, packed_bike_state_size> state);
// The slot's rider at the step: a stored state, the blend of the two
// around it, the oldest or newest stored, or without any the live state
// (39 zero bytes with no bike in the slot).
void bike_state_history_sample(int slot, std::span<uint8_t, packed_bike_state_size> out, int step);
// The state between p (t = 0) and q (t = 1), field by field.
void bike_state_lerp(std::span<uint8_t, packed_bike_state_size> out,
                     std::span<const uint8_t, packed_bike_state_size> p,
                     std::span<const uint8_t, packed_bike_state_size> q, float t);
