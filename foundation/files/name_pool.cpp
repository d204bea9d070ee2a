// The pool of data names that the skin lists hand out. Main thread only;
// the copies live for the whole run and go with the pool at exit.
#include "foundation/files/name_pool.h"

#include "foundation/core/growable_array.h"
#include "foundation/core/utilities.h"

#include <cstdlib>
#include <cstring>

static struct pool_record {
    growable_array<char*> strings;
    ~pool_record()
    {
        for (char* s : strings)
            free(s);
    }
} string_pool;

const char* str_intern(const char* text)
{
    array_init(string_pool.strings);
    for (char* s : string_pool.strings)
        if (strcmp(s, text) == 0)
            return s;
    size_t n = strlen(text) + 1;
    auto* copy = static_cast<char*>(malloc(n));
    if (!copy)
        util_fatal_out_of_memory();
    memcpy(copy, text, n);
    array_append(string_pool.strings, copy);
    return copy;
}
