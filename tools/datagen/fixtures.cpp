// Small data for other tests, written beside the build rather than into the
// run folder: a flat track with four gates, the same track without timing
// gates or desc, damaged files (archives, a PNG, terrain headers and
// shading) that readers must refuse cleanly, and demos.
#include "datagen.h"
#include "png_writer.h"

#include <cstdio>

namespace {

std::vector<uint8_t> bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

constexpr int flat_level = 6;
constexpr int flat_n = 2 * (1 << flat_level) + 1;

std::vector<dg_file> flat_track(const std::string& dir, bool gates)
{
    std::vector<dg_file> out;
    std::vector<uint8_t> hf = bytes("6 4.000000 0.000000 10.000000\n:");
    hf.resize(hf.size() + flat_n * flat_n * 2, 0);
    out.push_back({dir + "/terrain.hf", hf});
    std::string head = "P6\n" + std::to_string(flat_n) + " " + std::to_string(flat_n) + "\n255\n";
    std::vector<uint8_t> shading = bytes(head);
    shading.resize(shading.size() + flat_n * flat_n * 3, 200);
    out.push_back({dir + "/shading.ppm", shading});
    out.push_back({dir + "/texturelist", bytes("1.0 5.0 15.0 " + dir + "/ground.png\n")});
    std::vector<uint8_t> ground(64 * 64 * 3);
    for (size_t i = 0; i < ground.size(); i += 3) {
        ground[i] = 90;
        ground[i + 1] = 110;
        ground[i + 2] = 70;
    }
    out.push_back({dir + "/ground.png", png_encode(ground, 64, 64, png_kind::rgb, false)});
    out.push_back({dir + "/tilemap", std::vector<uint8_t>(64 * 64, 0)});
    if (gates) {
        // A 200 ft square lap around the middle of the 512 ft field,
        // ridden counter-clockwise seen from above, starting on its south side.
        std::string t = "startinggate:\n";
        for (int i = 0; i < 4; i++) {
            char line[96];
            std::snprintf(line, sizeof line, "[%f %f %f] %f\n", 190.0, 0.0, 362.0 - 4.0 * i, -1.570796);
            t += line;
        }
        t += "checkpoints:\n"
             "30.000000 [356.000000 0.000000 356.000000] [0.000000 0.000000 -1.000000]\n"
             "30.000000 [356.000000 0.000000 156.000000] [-1.000000 0.000000 0.000000]\n"
             "30.000000 [156.000000 0.000000 156.000000] [0.000000 0.000000 1.000000]\n"
             "30.000000 [156.000000 0.000000 356.000000] [1.000000 0.000000 0.000000]\n"
             "30.000000 [256.000000 0.000000 356.000000] [1.000000 0.000000 0.000000]\n"
             "firstlap:\n0 1 2 100003 4 \nnormallap:\n0 1 2 100003 4 \n";
        out.push_back({dir + "/timing_gates", bytes(t)});
        out.push_back({dir + "/desc", bytes("Flat Test\n")});
    }
    return out;
}

} // namespace

std::vector<dg_file> test_fixtures()
{
    std::vector<dg_file> out = flat_track("flat", true);
    for (dg_file& f : flat_track("nogates", false))
        out.push_back(std::move(f));
    for (dg_file& f : fixture_edtest())
        out.push_back(std::move(f));
    out.push_back({"damaged/no-end.saf", bytes("3 a.txt\nabc")});
    out.push_back({"damaged/negative-size.saf", bytes("-5 a.txt\n-\nabcde")});
    out.push_back({"damaged/past-end.saf", bytes("100 a.txt\n-\nshort")});
    out.push_back({"damaged/no-newline.saf", bytes("3 a.txt\n-")});
    std::vector<uint8_t> png = png_encode(std::vector<uint8_t>(16 * 16 * 3, 128), 16, 16, png_kind::rgb, false);
    png.resize(png.size() / 2);
    out.push_back({"damaged/truncated.png", png});
    out.push_back({"damaged/bad-header/terrain.hf", bytes("six four\n")});
    for (dg_file& f : flat_track("damaged/bad-shading", false)) {
        if (f.name.ends_with("shading.ppm"))
            f.bytes = bytes("P6\n10 10\n255\n" + std::string(300, 'x'));
        out.push_back(std::move(f));
    }
    for (dg_file& f : demo_fixtures())
        out.push_back(std::move(f));
    return out;
}
