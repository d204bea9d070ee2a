// Models. A model is a chain of submeshes read from a ".qb" file; its head
// carries the path, the generation stamp and the chain of level-of-detail
// models read from the "_lod0".."_lod9" files beside it, which the head
// owns. The cache holds heads in loading order: a request stamps the match
// with the current generation, and a purge deletes the heads whose stamp
// is neither 0 (loaded before the first race set-up and not asked for
// since) nor current. Reading, geometry, level of detail, drawing and
// export live in their own files of this folder.
#include "foundation/model/model_internal.h"

#include "foundation/core/console.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/core/debug.h"

#include <cctype>
#include <vector>

int model_generation;

static std::vector<std::unique_ptr<model>> cache;

static int same_ignoring_case(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b)))
            return 0;
    return *a == *b;
}

static model* find_cached(const char* path)
{
    for (std::unique_ptr<model>& m : cache) {
        if (m->path == path)
            return m.get();
        if (same_ignoring_case(m->path.c_str(), path)) {
            console_printf("Warning: case mismatch on '%.900s'", path);
            return m.get();
        }
    }
    return nullptr;
}

static void load_lods(model& head, const char* path)
{
    model* tail = &head;
    for (int digit = 0; digit <= 9; ++digit) {
        std::string name = model_lod_path(path, digit);
        if (name.empty())
            return;
        std::unique_ptr<model> l = model_read(name.c_str());
        if (!l)
            continue;
        model_compile(*l);
        l->lod_index = digit;
        l->generation = head.generation;
        tail->next_lod = std::move(l);
        tail = tail->next_lod.get();
    }
}

model* model_load(const char* path)
{
    if (model* m = find_cached(path)) {
        m->generation = model_generation;
        return m;
    }
    std::unique_ptr<model> m = model_read(path);
    if (!m)
        return nullptr;
    model_compile(*m);
    m->lod_index = 0;
    m->generation = model_generation;
    load_lods(*m, path);
    cache.push_back(std::move(m));
    return cache.back().get();
}

const char* model_name(const model* m)
{
    return m->path.c_str();
}

int model_has_env(const model* m)
{
    return m->has_env;
}

void model_purge()
{
    for (size_t i = cache.size(); i-- > 0;) {
        int g = cache[i]->generation;
        if (g == 0 || g == model_generation)
            continue;
        debug_printf("deleting model %.900s", cache[i]->path.c_str());
        cache.erase(cache.begin() + long(i));
    }
}
