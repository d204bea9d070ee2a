#pragma once
// Ground materials: the per-tile-type tables of the terrain (texture,
// friction and rolling-resistance curves, thrown dirt, transition code),
// read from a track's "tileinfo" or, on older tracks, its "texturelist".
#include "foundation/files/stream.h"
#include "track/terrain/terrain.h"

#include <span>

// Both readers first give all 256 tile types the values of an empty tile
// (no texture, friction 1.0, rolling resistance (5, 15), no thrown dirt)
// and set tile_count to 0, so nothing of a previous track survives.
// Problems are console warnings; the result is always 1.
int tileinfo_read(terrain* t, data_file* f);
int texturelist_read(terrain* t, data_file* f);

// The transition code of a tile name against the names of all tile types
// (null entries name no type): base type << 16 | other type << 8 | corner
// bits, or -1 when the name is not of a transition form.
int tile_name_code(const char* name, std::span<const char* const> names);

// The tile name of a texture name: from its last "/" on, "/" included; a
// name without "/" whole, without a leading "@".
const char* tile_name_of(const char* texture_name);

// The curves as the wheel contacts read them, at sliding speed (friction)
// or rolling speed (the rolling-resistance pair). type < 256.
float terrain_friction_at(const terrain& t, int type, float speed);
void terrain_roll_resist_at(const terrain& t, int type, float speed, std::span<float, 2> out);
