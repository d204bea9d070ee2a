// Ground tiles of the sample track: grass, dirt, a variant of each and the
// fourteen grass-to-dirt corner transitions, with their materials. The game
// shows texels 8..120 of each 128-texel tile, so every pattern here repeats
// every 112 texels from texel 8 and neighbouring tiles join without seams.
#include "datagen.h"
#include "noise.h"
#include "png_writer.h"
#include "terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The margins and the shown part add up to the whole tile: 8 + 112 + 8 = 128. Code below uses
// margin and shown to turn a texel position into 0..1 across the visible part.
constexpr int tile_px = 128, shown = 112, margin = 8;

struct rgb {
    double r, g, b;
};

// Maps texels 8..120 onto 0..cells and hands the noise the same number as its period, so with 8
// cells texel 8 samples 0 and texel 120 samples 8, one full repeat later. cells has to be a whole
// number, since the period is truncated to int.
double wrap_noise(double x, double y, double cells, uint32_t seed, int octaves)
{
    int period = (int)cells;
    return noise_fbm((x - margin) / shown * cells, (y - margin) / shown * cells, seed, octaves, period);
}

// A variant adds its own detail inside the tile, fading to nothing at the
// edges, so that variants sit among the plain tiles without seams.
double variant_detail(double x, double y, int variant)
{
    if (variant == 0)
        return 0;
    double u = std::clamp((x - margin) / shown, 0.0, 1.0), v = std::clamp((y - margin) / shown, 0.0, 1.0);
    // Both sines are zero at 0 and 1, so the product vanishes along all four edges and peaks at 1
    // in the centre. The clamp above keeps the margin texels at the edge value.
    double window = std::sin(3.14159265358979 * u) * std::sin(3.14159265358979 * v);
    // This noise has no period; only the window keeps it from showing at the joins.
    return window * noise_fbm(x / 14, y / 14, 100 + variant, 3);
}

rgb grass_at(double x, double y, int variant)
{
    double n = wrap_noise(x, y, 8, 1, 3), fine = wrap_noise(x, y, 32, 6, 2);
    double k = 0.9 + 0.1 * n + 0.12 * fine + 0.12 * variant_detail(x, y, variant);
    return {0.23 * k, 0.36 * k, 0.12 * k};
}

rgb dirt_at(double x, double y, int variant)
{
    double n = wrap_noise(x, y, 8, 2, 3), fine = wrap_noise(x, y, 32, 9, 2);
    double k = 0.9 + 0.09 * n + 0.1 * fine + 0.1 * variant_detail(x, y, variant);
    // With 56 cells over 112 texels a pebble spot is about two texels wide. Noise above 0.72
    // darkens the dirt to 82 percent.
    double pebble = wrap_noise(x, y, 56, 17, 1) > 0.72 ? 0.82 : 1.0;
    return {0.45 * k * pebble, 0.33 * k * pebble, 0.22 * k * pebble};
}

std::vector<uint8_t> to_bytes(const std::vector<rgb>& px)
{
    std::vector<uint8_t> out;
    for (const rgb& c : px) {
        out.push_back(dg_byte(c.r));
        out.push_back(dg_byte(c.g));
        out.push_back(dg_byte(c.b));
    }
    return out;
}

// Corners of a transition: 8 = top-left (lower column and row), 4 =
// top-right, 2 = bottom-left, 1 = bottom-right; a set bit is dirt.
std::vector<rgb> transition(int bits)
{
    std::vector<rgb> px(tile_px * tile_px);
    for (int y = 0; y < tile_px; y++)
        for (int x = 0; x < tile_px; x++) {
            double u = std::clamp((x + 0.5 - margin) / shown, 0.0, 1.0);
            double v = std::clamp((y + 0.5 - margin) / shown, 0.0, 1.0);
            double tl = bits >> 3 & 1, tr = bits >> 2 & 1, bl = bits >> 1 & 1, br = bits & 1;
            // Bilinear blend of the corners. Along an edge it depends on that edge's two corners
            // alone, so neighbours that agree on those corners agree on the blend. For bits = 8 it
            // is (1 - u) * (1 - v).
            double m = (tl * (1 - u) + tr * u) * (1 - v) + (bl * (1 - u) + br * u) * v;
            m += 0.2 * wrap_noise(x, y, 6, 77, 3);
            // Steepens the blend into a narrow border: m up to about 0.417 is pure grass, 0.5 is
            // half and half, and from about 0.583 it is pure dirt.
            double t = std::clamp((m - 0.5) * 6 + 0.5, 0.0, 1.0);
            rgb g = grass_at(x, y, 0), d = dirt_at(x, y, 0);
            px[y * tile_px + x] = {g.r + (d.r - g.r) * t, g.g + (d.g - g.g) * t, g.b + (d.b - g.b) * t};
        }
    return px;
}

std::vector<rgb> plain(bool dirt, int variant)
{
    std::vector<rgb> px(tile_px * tile_px);
    for (int y = 0; y < tile_px; y++)
        for (int x = 0; x < tile_px; x++)
            px[y * tile_px + x] = dirt ? dirt_at(x, y, variant) : grass_at(x, y, variant);
    return px;
}

std::string pattern_name(int bits)
{
    std::string s;
    for (int b = 3; b >= 0; b--)
        s += (bits >> b & 1) ? '1' : '0';
    return "grass-dirt-" + s + ".png";
}

std::string material(bool dirt, double mix)
{
    char buf[512];
    double f_lo = 0.85 + (1.1 - 0.85) * mix, f_hi = 0.7 + (0.95 - 0.7) * mix;
    if (!dirt && mix == 0) {
        std::snprintf(buf, sizeof buf,
                      "friction %.2f 5\nfriction %.2f 40\nroll_resist 6 18 5\nroll_resist 8 22 50\n"
                      "roost count=3 dig=0.3 size=0.2 r=60 g=100 b=35\n", f_lo, f_hi);
        return buf;
    }
    std::snprintf(buf, sizeof buf,
                  "friction %.2f 5\nfriction %.2f 40\nroll_resist 5 15 5\nroll_resist 6 17 50\n"
                  "roost count=%d dig=1 r=115 g=85 b=58\n", f_lo, f_hi, mix < 1 ? 6 : 10);
    return buf;
}

} // namespace

std::vector<dg_file> track_tiles(const std::string& folder)
{
    struct tile {
        std::string name;
        std::vector<rgb> px;
        bool dirt;
        double mix;
    };
    // The order is the tile number, so it must match the constants in terrain.h: these four are 0
    // to 3.
    std::vector<tile> tiles = {
        {"grass.png", plain(false, 0), false, 0},
        {"dirt.png", plain(true, 0), true, 1},
        {"grass-alt1.png", plain(false, 1), false, 0},
        {"dirt-alt1.png", plain(true, 1), true, 1},
    };
    // Patterns 0 and 15 would be plain grass and plain dirt, so they are left out and pattern b
    // becomes tile b + 3. The mix is the share of dirt corners: 0110 has two, giving 0.5.
    for (int bits = 1; bits <= 14; bits++) {
        int ones = __builtin_popcount(bits);
        tiles.push_back({pattern_name(bits), transition(bits), true, ones / 4.0});
    }
    std::vector<dg_file> out;
    std::string info;
    for (const tile& t : tiles) {
        out.push_back({folder + "/" + t.name, png_encode(to_bytes(t.px), tile_px, tile_px, png_kind::rgb, true)});
        info += "texture @" + folder + "/" + t.name + "\n" + material(t.dirt, t.mix) + "addtile\n\n";
    }
    out.push_back({folder + "/tileinfo", std::vector<uint8_t>(info.begin(), info.end())});
    return out;
}
