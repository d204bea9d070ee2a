/*
 * Loading and freeing the terrain record.
 *
 * terrain_load reads the ground files of one track folder in a fixed order
 * (heights, shading, materials, tile map, shadows, decals) and builds what
 * is derived from them on the way: node errors, shading block textures,
 * the ground texture placeholders and the decal grid. Any failure after the
 * header frees the record again, so a caller sees either a whole terrain or
 * the unloaded state, never garbage from a damaged file. The one exception
 * is the look of a new track: without "terrain.png" the ground is flat at
 * the minimum height.
 */
#include "track/terrain/terrain_files.h"

#include "foundation/core/console.h"
#include "foundation/files/rmd160.h"
#include "foundation/files/scan.h"
#include "foundation/files/stream.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/image/image.h"
#include "foundation/image/texture.h"
#include "foundation/core/debug.h"
#include "track/terrain/detail.h"
#include "platform/log/log.h"
#include "track/terrain/decal_grid.h"
#include "track/terrain/ground_textures.h"
#include "track/terrain/lod.h"
#include "track/terrain/materials.h"
#include "track/terrain/shading.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

// Levels the loader accepts: below 6 there is not one low-detail ground
// texture; from 13 on the arrays run to gigabytes (and from 15 the node
// count overflows 32 bits).
constexpr int terrain_min_level = 6;
constexpr int terrain_max_level = 12;
constexpr int terrain_low_checker = 16;  // checker cells of the low-detail placeholders

// Compositing into the back buffer needs the texture to fit in it.
constexpr int terrain_back_buffer_limit = 256;

data_file* terrain_open(const char* folder_path, const char* name, const char* mode, int required)
{
    std::string path = std::string(folder_path) + "/" + name;
    data_file* f = file_open(path.c_str(), mode);
    if (!f && required)
        console_printf("Can't open '%.950s'", path.c_str());
    return f;
}

namespace {

struct hf_header {
    int level = 0;
    float spacing = 0, min_height = 0, max_height = 0;
};

int header_valid(const hf_header& h)
{
    if (h.level < terrain_min_level || h.level > terrain_max_level)
        return 0;
    if (!std::isfinite(h.spacing) || !(h.spacing > 0))
        return 0;
    if (!std::isfinite(2.0f * h.spacing * float(1 << h.level)))
        return 0;
    return std::isfinite(h.min_height) && std::isfinite(h.max_height) &&
           h.min_height <= h.max_height;
}

void log_texture_memory(const char* when)
{
    if (debug_level >= 1)
        log_printf("%lu bytes texture memory used %s\n", (unsigned long)texture_memory, when);
}

// Stores one height and feeds its sample to the digest (when there is
// one), low byte first.
void store_sample(terrain* t, size_t at, unsigned v, float range, rmd160_state* digest)
{
    t->heights[at] = t->min_height + float(v) * range / 65535.0f;
    if (digest) {
        uint8_t bytes[2] = {uint8_t(v & 255), uint8_t(v >> 8)};
        rmd160_update(digest, bytes, 2);
    }
}

// N x N samples, low byte first, straight after the ":".
int heights_from_tail(terrain* t, data_file* f, float range, rmd160_state* digest)
{
    size_t n = size_t(t->grid_size) * size_t(t->grid_size);
    std::vector<uint8_t> raw(2 * n);
    size_t got = 0;
    while (got < raw.size()) {
        int part = file_read(f, raw.data() + got, int(std::min<size_t>(raw.size() - got, INT_MAX)));
        if (part <= 0)
            return 0;
        got += size_t(part);
    }
    for (size_t k = 0; k < n; k++)
        store_sample(t, k, unsigned(raw[2 * k]) | unsigned(raw[2 * k + 1]) << 8, range, digest);
    return 1;
}

// "terrain.png": a smaller picture repeats its last column and row, a
// larger one is cut. Absent, the field is flat at the minimum.
int heights_from_png(terrain* t, const char* folder_path, float range, rmd160_state* digest)
{
    data_file* f = terrain_open(folder_path, "terrain.png", "rb", 0);
    if (!f) {
        std::fill(t->heights.begin(), t->heights.end(), t->min_height);
        return 1;
    }
    file_handle closer(f);
    grey16_image image;
    image_input in = image_input_file(f);
    if (!image_png_read_grey16(in, &image))
        return 0;
    int n = t->grid_size;
    for (int j = 0; j < n; j++) {
        size_t row = size_t(std::min(j, image.height - 1)) * size_t(image.width);
        for (int i = 0; i < n; i++) {
            unsigned v = image.samples[row + size_t(std::min(i, image.width - 1))];
            store_sample(t, size_t(j) * size_t(n) + size_t(i), v, range, digest);
        }
    }
    return 1;
}

int load_heights(terrain* t, data_file* hf, int tail, const char* folder_path)
{
    size_t n = size_t(t->grid_size) * size_t(t->grid_size);
    t->heights.assign(n, 0.0f);
    float range = t->max_height - t->min_height;
    // The samples' digest is only ever logged, at debug level 2.
    rmd160_state digest;
    rmd160_init(&digest);
    rmd160_state* logged = debug_level >= 2 ? &digest : nullptr;
    int ok = tail ? heights_from_tail(t, hf, range, logged)
                  : heights_from_png(t, folder_path, range, logged);
    if (!ok)
        return 0;
    if (logged) {
        rmd160_final(&digest);
        char hex[2 * rmd160_digest_size + 1];
        for (int k = 0; k < rmd160_digest_size; k++)
            snprintf(hex + 2 * k, 3, "%02x", digest.digest[size_t(k)]);
        log_printf("%s\n", hex);
    }
    return 1;
}

// "shadingx2.ppm" holds the half-intensity values as kept; "shading.ppm"
// full intensity, halved here.
int load_shading(terrain* t, const char* folder_path)
{
    int halve = 0;
    data_file* f = terrain_open(folder_path, "shadingx2.ppm", "rb", 0);
    if (!f) {
        f = terrain_open(folder_path, "shading.ppm", "rb", 1);
        if (!f)
            return 0;
        halve = 1;
    }
    file_handle closer(f);
    mip_image image;
    if (!image_read_rgb(f, &image)) {
        console_print("Error reading shading");
        return 0;
    }
    if (image.width != t->grid_size || image.height != t->grid_size) {
        console_printf("Bad shading dimensions (%dx%d)", image.width, image.height);
        return 0;
    }
    size_t bytes = size_t(t->grid_size) * size_t(t->grid_size) * 3;
    t->shading.assign(image.pixels.begin(), image.pixels.begin() + std::ptrdiff_t(bytes));
    if (halve)
        for (uint8_t& b : t->shading)
            b = uint8_t(b >> 1);
    return 1;
}

int load_materials(terrain* t, const char* folder_path)
{
    if (file_handle f{terrain_open(folder_path, "tileinfo", "rb", 0)}) {
        if (!tileinfo_read(t, f.get())) {
            console_print("Error reading tileinfo");
            return 0;
        }
        return 1;
    }
    file_handle f{terrain_open(folder_path, "texturelist", "rb", 1)};
    if (!f)
        return 0;
    texturelist_read(t, f.get());
    return 1;
}

// A short file leaves the rest of the tiles 0.
int load_tilemap(terrain* t, const char* folder_path)
{
    file_handle f{terrain_open(folder_path, "tilemap", "rb", 1)};
    if (!f)
        return 0;
    int side = 1 << t->max_level;
    t->tilemap.assign(size_t(side) * size_t(side), 0);
    size_t got = 0;
    while (got < t->tilemap.size()) {
        int part = file_read(f.get(), t->tilemap.data() + got, int(t->tilemap.size() - got));
        if (part <= 0)
            break;
        got += size_t(part);
    }
    // With no tile types every tile becomes 255.
    for (uint8_t& b : t->tilemap)
        if (int(b) > t->tile_count - 1)
            b = uint8_t(t->tile_count - 1);
    return 1;
}

void load_shading_blocks(terrain* t)
{
    int b = terrain_block_count(t->max_level);
    if (debug_level >= 1)
        log_printf("%dx%d low detail textures needed for %dx%d field\n", b, b, t->grid_size,
                   t->grid_size);
    terrain_shading_create(t);
    log_texture_memory("after low detail ground textures");
}

// The file stores 255 for fully lit; the record keeps the shadow amount.
int load_shadows(terrain* t, const char* folder_path)
{
    size_t n = size_t(t->grid_size) * size_t(t->grid_size);
    file_handle f{terrain_open(folder_path, "shadows.pgm", "rb", 0)};
    if (!f) {
        t->shadows.assign(n, 0);
        return 1;
    }
    grey_image image;
    if (!pgm_read(f.get(), &image)) {
        console_print("Error reading shadows");
        return 0;
    }
    if (image.width != t->grid_size || image.height != t->grid_size) {
        console_printf("Bad shadow dimensions (%dx%d)", image.width, image.height);
        return 0;
    }
    t->shadows.resize(n);
    for (size_t k = 0; k < n; k++)
        t->shadows[k] = uint8_t(255 - image.pixels[k]);
    return 1;
}

int largest_power_of_two_within(int v)
{
    int p = 1;
    while (p <= v / 2)
        p <<= 1;
    return p;
}

// Framebuffer objects when the driver has them; otherwise the back buffer,
// which the texture must fit in: at most 256 texels and no more than the
// viewport the loading screen has just set.
void choose_compositing_target(terrain* t)
{
    if (gl_caps.has_framebuffer_object) {
        gl_caps.glGenFramebuffersEXT(1, &t->framebuffer);
        t->detail_size = ground_texture_size;
        console_print("Using frame buffer objects");
        return;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int fits = largest_power_of_two_within(std::min(viewport[2], viewport[3]));
    t->detail_size = std::min({ground_texture_size, terrain_back_buffer_limit, fits});
}

// Checkers until the ground textures are composited: finer detail levels
// darker and with smaller cells; the low-detail ones black and all flagged.
void make_placeholders(terrain* t)
{
    for (int l = 0; l < terrain_detail_levels; l++)
        terrain_checker_textures(*t, 64 >> l, (1530 - 255 * l) / 6, t->detail_textures[size_t(l)]);
    int side = 1 << (t->max_level - terrain_low_level);
    size_t count = size_t(side) * size_t(side);
    t->low_textures.resize(count);
    terrain_checker_textures(*t, terrain_low_checker, 0, t->low_textures);
    t->low_texture_dirty.assign((count + 7) / 8, 255);
}

// Optional. A decal whose picture does not load stays, with texture 0 and
// its name, so that a save writes it back; the grid leaves it out.
void load_decals(terrain* t, const char* folder_path)
{
    file_handle f{terrain_open(folder_path, "decals", "rb", 0)};
    if (!f)
        return;
    t->has_decals = 1;
    float x, z, angle, size, aspect;
    char name[1024];
    while (file_scanf(f.get(), "[ %f %f ] %f %f %f %1023s ", &x, &z, &angle, &size, &aspect,
                      name) == 6) {
        unsigned tid = tex_load(name);
        t->decals.push_back({tid, x, z, angle, size, aspect, std::sin(angle), std::cos(angle)});
        t->decal_names.emplace_back(name);
    }
    for (std::vector<int>& bucket : t->decal_buckets)
        bucket.clear();
    for (size_t k = 0; k < t->decals.size(); k++)
        if (t->decals[k].texture)
            decal_grid_insert(t, int(k));
}

int load_after_header(terrain* t, file_handle& hf, const char* folder_path)
{
    int tail = file_getc(hf.get()) == ':';
    int n = t->max_level;
    t->refined.assign((size_t(terrain_node_count(n)) + 7) / 8, 0);
    if (!load_heights(t, hf.get(), tail, folder_path)) {
        console_print("Error reading heights");
        return 0;
    }
    t->node_error.assign(size_t(terrain_node_count(n)), 0.0f);
    t->node_error_next.assign(size_t(terrain_node_count(n)), 0.0f);
    terrain_errors_update(t, terrain_unlimited_budget);
    hf.reset();

    if (!load_shading(t, folder_path))
        return 0;
    log_texture_memory("before ground tiles loaded");
    if (!load_materials(t, folder_path))
        return 0;
    log_texture_memory("after ground tiles loaded");
    if (!load_tilemap(t, folder_path))
        return 0;
    load_shading_blocks(t);
    if (!load_shadows(t, folder_path))
        return 0;
    choose_compositing_target(t);
    make_placeholders(t);
    load_decals(t, folder_path);
    return 1;
}

}  // namespace

int terrain_load(terrain* t, const char* folder_path)
{
    terrain_free(t);
    file_handle hf{terrain_open(folder_path, "terrain.hf", "rb", 1)};
    if (!hf)
        return 0;
    hf_header h;
    if (file_scanf(hf.get(), "%d %f %f %f ", &h.level, &h.spacing, &h.min_height,
                   &h.max_height) < 4 ||
        !header_valid(h)) {
        console_print("Bad height field parameters");
        console_print("Error reading heights");
        return 0;
    }
    int n = h.level;
    t->spacing = h.spacing;
    t->max_level = n;
    t->grid_size = terrain_grid_size(n);
    t->tile_size = 2 * h.spacing;
    t->field_size = 2 * h.spacing * float(1 << n);
    t->error_tolerance = terrain_detail;
    t->max_height = h.max_height;
    t->min_height = h.min_height;
    t->change_count = 1;
    t->lod_state = 0;
    t->lod_level = n;
    if (!load_after_header(t, hf, folder_path)) {
        terrain_free(t);
        return 0;
    }
    return 1;
}

void terrain_free(terrain* t)
{
    if (t->framebuffer)
        gl_caps.glDeleteFramebuffersEXT(1, &t->framebuffer);
    std::vector<unsigned> ids;
    for (const auto& level : t->detail_textures)
        ids.insert(ids.end(), level.begin(), level.end());
    ids.insert(ids.end(), t->low_textures.begin(), t->low_textures.end());
    ids.insert(ids.end(), t->shading_textures.begin(), t->shading_textures.end());
    std::erase(ids, 0u);
    if (!ids.empty())
        glDeleteTextures(GLsizei(ids.size()), ids.data());
    // Tile and decal textures belong to the texture cache.
    *t = terrain{};
}
