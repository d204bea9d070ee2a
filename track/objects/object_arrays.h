#pragma once
// Releasing a track-object array: storage freed, count and capacity 0.
#include "foundation/core/growable_array.h"

template <class T>
void object_array_release(growable_array<T>& a)
{
    free(a.data);
    a.data = nullptr;
    a.capacity = a.count = 0;
}
