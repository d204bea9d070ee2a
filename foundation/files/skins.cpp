/*
 * Collects the ".png" names of the file index whose leaf starts with a prefix into two parallel
 * lists, paths and shown names, each opened by a default entry. The strings are interned, so the
 * pointers in the lists stay valid for the whole run.
 */
#include "foundation/files/skins.h"

#include "foundation/files/index.h"
#include "foundation/files/name_pool.h"

#include <cstring>
#include <string>
#include <string_view>

void skin_list_variants(growable_array<const char*>& paths, growable_array<const char*>& names,
                        const char* prefix)
{
    array_init(paths);
    array_init(names);
    array_clear(paths);
    array_clear(names);
    array_append(paths, static_cast<const char*>(nullptr));
    array_append(names, static_cast<const char*>("default"));

    std::string_view want(prefix);
    for (const char* const* p = file_list_all(); *p; p++) {
        std::string_view name(*p);
        if (!name.ends_with(".png") || name.ends_with("_norm.png") || name.ends_with("_spec.png"))
            continue;
        size_t slash = name.rfind('/');
        std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
        // The 4 is the length of ".png". Prefix "car" takes "a/car_red.png" and shows "_red"; the
        // size test keeps the length below from wrapping.
        if (leaf.substr(0, want.size()) != want || leaf.size() < want.size() + 4)
            continue;
        const char* path = str_intern(("@" + std::string(name)).c_str());
        std::string shown(leaf.substr(want.size(), leaf.size() - want.size() - 4));
        if (array_append(paths, path))
            if (!array_append(names, str_intern(shown.c_str())))
                paths.count--;  // the lists stay paired
    }
}
