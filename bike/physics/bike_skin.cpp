/*
 * Skin rules. A skin texture "folder/rider_body-red-2010.png" names the
 * variant "red"; the bike loads "@rider_body-red.qb" for it, or
 * "rider_body-red.qb" from the skin's folder. Skin paths arrive from demo
 * headers and the network as well as from the menus, so a path is used only
 * when it is an "@" data name that passes the one safe-name check; anything
 * else is the default skin.
 */
#include "bike/physics/bike_skin.h"

#include "foundation/core/console.h"
#include "foundation/files/data_name.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"

#include <cstring>
#include <string>

namespace {

const char* last_component(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

mem_string to_mem_string(const std::string& s)
{
    char* p = static_cast<char*>(mem_alloc_or_die(int(s.size()) + 1));
    memcpy(p, s.c_str(), s.size() + 1);
    return mem_string(p);
}

// The path with everything from its last '.' replaced by the suffix.
std::string with_suffix(const char* path, const char* suffix)
{
    const char* dot = strrchr(path, '.');
    std::string s = dot ? std::string(path, size_t(dot - path)) : std::string(path);
    return s + suffix;
}

unsigned load_map(const char* texture_path, const char* alternative, const char* kind)
{
    static const char* const extensions[] = {".seq", ".png", ".ppm"};
    for (const char* base : {texture_path, alternative}) {
        if (!base)
            continue;
        for (const char* e : extensions)
            if (unsigned t = tex_load(with_suffix(base, (std::string(kind) + e).c_str()).c_str()))
                return t;
    }
    return 0;
}

}  // namespace

const char* skin_path_checked(const char* path)
{
    if (!path || path[0] != '@' || !data_name_is_safe(path + 1))
        return nullptr;
    return path;
}

mem_string skin_model_variant_path(const char* base, const char* skin, const char* extension)
{
    const char* dot = strrchr(base, '.');
    const char* base_slash = strrchr(base, '/');
    if (!dot || (base_slash && dot < base_slash))
        return nullptr;
    const char* name = last_component(skin);
    const char* first = strchr(name, '-');
    const char* second = first ? strchr(first + 1, '-') : nullptr;
    if (!second)
        return nullptr;
    return to_mem_string(std::string(base, size_t(dot - base)) +
                         std::string(first, size_t(second - first)) + extension);
}

model* skin_load_model(const char* default_path, const char* skin, int warn)
{
    mem_string variant = skin ? skin_model_variant_path(default_path, skin, ".qb") : nullptr;
    if (!variant) {
        model* m = model_load(default_path);
        if (!m && warn)
            console_printf("Warning: Can't load %.900s", default_path);
        return m;
    }
    if (model* m = model_load(variant.get()))
        return m;
    const char* skin_slash = strrchr(skin, '/');
    if (!skin_slash) {
        if (warn)
            console_printf("Warning: Can't load %.900s", variant.get());
        return nullptr;
    }
    const char* file = strrchr(variant.get(), '/');
    file = file ? file + 1 : variant.get() + (variant.get()[0] == '@');
    std::string local = std::string(skin, size_t(skin_slash - skin) + 1) + file;
    if (model* m = model_load(local.c_str()))
        return m;
    if (warn)
        console_printf("Warning: Can't load %.450s or %.450s", variant.get(), local.c_str());
    return nullptr;
}

unsigned skin_load_normal_map(const char* texture_path, const char* alternative_base)
{
    if (gl_caps.has_fragment_shader && gl_caps.texture_units < 2)
        return 0;
    return load_map(texture_path, alternative_base, "_norm");
}

unsigned skin_load_specular_map(const char* texture_path, const char* alternative_base)
{
    if (gl_caps.has_fragment_shader && gl_caps.texture_units < 3)
        return 0;
    return load_map(texture_path, alternative_base, "_spec");
}
