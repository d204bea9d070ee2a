// The pool of data names that the skin lists hand out. Main thread only;
// the copies live for the whole run and are freed at exit.
#include "foundation/files/name_pool.h"

#include "foundation/core/growable_array.h"
#include "foundation/core/utilities.h"

#include <cstdlib>
#include <cstring>

// Freed when the program ends, so that leak checks see no lost copies.
static struct interned_strings {
    growable_array<char*> pool;
    ~interned_strings()
    {
        for (char* s : pool)
            free(s);
    }
} interned;
static growable_array<char*>& string_pool = interned.pool;

const char* str_intern(const char* text)
{
    array_init(string_pool);
    for (char* s : string_pool)
        if (strcmp(s, text) == 0)
            return s;
    size_t n = strlen(text) + 1;
    auto* copy = static_cast<char*>(malloc(n));
    if (!copy)
        util_fatal_out_of_memory();
    memcpy(copy, text, n);
    array_append(string_pool, copy);
    return copy;
}
