// Assets that every track's load may name: the start gate (model, picture,
// collision shape), the thrown-dirt particle, and the default sky box and
// environment map that a track without its own sky lines uses.
#include "datagen.h"
#include "models.h"
#include "noise.h"
#include "png_writer.h"
#include "sky.h"
#include "terrain.h"

#include <cmath>

namespace {

std::vector<uint8_t> ppm(int w, int h, const std::vector<uint8_t>& rgb)
{
    std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    b.insert(b.end(), rgb.begin(), rgb.end());
    return b;
}

// The gate plate lies flat toward the riders (+z) with its hinge on the
// model's x axis: the race raises it by 3pi/16 before the start and lets it
// fall back when the gate drops.
dg_file startgate_model()
{
    qb_mesh plate;
    qb_box(plate, -1.6, 1.6, 0.02, 0.14, 0.0, 2.4);
    qb_mesh hinge;
    hinge.shininess = 40;
    qb_box(hinge, -1.75, 1.75, 0.0, 0.3, -0.3, 0.0);
    std::string s = qb_text({plate, hinge});
    return {"startgate.qb", std::vector<uint8_t>(s.begin(), s.end())};
}

dg_file startgate_shape()
{
    std::vector<shp_sphere> sp;
    for (double z : {0.5, 1.1, 1.7, 2.2})
        for (double x : {-1.1, 0.0, 1.1})
            sp.push_back({x, -0.1, z, 0.25, 0.4, 20000, 2000});
    std::string s = shp_text(sp);
    return {"startgate.shp", std::vector<uint8_t>(s.begin(), s.end())};
}

dg_file startgate_picture(const glyph_font& f)
{
    constexpr int size = 128;
    dg_canvas cv(size, size);
    dg_path all;
    all.rect(0, 0, size, size);
    cv.fill(all, {0.95, 0.75, 0.08, 1});
    dg_path border;
    border.rect(0, 0, size, 8);
    border.rect(0, size - 8, size, size);
    border.rect(0, 0, 8, size);
    border.rect(size - 8, 0, size, size);
    cv.fill(border, {0.1, 0.1, 0.1, 1});
    dg_path logo;
    double w = glyph_text_width(f, "RV", 56, 1.0);
    glyph_text(f, "RV", (size - w) / 2, 84, 56, 1.0, logo);
    cv.fill(logo, {0.1, 0.1, 0.1, 1});
    return {"startgate.ppm", ppm(size, size, cv.rgb8())};
}

// A clump of dirt: white so that the ground's colour tints it, soft edges.
dg_file roost_picture()
{
    constexpr int size = 32;
    std::vector<uint8_t> px(size * size * 4);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            double r = std::sqrt(dx * dx + dy * dy) + 0.25 * noise_fbm(x / 6.0, y / 6.0, 5, 2);
            double a = std::clamp((1 - r) * 2.5, 0.0, 1.0);
            double k = 0.8 + 0.2 * noise_fbm(x / 3.0, y / 3.0, 9, 2);
            uint8_t* p = &px[(y * size + x) * 4];
            p[0] = p[1] = p[2] = dg_byte(k);
            p[3] = dg_byte(a);
        }
    return {"roost.png", png_encode(px, size, size, png_kind::rgba, true)};
}

// Face directions follow the sky box's corners: texel (s, t) of each face.
dg_file sky_face(const char* name, int face)
{
    constexpr int size = 256;
    std::vector<uint8_t> rgb(size * size * 3);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double s = (x + 0.5) / size * 2 - 1, t = (y + 0.5) / size * 2 - 1;
            double d[3];
            switch (face) {
            case 0: d[0] = s; d[1] = -t; d[2] = -1; break;  // north, -z
            case 1: d[0] = 1; d[1] = -t; d[2] = s; break;   // east, +x
            case 2: d[0] = -s; d[1] = -t; d[2] = 1; break;  // south, +z
            case 3: d[0] = -1; d[1] = -t; d[2] = -s; break; // west, -x
            default: d[0] = s; d[1] = 1; d[2] = -t; break;  // up
            }
            double c[3];
            sky_colour(d[0], d[1], d[2], c);
            for (int q = 0; q < 3; q++)
                rgb[(y * size + x) * 3 + q] = dg_byte(c[q]);
        }
    return {name, ppm(size, size, rgb)};
}

// Up in the middle, straight down on the circle of radius 0.5.
dg_file sky_environment()
{
    constexpr int size = 128;
    std::vector<uint8_t> rgb(size * size * 3);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double u = (x + 0.5) / size - 0.5, v = (y + 0.5) / size - 0.5;
            double r = std::min(0.5, std::sqrt(u * u + v * v));
            double a = r * 2 * 3.14159265358979;
            double h = std::sin(a), dy = std::cos(a);
            double dx = r > 0 ? u / r * h : 0, dz = r > 0 ? v / r * h : 0;
            double c[3];
            sky_colour(dx, dy, dz, c);
            for (int q = 0; q < 3; q++)
                rgb[(y * size + x) * 3 + q] = dg_byte(c[q]);
        }
    return {"sky-env.ppm", ppm(size, size, rgb)};
}

} // namespace

void sky_colour(double dx, double dy, double dz, double out[3])
{
    double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    dx /= l;
    dy /= l;
    dz /= l;
    const double zenith[3] = {0.22, 0.42, 0.78}, horizon[3] = {0.74, 0.81, 0.9}, ground[3] = {0.3, 0.36, 0.3};
    double c[3];
    if (dy >= 0) {
        double t = std::pow(dy, 0.55);
        for (int q = 0; q < 3; q++)
            c[q] = horizon[q] + (zenith[q] - horizon[q]) * t;
        if (dy > 0.02) {
            double px = dx / dy * 0.8, pz = dz / dy * 0.8;
            double cloud = noise_fbm(px * 1.7, pz * 1.7, 41, 5);
            double cover = std::clamp((cloud - 0.1) * 2.2, 0.0, 1.0) * std::clamp(dy * 6, 0.0, 1.0);
            for (int q = 0; q < 3; q++)
                c[q] += (0.97 - c[q]) * cover * 0.85;
        }
    } else {
        double t = std::clamp(-dy * 4, 0.0, 1.0);
        for (int q = 0; q < 3; q++)
            c[q] = horizon[q] + (ground[q] - horizon[q]) * t;
    }
    const sun_light& sun = track_sun();
    double cosang = dx * sun.dir[0] + dy * sun.dir[1] + dz * sun.dir[2];
    double glow = std::pow(std::max(0.0, cosang), 600) * 0.6 + std::pow(std::max(0.0, cosang), 40) * 0.25;
    double disc = cosang > 0.99965 ? 1.0 : 0.0;
    for (int q = 0; q < 3; q++)
        out[q] = std::clamp(c[q] + glow + disc, 0.0, 1.0);
}

std::vector<dg_file> shared_assets(const glyph_font& f)
{
    std::vector<dg_file> out;
    out.push_back(startgate_model());
    out.push_back(startgate_picture(f));
    out.push_back(startgate_shape());
    out.push_back(roost_picture());
    const char* names[5] = {"sky-n.ppm", "sky-e.ppm", "sky-s.ppm", "sky-w.ppm", "sky-u.ppm"};
    for (int i = 0; i < 5; i++)
        out.push_back(sky_face(names[i], i));
    out.push_back(sky_environment());
    return out;
}
