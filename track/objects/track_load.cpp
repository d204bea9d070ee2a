/*
 * Track load and free, and the track digest.
 *
 * A track is a data folder; every file of it is opened as "@" + folder +
 * "/" + name, so it may come from any data folder, an archive or a ".gz"
 * form. The load reads the files in one fixed order, because later steps
 * stand on earlier ones: objects on the terrain, flaggers on the gates,
 * the grid on the statues. Only the terrain is required; a missing object
 * file just leaves its objects out.
 *
 * The digest covers what decides how the track rides (heights, materials,
 * tile map, gates, statues and their shapes), never its looks, so two
 * players can race on tracks that differ only in decoration. Its files are
 * hashed as the data layer delivers them, uncompressed.
 */
#include "track/objects/track_load.h"

#include "foundation/files/stream.h"
#include "foundation/gl/loading_screen.h"
#include "foundation/gl/view.h"
#include "foundation/image/texture.h"
#include "foundation/core/debug.h"
#include "track/load/track_choice.h"
#include "platform/log/log.h"
#include "platform/window/window.h"
#include "track/objects/billboard.h"
#include "track/objects/flagger.h"
#include "track/objects/lighting.h"
#include "track/objects/objgrid.h"
#include "track/objects/shape.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/objects/track_objects.h"
#include "track/editor/editor.h"
#include "track/terrain/terrain_files.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

std::array<uint8_t, rmd160_digest_size> track_digest;
unsigned map_texture;

namespace {

const track_load_hooks* load_hooks;
int track_is_loaded;

std::string track_path(const char* name)
{
    return std::string("@") + track_folder + "/" + name;
}

// A file that does not open adds nothing.
void hash_file(rmd160_state* digest, const char* path)
{
    file_handle f{file_open(path, "rb")};
    if (!f)
        return;
    uint8_t piece[1024];
    int n;
    while ((n = file_read(f.get(), piece, int(sizeof piece))) > 0)
        rmd160_update(digest, piece, n);
}

void hash_track_file(rmd160_state* digest, const char* name)
{
    hash_file(digest, track_path(name).c_str());
}

void log_texture_memory(const char* after)
{
    if (debug_level)
        log_printf("%lu bytes texture memory used after %s creation\n",
                   (unsigned long)texture_memory, after);
}

void show_loading_screen(bram_window* window, double fov)
{
    if (!window)
        return;
    const frame_info* frame = gl_begin_frame(window);
    if (!frame)
        return;
    view_set_projection(float(frame->width), float(frame->height), fov);
    render_loading_screen("Loading track...");
    gl_end_frame(window);
}

// A texture name that fails is looked for once per load.
struct texture_misses_remembered {
    texture_misses_remembered() { tex_remember_misses(1); }
    ~texture_misses_remembered() { tex_remember_misses(0); }
    texture_misses_remembered(const texture_misses_remembered&) = delete;
    texture_misses_remembered& operator=(const texture_misses_remembered&) = delete;
};

// Whatever a failed load left is released first.
void make_object_arrays()
{
    track_objects_free();
    track_objects_create();
}

void load_timing()
{
    if (!track_load_timing_gates(track_path("timing_gates").c_str()))
        return;
    if (debug_level)
        log_printf("Found %d timing gates, first lap has %d gates, normal lap has %d\n",
                   timing.gate_count, timing.first_lap_length, timing.normal_lap_length);
    if (load_hooks && load_hooks->line_store_allocate)
        load_hooks->line_store_allocate(timing.first_lap_timed, timing.normal_lap_timed);
}

// The particles' billboards: hidden, the first of every track.
void make_particle_pool()
{
    for (int i = 0; i < track_particle_billboards; i++) {
        int b = track_add_billboard(0, 0, 0, 1.0f, 1.0f, nullptr);
        if (load_hooks && load_hooks->particle_billboard)
            load_hooks->particle_billboard(i, b);
    }
}

void load_objects()
{
    make_particle_pool();
    track_load_flaggers(track_path("flaggers").c_str());
    log_texture_memory("flagger");
    first_file_billboard = billboards.count;
    first_file_statue = statues.count;
    track_load_billboards(track_path("billboards").c_str());
    log_texture_memory("billboard");
    track_load_statues(track_path("statues").c_str());
    log_texture_memory("statue");
}

}  // namespace

void track_set_load_hooks(const track_load_hooks* hooks)
{
    load_hooks = hooks;
}

void track_hash_statue_shapes(rmd160_state* digest)
{
    std::vector<std::string> seen;
    for (int i = 0; i < statues.count; i++) {
        const shape* s = statues.data[i].collision;
        if (!s)
            continue;
        std::string name = shape_name(s);
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        hash_file(digest, name.c_str());
    }
}

int track_load(bram_window* window, double fov)
{
    assert(track_folder);
    texture_misses_remembered misses;
    rmd160_state digest;
    rmd160_init(&digest);
    make_object_arrays();
    show_loading_screen(window, fov);
    for (const char* name : {"terrain.hf", "terrain.png", "texturelist", "tilemap", "tileinfo"})
        hash_track_file(&digest, name);

    std::string folder = std::string("@") + track_folder;
    if (debug_level)
        log_printf("Loading '%s'\n", folder.c_str());
    if (!terrain_load(&terrain_instance, folder.c_str())) {
        track_folder = nullptr;
        return 0;
    }
    current_terrain = &terrain_instance;
    log_texture_memory("hf");

    hash_track_file(&digest, "timing_gates");
    load_timing();
    hash_track_file(&digest, "statues");
    load_objects();
    track_load_lighting(track_path("lighting").c_str());
    map_texture = tex_load(track_path("map.png").c_str());
    objgrid_rebuild();
    if (editor_enabled)
        editor_init(window, &terrain_instance);

    track_hash_statue_shapes(&digest);
    rmd160_final(&digest);
    track_digest = digest.digest;
    track_is_loaded = 1;
    return 1;
}

void track_free()
{
    log_printf("Deallocating track\n");
    if (editor_enabled)
        editor_shutdown();
    timing = {};
    if (load_hooks && load_hooks->line_store_release)
        load_hooks->line_store_release();
    track_free_lighting();
    track_objects_free();
    terrain_free(&terrain_instance);
    map_texture = 0;
    track_is_loaded = 0;
    log_printf("Finished deallocating track\n");
}

int track_loaded()
{
    return track_is_loaded;
}
