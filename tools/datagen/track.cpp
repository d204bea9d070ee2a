// The sample track "pinegully": ground files, tiles, timing and the map;
// the objects, lighting and their pictures come from track_objects.cpp.
#include "course.h"
#include "datagen.h"
#include "png_writer.h"
#include "terrain.h"

#include <cmath>
#include <cstdio>

namespace {

const std::string folder = "pinegully";

std::vector<uint8_t> text_bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Header, then ":" and the samples low byte first: no PNG, so the file (and
// the track digest) does not depend on the zlib release.
dg_file height_field(const terrain_data& t)
{
    char header[128];
    std::snprintf(header, sizeof header, "%d %f %f %f\n:", course_level, course_spacing, t.min_h, t.max_h);
    std::vector<uint8_t> b = text_bytes(header);
    for (uint16_t v : t.samples) {
        b.push_back((uint8_t)v);
        b.push_back((uint8_t)(v >> 8));
    }
    return {folder + "/terrain.hf", b};
}

dg_file pnm(const std::string& name, const char* magic, int n, const std::vector<uint8_t>& px)
{
    char header[64];
    std::snprintf(header, sizeof header, "%s\n%d %d\n255\n", magic, n, n);
    std::vector<uint8_t> b = text_bytes(header);
    b.insert(b.end(), px.begin(), px.end());
    return {folder + "/" + name, b};
}

std::string fmt(const char* f, double a, double b, double c)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// Start gates across the start straight, checkpoints evenly around the lap
// (the lap line on the start straight just ahead of the gates), and a first
// lap and a normal lap over all of them.
dg_file timing_gates(const course& c, const terrain_data& t)
{
    std::string s = "startinggate:\n";
    const course_sample& g = course_at(c, c.start_s);
    for (int i = 0; i < start_gate_count; i++) {
        double lat = (i - (start_gate_count - 1) / 2.0) * 3.6;
        double x = g.x + g.tz * lat, z = g.z - g.tx * lat;
        s += fmt("[%f %f %f]", x, 0.0, z) + fmt(" %f\n", std::atan2(-g.tx, -g.tz), 0, 0);
    }
    s += "checkpoints:\n";
    std::vector<double> gates = course_gate_s(c);
    int m = (int)gates.size();
    for (double at : gates) {
        const course_sample& p = course_at(c, at);
        double radius = course_half_width(c, at) + 14;
        s += fmt("%f ", radius, 0, 0) + fmt("[%f %f %f]", p.x, terrain_height(t, p.x, p.z), p.z) + " " +
             fmt("[%f %f %f]", p.tx, 0.0, p.tz) + "\n";
    }
    std::string lap;
    for (int i = 0; i < m; i++)
        lap += std::to_string(i) + " ";
    s += "firstlap:\n" + lap + "\nnormallap:\n" + lap + "\n";
    return {folder + "/timing_gates", text_bytes(s)};
}

} // namespace

std::vector<dg_file> track_pinegully(const glyph_font& f)
{
    const course& c = course_get();
    const terrain_data& t = terrain_get();
    std::vector<dg_file> out;
    out.push_back({folder + "/desc", text_bytes("Pine Gully\n")});
    out.push_back(height_field(t));
    out.push_back(pnm("shadingx2.ppm", "P6", t.n, t.shading));
    out.push_back(pnm("shadows.pgm", "P5", t.n, t.lit));
    out.push_back({folder + "/tilemap", t.tilemap});
    for (dg_file& d : track_tiles(folder))
        out.push_back(std::move(d));
    out.push_back(timing_gates(c, t));
    for (dg_file& d : track_objects(f, folder))
        out.push_back(std::move(d));
    for (dg_file& d : racing_lines(folder))
        out.push_back(std::move(d));
    return out;
}
