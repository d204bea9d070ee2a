// The title card behind the main menu and the loading screen: an evening
// sky over pine hills, a rider in the air over a jump, and the game's name.
#include "datagen.h"

#include <string>

namespace {

// The result is opaque whatever alpha a and b carry.
dg_rgba mix(dg_rgba a, dg_rgba b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Traces the crest from left to right and closes it along the canvas bottom, so the fill covers
// all the ground below. y grows downward, hence the minus; the weights 0.6 and 0.4 add up to 1,
// which keeps the crest within amp of base.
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
    // The gap to the next tree is spacing times 0.6 to 1.4, and the height varies from 0.7 to 1.3
    // times the given one. Each tree is a triangle 0.44 times as wide as it is high.
    for (double x = 4; x < size; x += spacing * (0.6 + 0.8 * rng.uniform())) {
        double h = height * (0.7 + 0.6 * rng.uniform());
        double y = base + 6 * rng.uniform();
        p.polygon({{x, y - h}, {x + h * 0.22, y}, {x - h * 0.22, y}});
    }
}

// Bike and rider in the air, nose up, facing right; k scales, (x, y) is
// the middle between the axles. Each part is filled on its own so that
// overlaps never cancel out.
void rider(dg_canvas& cv, double x, double y, double k, dg_rgba ink)
{
    // Turns rider units into canvas pixels, with negative v upward. At k = 1.3 around (318, 300)
    // the rear axle (-30, 12) lands on (279, 315.6).
    auto P = [&](double u, double v) { return dg_point{x + u * k, y + v * k}; };
    auto fill = [&](const dg_path& p) { cv.fill(p, ink); };
    // The end points come in as canvas pixels, already through P, but the width is in rider units
    // and is scaled here. The circles round the ends so that joined limbs show no notches.
    auto stroke = [&](dg_point a, dg_point b, double w) {
        dg_path p;
        p.segment(a.x, a.y, b.x, b.y, w * k);
        p.circle(a.x, a.y, w * k / 2, 16);
        p.circle(b.x, b.y, w * k / 2, 16);
        fill(p);
    };
    // The front axle sits 14 units above the rear one, which gives the nose-up attitude.
    dg_point rear = P(-30, 12), front = P(30, -2);
    for (dg_point w : {rear, front}) {
        dg_path tyre;
        tyre.arc_ring(w.x, w.y, 11 * k, 16 * k, 0, 2 * dg_pi);
        fill(tyre);
        dg_path hub;
        hub.circle(w.x, w.y, 3 * k, 16);
        fill(hub);
    }
    stroke(rear, P(-6, 0), 4);                        // swingarm
    stroke(front, P(18, -30), 4);                     // fork
    stroke(P(18, -30), P(12, -36), 3);                // bars
    dg_path body;
    body.contours.push_back({P(-8, 4), P(-14, -8), P(-26, -10), P(-36, -6), P(-34, -12), P(-10, -18),
                             P(14, -24), P(20, -18), P(10, -6), P(4, 4)});
    fill(body);                                       // engine, tank, seat, fender
    dg_path fender;
    fender.contours.push_back({P(22, -16), P(40, -14), P(38, -10), P(22, -12)});
    fill(fender);
    stroke(P(-12, -20), P(-2, -46), 9);               // back
    stroke(P(-2, -46), P(12, -36), 4.5);              // arm
    stroke(P(-12, -20), P(2, -22), 6);                // thigh
    stroke(P(2, -22), P(-4, -6), 5);                  // shin
    dg_path helmet;
    helmet.circle(P(4, -54).x, P(4, -54).y, 8 * k, 32);
    fill(helmet);
    dg_path visor;
    visor.contours.push_back({P(8, -60), P(16, -58), P(12, -54)});
    fill(visor);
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
        // The gradient ends at y = 340 and keeps the low colour below that. The halves meet at t =
        // 0.55, y = 187, where both give mid, so no band shows.
        double t = y / 340;
        return t < 0.55 ? mix(top, mid, t / 0.55) : mix(mid, low, std::min(1.0, (t - 0.55) / 0.45));
    });
    dg_path sun;
    sun.circle(360, 318, 34);
    cv.fill(sun, {1, 0.86, 0.55, 0.9});
    // Everything from here on is painted far to near: the far hills cover the lower part of the
    // sun, and each later layer hides what lies behind it.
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
    // The first ten points are the ground line, with the jump's flat top at y = 384 and its steep
    // drop between x = 250 and 258. The last two close the shape along the canvas bottom.
    dirt.contours.push_back({{0, 430}, {150, 418}, {215, 384}, {250, 384}, {258, 420}, {360, 416},
                             {400, 396}, {430, 398}, {470, 424}, {512, 428}, {512, 512}, {0, 512}});
    cv.fill(dirt, {0.36, 0.24, 0.14, 1});
    rider(cv, 318, 300, 1.3, {0.03, 0.03, 0.04, 1});

    const std::string name = "RUTVALE", tag = "M O T O C R O S S";
    double em = 86, w = glyph_text_width(f, name, em, 1.0);
    dg_path shadow, text, sub;
    // Same text as below, moved 4 pixels right and down. It has to be filled before the text, or
    // it would darken the letters.
    glyph_text(f, name, (size - w) / 2 + 4, 128 + 4, em, 1.0, shadow);
    glyph_text(f, name, (size - w) / 2, 128, em, 1.0, text);
    double sw = glyph_text_width(f, tag, 30, 1.0);
    glyph_text(f, tag, (size - sw) / 2, 178, 30, 1.0, sub);
    cv.fill(shadow, {0, 0, 0, 0.6});
    cv.fill_fn(text, [](double, double y) {
        // Runs from pale yellow at y = 50 to orange at y = 140; halfway, at y = 95, green is 0.875
        // and blue 0.325.
        double t = std::clamp((y - 50) / 90, 0.0, 1.0);
        return dg_rgba{1, 1 - 0.25 * t, 0.55 - 0.45 * t, 1};
    });
    cv.fill(sub, {0.95, 0.95, 1, 1});

    std::vector<uint8_t> rgb = cv.rgb8();
    // The binary PPM header spells out the picture size, so it has to change together with the
    // size constant; readers take the pixel bytes right after the last newline.
    std::string header = "P6\n512 512\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return {"title.ppm", bytes};
}
