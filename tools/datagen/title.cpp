// The title card behind the main menu and the loading screen: an evening
// sky over pine hills, a rider in the air over a jump, and the game's name.
#include "datagen.h"

#include <string>

namespace {

dg_rgba mix(dg_rgba a, dg_rgba b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

void hills(dg_path& p, double base, double amp, double phase, int size)
{
    p.move_to(0, size);
    for (int x = 0; x <= size; x += 4) {
        double y = base - amp * (0.6 * dg_sin(x * 0.011 + phase) + 0.4 * dg_sin(x * 0.027 + 2 * phase));
        p.line_to(x, y);
    }
    p.line_to(size, size);
}

void pines(dg_path& p, double base, double spacing, double height, int size, uint64_t seed)
{
    dg_rng rng(seed);
    for (double x = 4; x < size; x += spacing * (0.6 + 0.8 * rng.uniform())) {
        double h = height * (0.7 + 0.6 * rng.uniform());
        double y = base + 6 * rng.uniform();
        p.polygon({{x, y - h}, {x + h * 0.22, y}, {x - h * 0.22, y}});
    }
}

void rider(dg_path& p, double x, double y, double k)
{
    auto P = [&](double u, double v) { return dg_point{x + u * k, y + v * k}; };
    p.arc_ring(x - 30 * k, y + 10 * k, 11 * k, 17 * k, 0, 2 * dg_pi);
    p.arc_ring(x + 32 * k, y + 2 * k, 11 * k, 17 * k, 0, 2 * dg_pi);
    p.contours.push_back({P(-30, 10), P(-8, -6), P(14, -10), P(28, -20), P(34, -16), P(32, 2),
                          P(24, 4), P(10, 2), P(-4, 8), P(-26, 16)});
    p.contours.push_back({P(-12, -8), P(-18, -34), P(-8, -50), P(6, -46), P(10, -30), P(20, -22),
                          P(22, -16), P(4, -22), P(0, -10)});
    p.circle(x - 4 * k, y - 58 * k, 9 * k, 32);
}

} // namespace

dg_file title_picture(const glyph_font& f)
{
    constexpr int size = 512;
    dg_canvas cv(size, size);
    dg_path all;
    all.rect(0, 0, size, size);
    const dg_rgba top{0.05, 0.09, 0.25, 1}, mid{0.36, 0.33, 0.55, 1}, low{0.98, 0.62, 0.3, 1};
    cv.fill_fn(all, [&](double, double y) {
        double t = y / 340;
        return t < 0.55 ? mix(top, mid, t / 0.55) : mix(mid, low, std::min(1.0, (t - 0.55) / 0.45));
    });
    dg_path sun;
    sun.circle(360, 318, 34);
    cv.fill(sun, {1, 0.86, 0.55, 0.9});
    dg_path far_hills, far_trees, near_hills, near_trees;
    hills(far_hills, 330, 18, 0.4, size);
    pines(far_trees, 318, 14, 26, size, 11);
    cv.fill(far_hills, {0.2, 0.22, 0.32, 1});
    cv.fill(far_trees, {0.2, 0.22, 0.32, 1});
    hills(near_hills, 380, 14, 2.1, size);
    pines(near_trees, 372, 22, 48, size, 23);
    cv.fill(near_hills, {0.07, 0.12, 0.1, 1});
    cv.fill(near_trees, {0.07, 0.12, 0.1, 1});
    dg_path dirt;
    dirt.contours.push_back({{0, 430}, {150, 418}, {215, 384}, {250, 384}, {258, 420}, {360, 416},
                             {400, 396}, {430, 398}, {470, 424}, {512, 428}, {512, 512}, {0, 512}});
    cv.fill(dirt, {0.36, 0.24, 0.14, 1});
    dg_path rider_path;
    rider(rider_path, 318, 300, 1.25);
    cv.fill(rider_path, {0.03, 0.03, 0.04, 1});

    const std::string name = "RUTVALE", tag = "M O T O C R O S S";
    double em = 86, w = glyph_text_width(f, name, em, 1.0);
    dg_path shadow, text, sub;
    glyph_text(f, name, (size - w) / 2 + 4, 128 + 4, em, 1.0, shadow);
    glyph_text(f, name, (size - w) / 2, 128, em, 1.0, text);
    double sw = glyph_text_width(f, tag, 30, 1.0);
    glyph_text(f, tag, (size - sw) / 2, 178, 30, 1.0, sub);
    cv.fill(shadow, {0, 0, 0, 0.6});
    cv.fill_fn(text, [](double, double y) {
        double t = std::clamp((y - 50) / 90, 0.0, 1.0);
        return dg_rgba{1, 1 - 0.25 * t, 0.55 - 0.45 * t, 1};
    });
    cv.fill(sub, {0.95, 0.95, 1, 1});

    std::vector<uint8_t> rgb = cv.rgb8();
    std::string header = "P6\n512 512\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return {"title.ppm", bytes};
}
