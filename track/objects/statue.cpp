/*
 * Statues: placing them, their texture maps, and the "statues" file.
 *
 * A statue keeps the model, texture and shape names it was given, so that
 * a save writes back a statue whose model, picture or shape failed to
 * load exactly as it was read; a statue given no shape writes "null".
 * Normal and specular maps are found by name beside the diffuse texture,
 * then beside the model: "<base>-repeat.png" looks for
 * "<base>_norm-repeat.seq" and its .png and .ppm forms, any other
 * "<base>.<ext>" for "<base>_norm.seq" and so on. A name without a "."
 * offers no candidates of its own.
 */
#include "track/objects/statue.h"

#include "foundation/core/console.h"
#include "foundation/files/scan.h"
#include "foundation/core/utilities.h"
#include "foundation/files/name_pool.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"
#include "track/objects/object_arrays.h"
#include "track/objects/object_save.h"
#include "track/objects/shape.h"
#include "track/terrain/terrain.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>

growable_array<statue> statues;
int first_file_statue;

namespace {

constexpr std::array<const char*, 3> repeat_tails = {"-repeat.png", "-repeat.ppm", "-repeat.seq"};
constexpr std::array<const char*, 3> map_extensions = {".seq", ".png", ".ppm"};

int ends_with(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The first of base + kind + ext (+ "-repeat" before ext) that loads.
unsigned try_family(std::string_view base, const char* kind, int repeat)
{
    for (const char* ext : map_extensions) {
        std::string name = std::string(base) + kind + (repeat ? "-repeat" : "") + ext;
        if (unsigned tid = tex_load(name.c_str()))
            return tid;
    }
    return 0;
}

// The name up to its last ".", or nothing when it has none.
std::string_view cut_extension(std::string_view name)
{
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot);
}

unsigned find_map(const char* texture_name, const char* model_name, const char* kind)
{
    std::string_view t = texture_name;
    unsigned tid = 0;
    int repeat = 0;
    for (const char* tail : repeat_tails)
        repeat |= ends_with(t, tail);
    if (repeat) {
        tid = try_family(t.substr(0, t.rfind('-')), kind, 1);
    } else if (std::string_view base = cut_extension(t); !base.empty()) {
        tid = try_family(base, kind, 0);
    }
    if (!tid) {
        if (std::string_view base = cut_extension(model_name); !base.empty())
            tid = try_family(base, kind, 0);
    }
    return tid;
}

void place(statue& s)
{
    assert(current_terrain);
    s.y = terrain_height_at(*current_terrain, s.x, s.z) + s.y_offset;
    terrain_frame_at(s.rotation, s.x, s.z, s.angle);
}

int write_statues(data_file* f)
{
    int ok = 1;
    for (int i = first_file_statue; i < statues.count; i++) {
        const statue& s = statues[i];
        if (!s.texture_name)
            continue;
        ok &= file_printf(f, "[%f %f %f] %f %s %s %s\n", s.x, s.y_offset, s.z, s.angle,
                          s.model_name ? s.model_name : "NULL", s.texture_name,
                          s.shape_file ? s.shape_file : "null") >= 0;
    }
    return ok;
}

}  // namespace

int track_add_statue(float x, float y_offset, float z, float angle, const char* model_name,
                     const char* texture_name, const char* shape_file)
{
    statue s{};
    s.model_name = str_intern(model_name);
    s.texture_name = str_intern(texture_name);
    s.shape_file = shape_file ? str_intern(shape_file) : nullptr;
    s.texture = tex_load(s.texture_name);
    int shaders = gl_caps.has_fragment_shader;
    if (!(shaders && gl_caps.texture_units < 2))
        s.normal_map = find_map(s.texture_name, s.model_name, "_norm");
    if (!(shaders && gl_caps.texture_units < 3))
        s.specular_map = find_map(s.texture_name, s.model_name, "_spec");
    s.mesh = model_load(s.model_name);
    if (s.shape_file) {
        s.collision = shape_copy(s.shape_file);
        if (!s.collision)
            console_printf("Warning: missing shape file %.900s", s.shape_file);
    }
    s.x = x;
    s.z = z;
    s.y_offset = y_offset;
    s.angle = angle;
    place(s);
    if (!array_append(statues, s))
        shape_free(s.collision);
    return statues.count - 1;
}

void track_replace_statue(statue& s)
{
    place(s);
}

unsigned track_load_texture_variant(const char* name, const char* tail, const char* replacement)
{
    std::string_view n = name;
    if (!ends_with(n, tail))
        return 0;
    std::string variant = std::string(n.substr(0, n.size() - std::strlen(tail))) + replacement;
    return tex_load(variant.c_str());
}

void track_load_statues(const char* path)
{
    file_handle f(file_open(path, "rb"));
    if (!f)
        return;
    float x, y_offset, z, angle;
    char model_name[1024], texture_name[1024], shape_file[1024];
    while (file_scanf(f.get(), "[ %f %f %f ] %f %1023s %1023s %1023s ", &x, &y_offset, &z, &angle,
                      model_name, texture_name, shape_file) == 7)
        track_add_statue(x, y_offset, z, angle, model_name, texture_name,
                         std::strcmp(shape_file, "null") == 0 ? nullptr : shape_file);
}

int track_save_statues(const char* folder_path)
{
    return object_save(folder_path, "statues", write_statues);
}

void statues_create()
{
    array_init(statues);
}

void statues_free()
{
    for (statue& s : statues)
        shape_free(s.collision);
    object_array_release(statues);
}
