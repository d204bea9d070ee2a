// Terrain files: the input read as "terrain.hf", as "terrain.png" and as
// "decals" of a track whose other files are whole, then the record freed.
// No GL context is current, so nothing is uploaded.
#include "track/terrain/terrain_files.h"
#include "fuzz_scratch.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int companions = [] {
        // A level 6 field: 129 x 129 points, 64 x 64 tiles of one type.
        std::string shading = "P6\n129 129\n255\n" + std::string(129 * 129 * 3, '\144');
        std::string tilemap(64 * 64, '\0');
        std::string list = "t/ground.png\n";
        for (auto [name, text] : {std::pair{"t/shading.ppm", &shading}, {"t/tilemap", &tilemap},
                                  {"t/texturelist", &list}})
            fuzz_write_input(name, reinterpret_cast<const uint8_t*>(text->data()), text->size());
        return 1;
    }();
    (void)companions;
    for (const char* name : {"t/terrain.hf", "t/terrain.png", "t/decals"})
        fuzz_write_input(name, data, size);
    static auto t = std::make_unique<terrain>();
    terrain_load(t.get(), "@t");
    terrain_free(t.get());
    return 0;
}
