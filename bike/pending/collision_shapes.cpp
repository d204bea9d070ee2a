/*
 * Answers each shape request with null, so freeing does nothing.
 */
#include "bike/pending/collision_shapes.h"

shape* shape_copy(const char*) { return nullptr; }
void shape_free(shape*) {}
