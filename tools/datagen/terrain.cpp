// Ground of the sample track. Natural ground rolls gently in the middle and
// rises into wooded hills toward the field's edges; the course is graded into
// it along its centre line, with its jumps and berms on top, and blends back
// into the natural ground over its shoulders. Shading and shadows are
// computed from the decoded 16-bit heights exactly as the game lights them.
#include "terrain.h"
#include "course.h"
#include "noise.h"

#include <algorithm>
#include <cmath>

namespace {

// Smoothstep with its input clamped, so callers may pass ratios outside 0 to 1. The slope is zero
// at both ends, which keeps blends free of creases; 0.25 gives 0.0625 * 2.5 = 0.156.
double smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Distance to the centre line on an 8 ft lattice, for how wild the natural
// ground may get away from the course.
double course_distance(double x, double z)
{
    constexpr double step = 8;
    constexpr int cells = (int)(course_field / step) + 1;
    // Filled once, on the first call, since every lattice point is compared with a quarter of the
    // course samples. Later calls only interpolate between four stored distances.
    static const std::vector<double> field = [] {
        const course& c = course_get();
        std::vector<double> d((size_t)cells * cells);
        for (int j = 0; j < cells; j++)
            for (int i = 0; i < cells; i++) {
                double best = 1e30;
                for (size_t k = 0; k < c.samples.size(); k += 4) {
                    double dx = c.samples[k].x - i * step, dz = c.samples[k].z - j * step;
                    // Squared distances are enough to find the nearest sample; the root is taken
                    // once per lattice point.
                    best = std::min(best, dx * dx + dz * dz);
                }
                d[(size_t)j * cells + i] = std::sqrt(best);
            }
        return d;
    }();
    // The upper limit sits just under the last index, so i + 1 and j + 1 stay inside the lattice
    // even at the far edge.
    double fx = std::clamp(x / step, 0.0, cells - 1.001), fz = std::clamp(z / step, 0.0, cells - 1.001);
    int i = (int)fx, j = (int)fz;
    double u = fx - i, v = fz - j;
    auto at = [&](int a, int b) { return field[(size_t)b * cells + a]; };
    return (at(i, j) * (1 - u) + at(i + 1, j) * u) * (1 - v) + (at(i, j + 1) * (1 - u) + at(i + 1, j + 1) * u) * v;
}

double natural(double x, double z)
{
    constexpr double band = 200;
    // 1 at either edge of the field, falling to 0 at 200 ft inside it. In a corner both terms
    // reach 1 and their root exceeds 1, which smooth clamps.
    double ex = std::max({0.0, 1 - x / band, 1 - (course_field - x) / band});
    double ez = std::max({0.0, 1 - z / band, 1 - (course_field - z) / band});
    double rim = smooth(std::sqrt(ex * ex + ez * ez));
    double course_dist = course_distance(x, z);
    // 0 within 50 ft of the centre line and 1 from 190 ft, so the middle-sized noise below grows
    // from 2 to 12 in amplitude away from the course.
    double away = smooth((course_dist - 50) / 140);
    double h = 3.0 * noise_fbm(x / 300, z / 300, 7, 3);
    h += (2.0 + 10.0 * away) * noise_fbm(x / 130, z / 130, 19, 4);
    h += 75 * rim * rim + 20 * rim * noise_fbm(x / 90, z / 90, 31, 3);
    return h;
}

bool is_dirt(const course& c, double x, double z)
{
    course_hit hit = course_nearest(c, x, z);
    if (!hit.near)
        return false;
    double hw = course_half_width(c, hit.s);
    double k = course_at(c, hit.s).curvature;
    // Flips the sign with the direction of the turn, so that a positive value means the outside of
    // the bend.
    double out = k > 0 ? -hit.lateral : hit.lateral;
    // A bend tighter than a 200 ft radius (curvature above 0.005) gets 6 ft of dirt beyond its
    // outer edge; elsewhere the margin is 2 ft.
    double extra = std::fabs(k) * 60 > 0.3 && out > 0 ? 6 : 2;
    return hit.dist <= hw + extra;
}

void build_heights(terrain_data& t, const course& c)
{
    int n = course_grid;
    // Course grade: natural ground under the centre line, smoothed along it.
    int m = (int)c.samples.size();
    std::vector<double> raw(m), base(m);
    for (int i = 0; i < m; i++)
        raw[i] = natural(c.samples[i].x, c.samples[i].z);
    for (int i = 0; i < m; i++) {
        double sum = 0;
        // Averages 81 samples centred on this one, wrapping round the closed lap so the grade has
        // no step at the seam. Adding m keeps the index from going negative, which needs at least
        // 40 samples.
        for (int d = -40; d <= 40; d++)
            sum += raw[(i + d + m) % m];
        base[i] = sum / 81;
    }
    std::vector<double> h((size_t)n * n);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            double x = i * course_spacing, z = j * course_spacing;
            course_hit hit = course_nearest(c, x, z);
            double nat = natural(x, z);
            double v = nat;
            if (hit.near) {
                double hw = course_half_width(c, hit.s);
                // The final modulo brings a position equal to the full course length back to
                // sample 0.
                int k = (int)std::floor(hit.s / c.length * m) % m;
                // Past the edge the relief is held at its value 4 ft outside the half width, so
                // the shoulder blends from that height.
                double lat = std::clamp(hit.lateral, -(hw + 4), hw + 4);
                double surface = base[k] + course_relief(c, hit.s, lat);
                // With a half width of 10, the course surface holds out to 15 ft, is mixed half
                // and half at 31 ft and has given way to natural ground at 47 ft.
                double w = smooth((hit.dist - (hw + 5)) / 32);
                v = surface * (1 - w) + nat * w;
            }
            h[(size_t)j * n + i] = v;
        }
    double lo = *std::min_element(h.begin(), h.end()), hi = *std::max_element(h.begin(), h.end());
    // Whole-number limits with a margin on each side keep the range above zero even for flat
    // ground, so the scaling below can divide by it. Heights from -3.2 to 80.5 give limits of -5
    // and 82.
    t.min_h = std::floor(lo) - 1;
    t.max_h = std::ceil(hi) + 1;
    t.n = n;
    t.samples.resize(h.size());
    t.h.resize(h.size());
    for (size_t p = 0; p < h.size(); p++) {
        double v = std::round((h[p] - t.min_h) / (t.max_h - t.min_h) * 65535);
        t.samples[p] = (uint16_t)std::clamp(v, 0.0, 65535.0);
        // Keeps the decoded value, not the exact one, so lighting and height queries see the same
        // rounding as the stored samples.
        t.h[p] = t.min_h + t.samples[p] * (t.max_h - t.min_h) / 65535;
    }
}

// Corner bits: 8 toward lower column and row, 4 higher column, 2 higher
// row, 1 both higher; a set bit is dirt.
void build_tilemap(terrain_data& t, const course& c)
{
    int tiles = 1 << course_level;
    int corners = tiles + 1;
    std::vector<uint8_t> dirt((size_t)corners * corners);
    // A tile spans two height cells, so its corners fall on every second height sample.
    double tile = 2 * course_spacing;
    for (int j = 0; j < corners; j++)
        for (int i = 0; i < corners; i++)
            dirt[(size_t)j * corners + i] = is_dirt(c, i * tile, j * tile);
    t.tilemap.resize((size_t)tiles * tiles);
    for (int j = 0; j < tiles; j++)
        for (int i = 0; i < tiles; i++) {
            auto d = [&](int a, int b) { return dirt[(size_t)(j + b) * corners + i + a]; };
            int bits = d(0, 0) * 8 + d(1, 0) * 4 + d(0, 1) * 2 + d(1, 1);
            // Hashing the tile's position picks the alternate picture for about a third of the
            // plain tiles, and picks the same ones on each run.
            uint32_t hash = (uint32_t)(i * 73856093u) ^ (uint32_t)(j * 19349663u);
            hash = (hash ^ (hash >> 13)) * 1274126177u;
            bool alt = (hash >> 8) % 3 == 0;
            // Mixed corners give bits from 1 to 14, which map to 14 consecutive transition types;
            // 0 and 15 are plain grass and dirt.
            uint8_t type;
            if (bits == 0)
                type = alt ? tile_grass_alt : tile_grass;
            else if (bits == 15)
                type = alt ? tile_dirt_alt : tile_dirt;
            else
                type = (uint8_t)(tile_transition_first + bits - 1);
            t.tilemap[(size_t)j * tiles + i] = type;
        }
}

void build_light(terrain_data& t)
{
    int n = t.n;
    const sun_light& sun = track_sun();
    double s = course_spacing;
    // Indices outside the grid repeat the edge height, so border samples still have eight
    // neighbours.
    auto H = [&](int i, int j) {
        return t.h[(size_t)std::clamp(j, 0, n - 1) * n + std::clamp(i, 0, n - 1)];
    };
    auto bilinear = [&](double x, double z) {
        double fx = x / s, fz = z / s;
        int i = (int)std::floor(fx), j = (int)std::floor(fz);
        double u = fx - i, v = fz - j;
        return (H(i, j) * (1 - u) + H(i + 1, j) * u) * (1 - v) + (H(i, j + 1) * (1 - u) + H(i + 1, j + 1) * u) * v;
    };
    // Scales the sun's direction to one foot of horizontal travel, making rise the ray's climb per
    // foot. The sun must not stand straight overhead, or this divides by zero.
    double horiz = std::hypot(sun.dir[0], sun.dir[2]);
    double dx = sun.dir[0] / horiz, dz = sun.dir[2] / horiz, rise = sun.dir[1] / horiz;
    t.lit.resize((size_t)n * n);
    t.shading.resize((size_t)n * n * 3);
    static const int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            double x = i * s, z = j * s, h0 = H(i, j);
            // Soft shadow from how far the terrain toward the sun rises
            // above the sun's elevation.
            double worst = -1;
            for (double d = 2; d < 700; d += 2) {
                double ray = h0 + d * rise;
                // Above the highest ground nothing further along can block the ray.
                if (ray > t.max_h)
                    break;
                double px = x + dx * d, pz = z + dz * d;
                if (px < 0 || pz < 0 || px > course_field || pz > course_field)
                    break;
                // Dividing by the distance turns the height above the ray into a difference of
                // slope, so near and far ridges compare fairly.
                worst = std::max(worst, (bilinear(px, pz) - ray) / d);
            }
            // The shadow starts when terrain comes within 0.02 of the ray's slope and is full at
            // 0.03 above it; a worst of 0.005 gives half shade.
            double shadow = std::clamp((worst + 0.02) / 0.05, 0.0, 1.0);
            uint8_t shade = (uint8_t)std::lround(shadow * 255);
            t.lit[(size_t)j * n + i] = 255 - shade;
            // Normal from the eight neighbours as the game's re-shading does.
            double p0[3] = {x, h0, z}, nrm[3] = {0, 0, 0};
            for (int k = 0; k < 8; k++) {
                const int* a = ring[k];
                const int* b = ring[(k + 1) % 8];
                double pa[3] = {(i + a[0]) * s - p0[0], H(i + a[0], j + a[1]) - p0[1], (j + a[1]) * s - p0[2]};
                double pb[3] = {(i + b[0]) * s - p0[0], H(i + b[0], j + b[1]) - p0[1], (j + b[1]) * s - p0[2]};
                // This order of the cross product makes the normal point up. Its vertical part is
                // the cell spacing squared for each pair in the ring, so the length is never zero.
                double cr[3] = {pb[1] * pa[2] - pb[2] * pa[1], pb[2] * pa[0] - pb[0] * pa[2], pb[0] * pa[1] - pb[1] * pa[0]};
                double l = std::sqrt(cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2]);
                for (int q = 0; q < 3; q++)
                    nrm[q] += cr[q] / l;
            }
            double l = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
            double L = (nrm[0] * sun.dir[0] + nrm[1] * sun.dir[1] + nrm[2] * sun.dir[2]) / l;
            L = std::clamp(L, 0.0, 1.0) * (1 - shade / 255.0);
            for (int q = 0; q < 3; q++) {
                // Shadow cuts only the sun's share; the ambient part remains. Halving leaves
                // headroom: red peaks at (1.0 + 0.42) * 0.5 = 0.71, stored as 181, and falls to 53
                // in full shade.
                double c = (sun.colour[q] * L + sun.ambient[q]) * 0.5;
                t.shading[((size_t)j * n + i) * 3 + q] = (uint8_t)std::clamp((int)(c * 255), 0, 255);
            }
        }
}

} // namespace

const sun_light& track_sun()
{
    static const sun_light sun = [] {
        sun_light s{{0.55, 0.62, 0.42}, {1.0, 0.93, 0.8}, {0.42, 0.45, 0.52}};
        // Unit length lets the lighting use a plain dot product as the cosine of the angle to the
        // sun.
        double l = std::sqrt(s.dir[0] * s.dir[0] + s.dir[1] * s.dir[1] + s.dir[2] * s.dir[2]);
        for (double& v : s.dir)
            v /= l;
        return s;
    }();
    return sun;
}

const terrain_data& terrain_get()
{
    // Built once on first use. Heights must come before light, which reads the decoded heights,
    // the grid size and the top limit.
    static const terrain_data t = [] {
        terrain_data d;
        const course& c = course_get();
        build_heights(d, c);
        build_tilemap(d, c);
        build_light(d);
        return d;
    }();
    return t;
}

double terrain_height(const terrain_data& t, double x, double z)
{
    // Points off the field take the height at its edge, and the limit just below n - 1 keeps the i
    // + 1 and j + 1 lookups in range.
    double fx = std::clamp(x / course_spacing, 0.0, t.n - 1.001);
    double fz = std::clamp(z / course_spacing, 0.0, t.n - 1.001);
    int i = (int)fx, j = (int)fz;
    double u = fx - i, v = fz - j;
    auto H = [&](int a, int b) { return t.h[(size_t)b * t.n + a]; };
    return (H(i, j) * (1 - u) + H(i + 1, j) * u) * (1 - v) + (H(i, j + 1) * (1 - u) + H(i + 1, j + 1) * u) * v;
}
