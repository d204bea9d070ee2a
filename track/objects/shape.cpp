/*
 * Collision shapes.
 *
 * A ".shp" file is text: a sphere count N, then N spheres, each a centre
 * x, y, z followed by radius, friction, spring and damper; white space and
 * line breaks are free. Masters are cached by exact file name for the whole
 * run; statues and bike parts each get a copy in one block,
 * because the collision code writes world centres into it. A count outside
 * 0..shape_max_spheres or a number that is not finite makes the file no
 * shape at all.
 */
#include "track/objects/shape.h"

#include "foundation/core/growable_array.h"
#include "foundation/files/scan.h"
#include "foundation/core/utilities.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Masters live until the program ends, and are freed then.
struct cached_shapes {
    growable_array<const shape*> masters;
    ~cached_shapes()
    {
        for (const shape* s : masters)
            free(const_cast<shape*>(s));
    }
} cached;
growable_array<const shape*>& shape_cache = cached.masters;

const shape* cache_find(const char* name)
{
    for (const shape* s : shape_cache)
        if (std::strcmp(s->name, name) == 0)
            return s;
    return nullptr;
}

size_t block_size(int sphere_count, const char* name)
{
    return sizeof(shape) + size_t(sphere_count) * sizeof(shape_sphere) + std::strlen(name) + 1;
}

// Points the record's sphere array and name at its own block.
void shape_link(shape* s, size_t name_length)
{
    auto* base = reinterpret_cast<char*>(s);
    s->spheres = reinterpret_cast<shape_sphere*>(base + sizeof(shape));
    char* name = base + sizeof(shape) + size_t(s->sphere_count) * sizeof(shape_sphere);
    name[name_length] = 0;
    s->name = name;
}

shape* shape_allocate(int sphere_count, const char* name)
{
    size_t size = block_size(sphere_count, name);
    if (size > size_t(INT32_MAX))
        util_fatal_out_of_memory();
    auto* s = static_cast<shape*>(mem_alloc_or_die(int(size)));
    s->sphere_count = sphere_count;
    s->master = nullptr;
    s->bound_radius = 0;
    size_t length = std::strlen(name);
    shape_link(s, length);
    std::memcpy(const_cast<char*>(s->name), name, length);
    return s;
}

int read_sphere(data_file* f, shape_sphere& out)
{
    float v[7];
    if (file_scanf(f, "%f", &v[0]) != 1 || file_scanf(f, "%f", &v[1]) != 1 ||
        file_scanf(f, "%f", &v[2]) != 1 ||
        file_scanf(f, "%f %f %f %f", &v[3], &v[4], &v[5], &v[6]) != 4)
        return 0;
    for (float x : v)
        if (!std::isfinite(x))
            return 0;
    out = {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    return 1;
}

const shape* shape_read(const char* name)
{
    file_handle f(file_open(name, "rb"));
    if (!f)
        return nullptr;
    int count = 0;
    if (file_scanf(f.get(), "%d", &count) != 1 || count < 0 || count > shape_max_spheres)
        return nullptr;
    std::vector<shape_sphere> spheres(static_cast<size_t>(count));
    for (shape_sphere& s : spheres)
        if (!read_sphere(f.get(), s))
            return nullptr;

    shape* s = shape_allocate(count, name);
    float bound = 0;
    for (int i = 0; i < count; i++) {
        const shape_sphere& p = spheres[size_t(i)];
        s->spheres[i] = p;
        bound = std::fmax(bound, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) + p.radius);
    }
    s->bound_radius = bound;
    return s;
}

}  // namespace

const shape* shape_file_load(const char* name)
{
    if (const shape* s = cache_find(name))
        return s;
    const shape* s = shape_read(name);
    if (s)
        array_append(shape_cache, s);  // uncached when the cache cannot grow
    return s;
}

shape* shape_copy(const char* name)
{
    const shape* m = shape_file_load(name);
    if (!m)
        return nullptr;
    size_t size = block_size(m->sphere_count, m->name);
    auto* s = static_cast<shape*>(mem_alloc_or_die(int(size)));
    std::memcpy(static_cast<void*>(s), m, size);
    shape_link(s, std::strlen(m->name));
    s->master = m;
    return s;
}

void shape_free(shape* s)
{
    free(s);
}

const char* shape_name(const shape* s)
{
    return s->name;
}

float shape_bound_radius(const shape* s)
{
    return s->bound_radius;
}
