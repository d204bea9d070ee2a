/*
 * Billboards.
 *
 * Every billboard owns two ints of billboard_sort_buffer: both go in with
 * it or neither does, so the buffer always holds exactly two per
 * billboard. A texture word may start with a tint "#rrggbb#"; the record
 * keeps the colour and the rest of the word, and the writer rebuilds the
 * word from them, so a billboard whose picture failed to load is written
 * back as it was read. A pure white billboard is written without a tint.
 */
#include "track/objects/billboard.h"

#include "foundation/files/scan.h"
#include "foundation/core/utilities.h"
#include "foundation/files/name_pool.h"
#include "foundation/image/texture.h"
#include "track/objects/object_arrays.h"
#include "track/objects/object_save.h"
#include "track/terrain/terrain.h"

#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstring>

growable_array<billboard> billboards;
growable_array<int> billboard_sort_buffer;
int first_file_billboard;

namespace {

constexpr size_t tint_length = 8;  // "#rrggbb#"

// The tint of a word "#rrggbb#name": 1 and the colour, or 0 for a plain name.
int parse_tint(const char* word, billboard& b)
{
    if (std::strlen(word) < tint_length || word[0] != '#' || word[7] != '#')
        return 0;
    for (size_t i = 1; i < 7; i++)
        if (!std::isxdigit((unsigned char)word[i]))
            return 0;
    unsigned rgb = 0;
    if (std::sscanf(word, "#%x#", &rgb) != 1)
        return 0;
    b.r = uint8_t(rgb >> 16);
    b.g = uint8_t(rgb >> 8);
    b.b = uint8_t(rgb);
    return 1;
}

int add_sort_ints()
{
    if (!array_append(billboard_sort_buffer, 0))
        return 0;
    if (array_append(billboard_sort_buffer, 0))
        return 1;
    billboard_sort_buffer.count--;
    return 0;
}

int write_billboards(data_file* f)
{
    int ok = 1;
    for (int i = first_file_billboard; i < billboards.count; i++) {
        const billboard& b = billboards[i];
        if (!b.name)
            continue;
        ok &= file_printf(f, "[%f %f %f] %f %f ", b.x, b.y_offset, b.z, b.height, b.aspect) >= 0;
        if (b.r == 255 && b.g == 255 && b.b == 255)
            ok &= file_printf(f, "%s\n", b.name) >= 0;
        else
            ok &= file_printf(f, "#%02x%02x%02x#%s\n", b.r, b.g, b.b, b.name) >= 0;
    }
    return ok;
}

}  // namespace

int track_add_billboard(float x, float y_offset, float z, float height, float aspect,
                        const char* name)
{
    assert(current_terrain);
    billboard b{};
    b.r = b.g = b.b = b.a = 255;
    if (name) {
        if (parse_tint(name, b))
            name += tint_length;
        b.name = str_intern(name);
        b.texture = tex_load(b.name);
    }
    b.x = x;
    b.z = z;
    b.y_offset = y_offset;
    b.y = terrain_height_at(*current_terrain, x, z) + y_offset;
    b.height = height;
    b.aspect = aspect;
    if (!add_sort_ints())
        return billboards.count - 1;
    if (!array_append(billboards, b)) {
        billboard_sort_buffer.count -= 2;
        return billboards.count - 1;
    }
    return billboards.count - 1;
}

void track_load_billboards(const char* path)
{
    file_handle f(file_open(path, "rb"));
    if (!f)
        return;
    float x, y_offset, z, height, aspect;
    char name[1024];
    while (file_scanf(f.get(), "[ %f %f %f ] %f %f %1023s ", &x, &y_offset, &z, &height, &aspect,
                      name) == 6)
        track_add_billboard(x, y_offset, z, height, aspect, name);
}

int track_save_billboards(const char* folder_path)
{
    return object_save(folder_path, "billboards", write_billboards);
}

void billboards_create()
{
    array_init(billboards);
    array_init(billboard_sort_buffer);
}

void billboards_free()
{
    object_array_release(billboards);
    object_array_release(billboard_sort_buffer);
}
