#pragma once
// Statues: placed models of the track (start gates, tuff blocks, fences,
// banners) with their textures and an optional collision shape, standing
// on the terrain and leaning with it. Start-gate statues come first, then
// those of the track's "statues" file, which the editor writes back.
#include "foundation/core/growable_array.h"

struct model;
struct shape;

struct statue {
    model* mesh;           // cached; null when it did not load (not drawn)
    shape* collision;      // private copy, null for none; freed by statues_free
    unsigned texture;      // diffuse, 0 = none
    unsigned normal_map;   // 0 = none
    unsigned specular_map; // 0 = none
    float x, y, z;         // y = terrain height at (x, z) + y_offset
    float y_offset;
    float angle;           // heading about the vertical, radians
    float rotation[9];     // the terrain frame at (x, z), row by row
    int last_contact_tick; // race clock of the last bike touch, 0 = none
    // The names as given, kept so that a save writes back what failed to
    // load; pooled. shape_file is null when no shape was asked for.
    const char* model_name;
    const char* texture_name;
    const char* shape_file;
};

extern growable_array<statue> statues;
// Statues below this index are the program's own and never written.
extern int first_file_statue;

// Adds a statue standing on the current terrain; the shape file null for
// none. A shape that does not load is reported once. Returns the new index
// (the last existing one when the array cannot grow).
int track_add_statue(float x, float y_offset, float z, float angle, const char* model_name,
                     const char* texture_name, const char* shape_file);

// Drops an edited statue on the terrain again: y and rotation from its x,
// z, y offset and angle.
void track_replace_statue(statue& s);

// Loads `name` with its `tail` replaced by `replacement`; 0 when the name
// does not end in the tail or that file is not there.
unsigned track_load_texture_variant(const char* name, const char* tail, const char* replacement);

// Reads a "statues" file (one "[x y_offset z] angle model texture shape"
// per line, shape "null" for none) and adds its statues. Nothing happens
// when it does not open.
void track_load_statues(const char* path);

// Writes the file's statues to folder_path + "/statues" (folder paths are
// data names such as "@pinegully") through the replace-on-save stream.
// 1 written; 0 with a console message, the old file kept.
int track_save_statues(const char* folder_path);

// Creates the empty statue array; frees the statues' shape copies and the
// array.
void statues_create();
void statues_free();

// What the scene renderer draws the statues with.
struct statue_view {
    const float* eye;     // the viewer, feet (3 floats)
    double model_detail;  // "Model Geometric Detail"
    float alpha;          // the lit material's alpha: below 1 while a faded rider is drawn
};

// Both drawing passes over all statues: the lit, textured pass with normal
// and specular maps when shader programs are on, then the additive
// environment pass with the sky's reflection map for reflective models.
void render_statues(const statue_view& view);
// One statue, lit (env_pass 0) or reflective (1), with the matrix set-up.
void render_statue(const statue& s, const statue_view& view, int env_pass);

// 1 when a statue at that distance (feet) is drawn with that
// "Model Geometric Detail" value: up to 10, farther than 20 * detail^2
// feet is culled.
int statue_within_detail(float distance, double model_detail);
