#pragma once
// Collision shapes: not built yet; no shape file ever loads.
struct shape;

// A private copy of the named shape, or null; free it with shape_free.
shape* shape_copy(const char* name);
void shape_free(shape* s);
