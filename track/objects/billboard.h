#pragma once
// Billboards: camera-facing, optionally tinted quads standing on the
// terrain (trees, spectators, signs, flag marshals, thrown dirt). One
// array holds them all: first the particle pool, then the flaggers', then
// those of the track's "billboards" file, which the editor writes back.
#include "foundation/core/growable_array.h"

#include <cstdint>

struct billboard {
    float x, y, z;       // standing point; y = terrain height + y_offset
    float height;        // feet
    float y_offset;
    float aspect;        // width / height
    int sort_key;        // the renderer's
    unsigned texture;    // 0 = none (not drawn)
    const char* name;    // texture name as given, without a tint; pooled, null for none
    uint8_t r, g, b, a;  // 255 unless tinted; alpha 0 is not drawn
};

extern growable_array<billboard> billboards;
// Two ints per billboard, always: the renderer's sorting scratch.
extern growable_array<int> billboard_sort_buffer;
// Billboards below this index are the program's own and never written.
extern int first_file_billboard;

// Adds a billboard standing on the current terrain. The name may start
// with a tint "#rrggbb#"; null for no texture. Returns the new index (the
// last existing one, nothing added, when the arrays cannot grow).
int track_add_billboard(float x, float y_offset, float z, float height, float aspect,
                        const char* name);

// Reads a "billboards" file (one "[x y_offset z] height aspect texture"
// per line) and adds its billboards. Nothing happens when it does not open.
void track_load_billboards(const char* path);

// Writes the file's billboards to folder_path + "/billboards" (folder
// paths are data names such as "@pinegully") through the replace-on-save
// stream. 1 written; 0 with a console message, the old file kept.
int track_save_billboards(const char* folder_path);

// Creates the empty arrays; frees them.
void billboards_create();
void billboards_free();
