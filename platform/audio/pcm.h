#pragma once
// Sample blocks shared by a sound and its clones, and the ring write that
// every driver's sound_write follows.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// 8-bit unsigned mono samples, 128 being silence. Shared through
// std::shared_ptr: a sound and its clones hold one block, freed with the
// last of them.
struct pcm_block {
    std::vector<uint8_t> samples;
};

// Copies length bytes into the ring of samples from position on, wrapping
// at its end; when length exceeds the ring only the last ring-size bytes
// are written, where they would have landed. 1, or 0 for a negative length,
// null data or an empty ring.
int pcm_ring_write(std::span<uint8_t> ring, int length, const uint8_t* data, int position);
