/*
 * Writing the editable ground files back (the track editor's save).
 *
 * Every file is written through replace-on-save, so a failed write leaves
 * the old file whole. The heights are a pair: "terrain.hf" holds the range
 * that the samples of "terrain.png" are read against, so both are written
 * whole before either takes its old file's place, the picture first; the
 * header carries no inline heights, which the picture replaces.
 */
#include "track/terrain/terrain_files.h"

#include "foundation/core/console.h"
#include "foundation/files/stream.h"
#include "foundation/image/image.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>
#include <string>

namespace {

file_handle open_replace(const char* folder_path, const char* name)
{
    std::string path = std::string(folder_path) + "/" + name;
    file_handle f{file_open_replace(path.c_str())};
    if (!f)
        console_printf("Can't open '%s'", name);
    return f;
}

int write_failed(const char* name)
{
    console_printf("Can't write '%s'", name);
    return 0;
}

int commit(file_handle& f, const char* name)
{
    return file_replace_commit(f.release()) ? 1 : write_failed(name);
}

int write_all(data_file* f, std::span<const uint8_t> bytes)
{
    return file_write(f, bytes.data(), int(bytes.size())) == int(bytes.size());
}

// One whole file from `write`, which returns 1 when every write succeeded.
template <class F>
int save_file(const char* folder_path, const char* name, F write)
{
    file_handle f = open_replace(folder_path, name);
    if (!f)
        return 0;
    if (!write(f.get()))
        return write_failed(name);
    return commit(f, name);
}

void update_height_range(terrain* t)
{
    auto [lo, hi] = std::minmax_element(t->heights.begin(), t->heights.end());
    t->min_height = *lo;
    t->max_height = *hi;
}

// Samples of the height range; a flat field is all 0.
std::vector<uint16_t> height_samples(const terrain* t)
{
    std::vector<uint16_t> v(t->heights.size(), 0);
    if (t->max_height == t->min_height)
        return v;
    float scale = 1.0f / (t->max_height - t->min_height);
    for (size_t k = 0; k < v.size(); k++)
        v[k] = uint16_t(int64_t((t->heights[k] - t->min_height) * scale * 65535.0f + 0.5f) & 0xffff);
    return v;
}

int save_heights(terrain* t, const char* folder_path)
{
    std::vector<uint16_t> samples = height_samples(t);
    file_handle png = open_replace(folder_path, "terrain.png");
    if (!png)
        return 0;
    if (!image_png_write_grey16(png.get(), samples.data(), t->grid_size, t->grid_size))
        return write_failed("terrain.png");
    file_handle hf = open_replace(folder_path, "terrain.hf");
    if (!hf)
        return 0;
    if (file_printf(hf.get(), "%d %f %f %f\n", t->max_level, double(t->spacing),
                    double(t->min_height), double(t->max_height)) < 0)
        return write_failed("terrain.hf");
    return commit(png, "terrain.png") && commit(hf, "terrain.hf");
}

// Binary PPM of the N x N shading.
int write_ppm(data_file* f, int n, std::span<const uint8_t> rgb)
{
    return file_printf(f, "P6\n%d %d\n255\n", n, n) >= 0 && write_all(f, rgb);
}

int save_shading(const terrain* t, const char* folder_path)
{
    std::vector<uint8_t> full(t->shading.size());
    std::transform(t->shading.begin(), t->shading.end(), full.begin(),
                   [](uint8_t b) { return uint8_t(std::min(2 * int(b), 255)); });
    return save_file(folder_path, "shading.ppm",
                     [&](data_file* f) { return write_ppm(f, t->grid_size, full); }) &&
           save_file(folder_path, "shadingx2.ppm",
                     [&](data_file* f) { return write_ppm(f, t->grid_size, t->shading); });
}

// Every decal goes back with the name it was loaded with, whether or not
// its picture loaded.
int write_decals(data_file* f, const terrain* t)
{
    assert(t->decal_names.size() == t->decals.size());
    for (size_t k = 0; k < t->decals.size(); k++) {
        const decal& d = t->decals[k];
        if (file_printf(f, "[%f %f] %f %f %f %s\n", double(d.x), double(d.z), double(d.angle),
                        double(d.size), double(d.aspect), t->decal_names[k].c_str()) < 0)
            return 0;
    }
    return 1;
}

}  // namespace

int terrain_save(terrain* t, const char* folder_path)
{
    assert(!t->heights.empty());
    update_height_range(t);
    if (!save_heights(t, folder_path) || !save_shading(t, folder_path))
        return 0;
    if (!save_file(folder_path, "tilemap", [&](data_file* f) { return write_all(f, t->tilemap); }))
        return 0;
    if (!t->has_decals)
        return 1;
    return save_file(folder_path, "decals", [&](data_file* f) { return write_decals(f, t); });
}
