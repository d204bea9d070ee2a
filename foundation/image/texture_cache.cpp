// The texture cache: one entry per name asked for, in the order added,
// each stamped with the generation that last asked for it. A name is read
// once per run and generation; race set-up advances the generation and
// purges what the new race did not ask for again. Generation 0 (loaded
// before the first set-up) is never purged. During a track load a name
// that failed is looked for once: many statues probe the same missing
// normal and specular maps.
#include "foundation/image/texture.h"

#include "foundation/core/console.h"
#include "foundation/image/image.h"
#include "foundation/image/texture_anim.h"
#include "foundation/files/stream.h"
#include "foundation/core/debug.h"

#include <GL/gl.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

constexpr int magic_size = 16;

namespace {

struct texture_entry {
    unsigned tid;
    int generation;
    long long bytes;
    std::string name;
};

}  // namespace

int texture_generation;
static std::vector<texture_entry> cache;
static int remembering_misses;
static std::vector<std::string> misses;

static bool same_ignoring_case(const char* a, const char* b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}

static texture_entry* cache_find(const char* name)
{
    for (texture_entry& e : cache) {
        if (e.name == name)
            return &e;
        if (same_ignoring_case(e.name.c_str(), name)) {
            console_printf("Warning: case mismatch on '%.900s'", name);
            return &e;
        }
    }
    return nullptr;
}

static bool power_of_two(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Reads the first word and makes the texture by it; 0 when the reader
// failed or the word is unknown. *w and *h stay 0 for an animation.
static unsigned load_by_magic(image_input& in, int skip, int rs, int rt, int* w, int* h)
{
    char magic[magic_size];
    if (!image_input_word(in, magic, magic_size))
        return 0;
    if (!strcmp(magic, "ANIM1"))
        return anim_load(in, rs, rt);
    mip_image image;
    int ok = 0;
    if (!strcmp(magic, "Q7") || !strcmp(magic, "Q6"))
        ok = pred_image_read(magic, in, &image, magic[1] == '7' ? 4 : 3);
    else if (!strcmp(magic, "P3") || !strcmp(magic, "P6"))
        ok = ppm_read(magic, in, &image);
    if (!ok)
        return 0;
    *w = image.width;
    *h = image.height;
    return tex_create_scaled(image.pixels, image.width | rs, image.height | rt, image.channels,
                             skip);
}

int texture_detail = 1;

// Reads the named file into a new cache entry; 0 on failure.
static unsigned load_named(const char* name, int skip)
{
    long long memory_before = texture_memory;
    data_file* f = file_open(name, "rb");
    if (!f) {
        debug_printf("Can't open texture \"%.900s\"", name);
        return 0;
    }
    int rs = strstr(name, "-hrepeat.") || strstr(name, "-repeat.") ? tex_repeat_flag : 0;
    int rt = strstr(name, "-vrepeat.") || strstr(name, "-repeat.") ? tex_repeat_flag : 0;
    int w = 0, h = 0;
    image_input in = image_input_file(f);
    unsigned tid = load_by_magic(in, skip, rs, rt, &w, &h);
    file_close(f);
    if (!tid) {
        mip_image image;
        if (!image_png_read(name, &image))
            return 0;
        w = image.width;
        h = image.height;
        tid = tex_create_scaled(image.pixels, w | rs, h | rt, image.channels, skip);
    }
    if (w && h && (!power_of_two(w) || !power_of_two(h)))
        console_printf("Warning: Non power of 2 texture '%.950s'", name);
    try {
        cache.push_back({tid, texture_generation, texture_memory - memory_before, name});
    } catch (const std::bad_alloc&) {
    }
    return tid;
}

void tex_remember_misses(int on)
{
    remembering_misses = on;
    misses.clear();
}

static bool known_miss(const char* name)
{
    for (const std::string& m : misses)
        if (same_ignoring_case(m.c_str(), name))
            return true;
    return false;
}

static void remember_miss(const char* name)
{
    if (!remembering_misses)
        return;
    try {
        misses.emplace_back(name);
    } catch (const std::bad_alloc&) {
    }
}

unsigned tex_load(const char* name)
{
    int skip = texture_detail;
    if (name[0] == '!') {
        skip = 0;
        ++name;
    }
    if (texture_entry* e = cache_find(name)) {
        if (e->generation != 0 && e->generation != texture_generation) {
            texture_memory += e->bytes;
            e->generation = texture_generation;
        }
        return e->tid;
    }
    if (remembering_misses && known_miss(name))
        return 0;
    unsigned tid = load_named(name, skip);
    if (!tid)
        remember_miss(name);
    return tid;
}

const char* tex_name(unsigned tid)
{
    for (const texture_entry& e : cache)
        if (e.tid == tid)
            return e.name.c_str();
    return nullptr;
}

static bool cached(unsigned tid)
{
    return tex_name(tid) != nullptr;
}

void tex_purge()
{
    for (size_t i = cache.size(); i-- > 0;) {
        texture_entry& e = cache[i];
        if (e.generation == 0 || e.generation == texture_generation)
            continue;
        debug_printf("deleting tid %u (%.900s)", e.tid, e.name.c_str());
        GLuint name = e.tid;
        glDeleteTextures(1, &name);
        cache.erase(cache.begin() + ptrdiff_t(i));
    }
    anim_purge(cached);
}
