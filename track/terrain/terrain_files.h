#pragma once
// The ground files of a track folder: terrain_load reads them into the
// terrain record and builds everything derived from them, terrain_free
// releases all of it, terrain_save writes the editable files back.
//
// Folder paths are data names such as "@pinegully"; a file is opened as
// folder path + "/" + file name.
#include "track/terrain/terrain.h"

struct data_file;

// 1 when the terrain is loaded. On failure the loader has printed its
// message and the record is freed (after a bad "terrain.hf" header nothing
// was allocated). Needs the GL context.
int terrain_load(terrain* t, const char* folder_path);

// Releases every texture, framebuffer and array of the record and leaves it
// in the unloaded state; safe on a record that a load left half built.
void terrain_free(terrain* t);

// Writes "terrain.png", "terrain.hf", "shading.ppm", "shadingx2.ppm",
// "tilemap" and, when the terrain has a decal array, "decals". Each file
// replaces the old one only once it is written whole; the heights pair is
// renamed only when both are. 1 when every file was written, else 0 after
// a message, with the files not yet replaced as they were. Sets the height
// range from the heights first.
int terrain_save(terrain* t, const char* folder_path);

// Opens folder path + "/" + name. When `required` and the open fails,
// prints "Can't open '<path>'" on the console.
data_file* terrain_open(const char* folder_path, const char* name, const char* mode, int required);
