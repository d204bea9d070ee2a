// Pictures for the bikes, wheels and rider, painted cell by cell on the
// layouts of bike_atlas.h: a colour scheme per make and per skin, and the
// tangent-space normal maps (flat with raised stripes and knobs) and
// specular maps (RGB strength, alpha 255 = the material's exponent) that
// every skin of a layout shares.
#include "bike_atlas.h"
#include "datagen.h"
#include "png_writer.h"

#include "bike/physics/bike_info.h"

#include <array>
#include <set>

namespace {

// Must stay a multiple of 4, so that each atlas cell covers whole pixels, 64 at this size.
constexpr int side = 256;

using rgb = std::array<double, 3>;

struct picture {
    int channels;
    std::vector<uint8_t> px;
    // Pixels start at zero, so a cell that is not painted stays black, and fully transparent with
    // four channels.
    explicit picture(int c) : channels(c), px(size_t(side) * side * size_t(c), 0) {}

    // Fills the rectangle (file coordinates, v up) by colour(s, t) with s, t
    // the position inside it, 0..1, t up.
    template <class F>
    void paint(uv_rect r, F colour)
    {
        // Cover the whole cell, the inset margin included.
        int x0 = int(std::floor(r.u0 * 4)) * side / 4;
        // Floor and ceil undo the 1/64 inset. For column 2, u runs from 0.516 to 0.734, which
        // times 4 is 2.06 to 2.94, giving pixels 128 up to 192.
        int x1 = int(std::ceil(r.u1 * 4)) * side / 4;
        // Rows are stored top down while v points up, so the top edge v1 gives the first row.
        int y0 = int(std::floor((1 - r.v1) * 4)) * side / 4, y1 = int(std::ceil((1 - r.v0) * 4)) * side / 4;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                // Samples at pixel centres, so s and t stay strictly between 0 and 1; the first s
                // in a 64-pixel cell is 0.5/64. Patterns that scale and truncate them rely on not
                // reaching 1.
                double s = (x + 0.5 - x0) / (x1 - x0), t = 1 - (y + 0.5 - y0) / (y1 - y0);
                std::array<double, 4> c = colour(s, t);
                // The colour has four parts, but three-channel pictures drop the last. Values are
                // clamped before scaling, as a cast from outside 0 to 255 would wrap. 0.5 becomes
                // 128.
                for (int k = 0; k < channels; k++)
                    px[(size_t(y) * side + size_t(x)) * size_t(channels) + size_t(k)] =
                        uint8_t(std::lround(std::fmin(std::fmax(c[size_t(k)], 0.0), 1.0) * 255));
            }
    }
    void fill(uv_rect r, rgb c, double a = 1)
    {
        paint(r, [&](double, double) { return std::array<double, 4>{c[0], c[1], c[2], a}; });
    }
    dg_file file(const std::string& name) const
    {
        return {name, png_encode(px, side, side, channels == 4 ? png_kind::rgba : png_kind::rgb, true)};
    }
};

struct bike_scheme {
    rgb plastic, accent, frame, seat;
};

rgb mix(rgb a, rgb b, double t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

picture bike_picture(const bike_scheme& c)
{
    namespace ba = bike_atlas;
    picture p(3);
    p.fill(ba::plastic, c.plastic);
    p.paint(ba::graphic, [&](double s, double t) {
        // Slanted stripes repeat every 0.5 in s, and 0.12 of that is accent. At s 0.3, t 0.5 the
        // sum 0.55 wraps to 0.05, which is inside a stripe.
        bool stripe = std::fmod(s + t * 0.5, 0.5) < 0.12;
        rgb k = stripe ? c.accent : c.plastic;
        return std::array<double, 4>{k[0], k[1], k[2], 1};
    });
    p.fill(ba::seat, c.seat);
    p.fill(ba::metal, {0.45, 0.45, 0.47});
    p.fill(ba::frame, c.frame);
    p.fill(ba::dark, {0.08, 0.08, 0.09});
    p.fill(ba::chrome, {0.75, 0.75, 0.78});
    p.paint(ba::exhaust, [](double s, double) {
        rgb k = mix({0.55, 0.5, 0.45}, {0.3, 0.28, 0.25}, s);
        return std::array<double, 4>{k[0], k[1], k[2], 1};
    });
    p.fill(ba::bars, {0.2, 0.2, 0.22});
    p.fill(ba::rubber, {0.05, 0.05, 0.05});
    return p;
}

// Flat, with the graphic's stripes raised a little.
picture bike_normal_map()
{
    picture p(3);
    p.fill(atlas_cell(0, 0, 4, 4), {0.5, 0.5, 1});
    p.paint(bike_atlas::graphic, [](double s, double t) {
        // The same formula as the stripes in bike_picture; change both together, or the raised
        // edges leave the paint.
        double edge = std::fmod(s + t * 0.5, 0.5);
        // Only the two borders of a stripe tilt, away from its middle, which makes it look raised.
        // A tilt of -0.3 is stored as 0.35 and 0.3 as 0.65, since 0.5 stands for none.
        double nx = edge < 0.01 ? -0.3 : edge > 0.11 && edge < 0.12 ? 0.3 : 0;
        return std::array<double, 4>{0.5 + nx / 2, 0.5, 1, 1};
    });
    return p;
}

// Everything gets 0.3 first and the listed cells are painted over it, so a cell left out, such as
// the bike's frame and bars, keeps that strength.
picture specular_map(std::initializer_list<std::pair<uv_rect, double>> strengths)
{
    picture p(4);
    p.fill(atlas_cell(0, 0, 4, 4), {0.3, 0.3, 0.3}, 1);
    for (const auto& [r, k] : strengths)
        p.fill(r, {k, k, k}, 1);
    return p;
}

picture flat_normal_map()
{
    picture p(3);
    p.fill(atlas_cell(0, 0, 4, 4), {0.5, 0.5, 1});
    return p;
}

picture wheels_picture(rgb rim, rgb hub)
{
    namespace wa = wheel_atlas;
    picture p(3);
    p.paint(wa::tyre, [](double s, double t) {
        // An 8 by 8 checkerboard: s 0.3 and t 0.5 fall in column 2 and row 4, an even sum, so the
        // lighter 0.13.
        double k = (int(s * 8) + int(t * 8)) % 2 ? 0.09 : 0.13;
        return std::array<double, 4>{k, k, k, 1};
    });
    p.fill(wa::knob, {0.14, 0.14, 0.14});
    p.fill(wa::rim, rim);
    p.fill(wa::spoke, {0.78, 0.78, 0.8});
    p.fill(wa::hub, hub);
    p.fill(wa::disc, {0.6, 0.6, 0.62});
    return p;
}

picture wheels_normal_map()
{
    picture p = flat_normal_map();
    p.paint(wheel_atlas::tyre, [](double s, double t) {
        // Uses the same 8 by 8 grid as the tyre's checks. The outer 15 percent of each square
        // tilts outward on each side, so its middle stands up as a block.
        double fs = std::fmod(s * 8, 1), ft = std::fmod(t * 8, 1);
        double nx = fs < 0.15 ? -0.4 : fs > 0.85 ? 0.4 : 0, ny = ft < 0.15 ? -0.4 : ft > 0.85 ? 0.4 : 0;
        return std::array<double, 4>{0.5 + nx / 2, 0.5 + ny / 2, 1, 1};
    });
    return p;
}

// One scheme dresses both body and helmet, so a rider's two pictures match when made from the same
// entry.
struct rider_scheme {
    rgb jersey, pants, trim;
};

picture rider_picture(const rider_scheme& c)
{
    namespace ra = rider_atlas;
    picture p(3);
    p.paint(ra::jersey, [&](double s, double t) {
        // Trim makes a band across the middle, t 0.42 to 0.58, and a narrow strip along the cell's
        // left edge.
        rgb k = std::fabs(t - 0.5) < 0.08 || s < 0.06 ? c.trim : c.jersey;
        return std::array<double, 4>{k[0], k[1], k[2], 1};
    });
    p.paint(ra::pants, [&](double, double t) {
        rgb k = t > 0.85 ? c.trim : c.pants;
        return std::array<double, 4>{k[0], k[1], k[2], 1};
    });
    p.fill(ra::gloves, mix(c.trim, {0.1, 0.1, 0.1}, 0.5));
    p.fill(ra::boots, {0.85, 0.85, 0.85});
    p.fill(ra::skin, {0.85, 0.65, 0.5});
    p.fill(ra::trim, c.trim);
    return p;
}

picture head_picture(const rider_scheme& c)
{
    namespace ha = head_atlas;
    picture p(3);
    p.paint(ha::shell, [&](double s, double) {
        rgb k = std::fabs(s - 0.5) < 0.07 ? c.trim : c.jersey;
        return std::array<double, 4>{k[0], k[1], k[2], 1};
    });
    p.fill(ha::peak, c.trim);
    p.fill(ha::chin, c.jersey);
    p.fill(ha::goggle, {0.1, 0.1, 0.1});
    p.fill(ha::lens, {0.6, 0.45, 0.2});
    return p;
}

std::string plain(const char* data_name)
{
    return data_name + 1;
}

// "@a.png" with "_norm" becomes "a_norm.png". The name needs a dot, or insert would throw.
std::string with_suffix(const char* data_name, const char* suffix)
{
    std::string n = plain(data_name);
    return n.insert(n.rfind('.'), suffix);
}

const rgb white = {0.95, 0.95, 0.95}, black = {0.08, 0.08, 0.08};

// The make's paint by its texture's base name; alt skins shift it.
bike_scheme make_scheme(const std::string& base, int alt)
{
    // Names that match no test below keep this grey with black.
    rgb plastic = {0.8, 0.8, 0.8}, accent = black;
    if (base.starts_with("crf") || base.starts_with("cr"))
        plastic = {0.85, 0.08, 0.08}, accent = white;
    if (base.starts_with("kx"))
        plastic = {0.35, 0.78, 0.1}, accent = black;
    if (base.starts_with("rm"))
        plastic = {0.96, 0.82, 0.08}, accent = {0.1, 0.2, 0.7};
    if (base.starts_with("yz"))
        plastic = {0.1, 0.25, 0.8}, accent = white;
    // Must follow the "yz" test, which also matches this name and would otherwise overwrite its
    // colours.
    if (base == "yz250f_se")
        plastic = white, accent = {0.1, 0.25, 0.8};
    if (base == "125sx")
        plastic = {0.95, 0.45, 0.05}, accent = white;
    // Runs after all the name tests, since it reworks their result. Alt 1 trades the two colours;
    // alt 2 goes 55 percent towards black, taking a 0.85 channel to about 0.43.
    if (alt == 1)
        std::swap(plastic, accent);
    if (alt == 2)
        plastic = mix(plastic, black, 0.55);
    rgb frame = base.starts_with("kx") || base.starts_with("rm") ? rgb{0.2, 0.2, 0.22} : rgb{0.72, 0.72, 0.74};
    return {plastic, accent, frame, black};
}

// Entry 0 is the default rider and 1 to 3 are the "-alt" skins of the same number.
const rider_scheme rider_schemes[4] = {
    {{0.1, 0.3, 0.85}, {0.2, 0.2, 0.25}, white},
    {{0.85, 0.1, 0.1}, {0.9, 0.9, 0.9}, black},
    {{0.1, 0.6, 0.2}, {0.15, 0.15, 0.15}, {0.95, 0.85, 0.1}},
    {{0.95, 0.5, 0.05}, {0.1, 0.1, 0.4}, white},
};

}  // namespace

std::vector<dg_file> bike_textures()
{
    namespace ba = bike_atlas;
    std::vector<dg_file> out;
    std::set<std::string> made;
    for (const bike_info* b : bike_info_list) {
        // Bikes that share a texture get one set of pictures, and the first of them decides the
        // number of alts below.
        if (!b || !made.insert(b->bike_texture).second)
            continue;
        std::string base = plain(b->bike_texture);
        // The extension comes off because make_scheme compares whole names, and the alt files are
        // named from the base.
        base.erase(base.rfind('.'));
        out.push_back(bike_picture(make_scheme(base, 0)).file(plain(b->bike_texture)));
        out.push_back(bike_normal_map().file(with_suffix(b->bike_texture, "_norm")));
        out.push_back(specular_map({{ba::plastic, 0.5}, {ba::graphic, 0.5}, {ba::metal, 0.7}, {ba::chrome, 1},
                                    {ba::exhaust, 0.6}, {ba::seat, 0.05}, {ba::rubber, 0.02}, {ba::dark, 0.1}})
                          .file(with_suffix(b->bike_texture, "_spec")));
        // These two get their own paint and maps but no alternative skins.
        if (base == "yz250f_se" || base == "125sx")
            continue;
        int alts = b->two_stroke ? 1 : 2;
        for (int n = 1; n <= alts; n++)
            out.push_back(bike_picture(make_scheme(base, n)).file(base + "-alt" + std::to_string(n) + ".png"));
    }

    // Wheels and rider are shared by all bikes, so their names come from the first entry, which
    // must not be null.
    const bike_info& b = *bike_info_list[0];
    namespace wa = wheel_atlas;
    out.push_back(wheels_picture({0.1, 0.1, 0.1}, {0.5, 0.5, 0.52}).file(plain(b.wheels_texture)));
    out.push_back(wheels_normal_map().file(with_suffix(b.wheels_texture, "_norm")));
    out.push_back(specular_map({{wa::tyre, 0.05}, {wa::knob, 0.05}, {wa::rim, 0.8}, {wa::spoke, 1}})
                      .file(with_suffix(b.wheels_texture, "_spec")));
    const rgb alt_rims[2] = {{0.85, 0.7, 0.1}, {0.75, 0.75, 0.78}};
    // Skins count from 1 but the rims from 0, hence n - 1. Normal and specular maps are not
    // repeated, as only the colours differ.
    for (int n = 1; n <= 2; n++)
        out.push_back(wheels_picture(alt_rims[n - 1], {0.3, 0.3, 0.32})
                          .file(with_suffix(b.wheels_texture, ("-alt" + std::to_string(n)).c_str())));

    out.push_back(rider_picture(rider_schemes[0]).file(plain(b.body_texture)));
    out.push_back(flat_normal_map().file(with_suffix(b.body_texture, "_norm")));
    out.push_back(head_picture(rider_schemes[0]).file(plain(b.head_texture)));
    out.push_back(flat_normal_map().file(with_suffix(b.head_texture, "_norm")));
    // The helmet gets a specular map, while the body has only its colour and normal pictures.
    out.push_back(specular_map({{head_atlas::shell, 0.8}, {head_atlas::lens, 1}, {head_atlas::goggle, 0.1}})
                      .file(with_suffix(b.head_texture, "_spec")));
    for (int n = 1; n <= 3; n++) {
        std::string alt = "-alt" + std::to_string(n);
        out.push_back(rider_picture(rider_schemes[n]).file(with_suffix(b.body_texture, alt.c_str())));
        out.push_back(head_picture(rider_schemes[n]).file(with_suffix(b.head_texture, alt.c_str())));
    }
    return out;
}
