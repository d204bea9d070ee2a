// The editor's fixture track "edtest": a 512 ft field flat at -5 ft with one
// raised corner sample, uniform shading and tiles (grass, dirt and the
// fourteen grass-to-dirt corner tiles, no variants), one billboard, two
// statues and one decal, every file in the program's own writer format.
#include "datagen.h"
#include "models.h"
#include "png_writer.h"

#include <cstdio>

namespace {

// The other sizes follow from this: 64 tiles and 129 grid samples per side, two intervals per tile
// plus the closing sample.
constexpr int level = 6;
constexpr int n = 2 * (1 << level) + 1;
constexpr int tiles_per_side = 1 << level;
constexpr int picture_side = 16;

std::vector<uint8_t> bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Repeats the first `channels` values of colour for every pixel, so colour must hold at least that
// many; three channels give 16 * 16 * 3 = 768 bytes.
std::vector<uint8_t> uniform(int channels, std::initializer_list<uint8_t> colour)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < picture_side * picture_side; ++i)
        px.insert(px.end(), colour.begin(), colour.begin() + channels);
    return px;
}

std::vector<uint8_t> png_rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return png_encode(uniform(3, {r, g, b}), picture_side, picture_side, png_kind::rgb, false);
}

std::vector<uint8_t> png_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return png_encode(uniform(4, {r, g, b, a}), picture_side, picture_side, png_kind::rgba, false);
}

std::string corner_name(int bits)
{
    std::string s = "grass-dirt-";
    // Highest bit first, so bits = 5 gives "grass-dirt-0101.png".
    for (int b = 3; b >= 0; --b)
        s += (bits >> b & 1) ? '1' : '0';
    return s + ".png";
}

void add_tiles(std::vector<dg_file>& out, const std::string& dir)
{
    std::string info;
    // Adds the picture and its "tileinfo" entry together, so list order is call order: grass is
    // entry 0, dirt 1 and the corner tiles 2 to 15.
    auto tile = [&](const std::string& name, std::vector<uint8_t> png) {
        out.push_back({dir + "/" + name, std::move(png)});
        info += "texture @" + dir + "/" + name + "\naddtile\n\n";
    };
    tile("grass.png", png_rgb(90, 110, 70));
    tile("dirt.png", png_rgb(120, 90, 60));
    // 0 and 15 are left out because all grass and all dirt are the two plain tiles above.
    for (int bits = 1; bits <= 14; ++bits) {
        int ones = __builtin_popcount(unsigned(bits));
        // Weights the two colours by how many of the four corners are dirt: two corners give red
        // (90 * 2 + 120 * 2) / 4 = 105.
        auto mix = [&](int g, int d) { return uint8_t((g * (4 - ones) + d * ones) / 4); };
        tile(corner_name(bits), png_rgb(mix(90, 120), mix(110, 90), mix(70, 60)));
    }
    out.push_back({dir + "/tileinfo", bytes(info)});
}

} // namespace

std::vector<dg_file> fixture_edtest()
{
    // The text files below spell this name out in their "@edtest/" references, so renaming the
    // folder means changing those too.
    const std::string dir = "edtest";
    std::vector<dg_file> out;
    std::vector<uint8_t> hf = bytes("6 4.000000 -5.000000 45.000000\n:");
    // Taken before the buffer grows, because sample offsets count from the end of the text header.
    size_t head = hf.size();
    hf.resize(head + size_t(n) * n * 2, 0);
    // 128 is n - 1, so this is the last sample of the last row, (128 * 129 + 128) * 2 = 33280
    // bytes past the header. It must change if level does.
    size_t corner = head + (size_t(128) * n + 128) * 2;
    // Both bytes are 0xff, so the value is 65535 in either byte order.
    hf[corner] = hf[corner + 1] = 0xff;
    out.push_back({dir + "/terrain.hf", hf});

    std::vector<uint8_t> shading = bytes("P6\n" + std::to_string(n) + " " + std::to_string(n) + "\n255\n");
    shading.resize(shading.size() + size_t(n) * n * 3, 100);
    out.push_back({dir + "/shadingx2.ppm", shading});
    out.push_back({dir + "/tilemap", std::vector<uint8_t>(size_t(tiles_per_side) * tiles_per_side, 0)});
    add_tiles(out, dir);

    out.push_back({dir + "/billboards",
                   bytes("[200.000000 0.500000 200.000000] 4.000000 0.500000 #ff8000#@edtest/tree.png\n")});
    out.push_back({dir + "/tree.png", png_rgba(40, 120, 30, 255)});
    // Both statues share one mesh but name different pictures, one PPM and one PNG; the files they
    // name are added below.
    out.push_back({dir + "/statues",
                   bytes("[300.000000 0.000000 100.000000] 0.000000 @edtest/block.qb @edtest/fence.ppm null\n"
                         "[320.000000 0.000000 100.000000] 0.500000 @edtest/block.qb @edtest/bark.png null\n")});
    qb_mesh block;
    qb_box(block, -1, 1, 0, 1, -1, 1);
    out.push_back({dir + "/block.qb", bytes(qb_text({block}))});
    std::string fence = "P6\n" + std::to_string(picture_side) + " " + std::to_string(picture_side) + "\n255\n";
    // Binary PPM is the text header followed directly by raw RGB bytes, so the pixels are simply
    // appended.
    std::vector<uint8_t> fence_ppm = bytes(fence);
    std::vector<uint8_t> fence_px = uniform(3, {200, 180, 140});
    fence_ppm.insert(fence_ppm.end(), fence_px.begin(), fence_px.end());
    out.push_back({dir + "/fence.ppm", fence_ppm});
    out.push_back({dir + "/bark.png", png_rgb(100, 70, 40)});
    out.push_back({dir + "/decals", bytes("[260.000000 260.000000] 0.000000 4.000000 0.500000 @edtest/decal.png\n")});
    out.push_back({dir + "/decal.png", png_rgba(60, 40, 20, 200)});
    return out;
}
