#pragma once
// Drawing the billboards back to front, batched by texture where the
// reordering cannot be seen.
#include <span>

struct billboard;

// The depth key of a distance along the camera's backward axis.
int billboard_depth_key(float depth);

// Sorts the billboards in front of the eye by key, farthest first, with a
// radix sort into scratch (grown to 2n + 1 ints); the order ends with -1.
// Writes each drawn billboard's sort key.
// Returns the sorted list (inside scratch).
int* billboards_sort(std::span<billboard> items, const float eye[3], const float backward[3]);

// Moves later entries of the same texture up behind an entry when their
// footprints, seen from the eye, overlap none of those they pass.
// lookahead <= 1 keeps the order.
void billboards_batch(std::span<const billboard> items, int* order, const float eye[3],
                      const float right[3], int lookahead);

// Sorts, batches and draws all billboards; returns how many were drawn.
int render_billboards(std::span<billboard> items, const float eye[3], const float rotation[9],
                      int lookahead);
