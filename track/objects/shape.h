#pragma once
// Collision shapes: sets of spheres read from ".shp" files, cached by file
// name for the whole run and handed out as private copies. The collision
// code overwrites a copy's sphere centres with world positions every step
// and reads the body-relative centres from the copy's master.

// One sphere (7 floats): centre in the body's own coordinates (feet),
// radius, and the contact's friction, spring and damper.
struct shape_sphere {
    float x, y, z;
    float radius;
    float friction;  // mu
    float spring;    // kp
    float damper;    // kd
};
static_assert(sizeof(shape_sphere) == 7 * sizeof(float));

// One memory block: the record, then its spheres, then its name.
struct shape {
    const char* name;        // the file name exactly as requested
    int sphere_count;
    shape_sphere* spheres;
    const shape* master;     // null in a cached master; the master in a copy
    float bound_radius;      // greatest |centre| + radius, 0 without spheres
};

// Largest sphere count a ".shp" file may announce.
constexpr int shape_max_spheres = 10000;

// The cached master of that file, or null when the file is missing or not
// a valid shape (nothing is cached then, so a later request tries again).
// Nothing is reported: callers say what the shape was for.
const shape* shape_file_load(const char* name);

// A private copy of the file's master, or null when it cannot be loaded.
// Free it with shape_free.
shape* shape_copy(const char* name);
void shape_free(shape* s);

const char* shape_name(const shape* s);
float shape_bound_radius(const shape* s);
