// Instrument pictures. The dial fills its square with the needle's pivot in
// the middle: 0 RPM at 135 degrees left of straight up, 16000 RPM at 135
// degrees right. The shifter grid holds gears 1-6 row by row in a 3 x 3
// grid. The pit board's white panel sits under the HUD's writing area.
#include "datagen.h"
#include "png_writer.h"

#include <string>

namespace {

// Works in turns, then converts to radians, clockwise from straight up: 8000 RPM gives 0.375 -
// 0.375 = 0, and 16000 gives 0.375 of a turn.
double rpm_angle(double rpm)
{
    return (rpm * 0.000046875 - 0.375) * 2 * dg_pi;
}

void centred_text(const glyph_font& f, const std::string& text, double cx, double baseline,
                  double em, dg_path& out)
{
    // Centres the advance width, not the ink, so uneven side bearings shift the visible text
    // slightly.
    double w = glyph_text_width(f, text, em, 1.0);
    glyph_text(f, text, cx - w / 2, baseline, em, 1.0, out);
}

} // namespace

dg_file hud_tach_picture(const glyph_font& f)
{
    constexpr int size = 512;
    constexpr double c = size / 2.0, r = size / 2.0;
    dg_canvas cv(size, size);
    dg_path disc;
    disc.circle(c, c, 0.985 * r, 192);
    cv.fill_fn(disc, [&](double x, double y) {
        // A squared distance as a share of the squared radius, so no root is needed. The grey k
        // falls from 0.18 at the centre to about 0.10 at the disc's edge, where d is 0.97.
        double d = ((x - c) * (x - c) + (y - c) * (y - c)) / (r * r);
        double k = 0.10 + 0.08 * (1 - d);
        return dg_rgba{k, k, k * 1.1, 0.88};
    });
    dg_path rim;
    rim.arc_ring(c, c, 0.93 * r, 0.985 * r, 0, 2 * dg_pi);
    cv.fill(rim, {0.72, 0.74, 0.78, 1});
    dg_path red;
    // The red band starts at 12500 RPM, 0.211 of a turn or about 76 degrees right of straight up,
    // and ends where the scale does.
    red.arc_ring(c, c, 0.78 * r, 0.92 * r, rpm_angle(12500), rpm_angle(16000));
    cv.fill(red, {0.85, 0.08, 0.05, 0.9});
    dg_path ticks, labels;
    // An integer loop reaches 16000 exactly, so the last tick is drawn. That makes 33 ticks, with
    // a long thick one at each 1000 and a figure at each 2000.
    for (int rpm = 0; rpm <= 16000; rpm += 500) {
        double a = rpm_angle(rpm);
        bool major = rpm % 1000 == 0;
        double r0 = (major ? 0.78 : 0.84) * r, r1 = 0.915 * r;
        // Sine for x and minus cosine for y make angle 0 point up, as y grows downward. A major
        // tick runs from radius 199.68 to 234.24.
        ticks.segment(c + r0 * dg_sin(a), c - r0 * dg_cos(a), c + r1 * dg_sin(a),
                      c - r1 * dg_cos(a), major ? 7 : 3.5);
        if (rpm % 2000 == 0) {
            double lr = 0.64 * r;
            // The 17 pixels lower the baseline by roughly half a figure's height at size 48, so
            // that the number sits centred on its circle rather than standing on it.
            centred_text(f, std::to_string(rpm / 1000), c + lr * dg_sin(a),
                         c - lr * dg_cos(a) + 17, 48, labels);
        }
    }
    cv.fill(ticks, {1, 1, 1, 1});
    cv.fill(labels, {1, 1, 1, 1});
    dg_path unit;
    centred_text(f, "x1000 rpm", c, c + 0.62 * r, 30, unit);
    cv.fill(unit, {0.8, 0.8, 0.8, 1});
    dg_path hub;
    hub.circle(c, c, 0.36 * r);
    cv.fill(hub, {0.02, 0.02, 0.03, 0.9});
    dg_path hub_rim;
    hub_rim.arc_ring(c, c, 0.34 * r, 0.36 * r, 0, 2 * dg_pi);
    cv.fill(hub_rim, {0.5, 0.5, 0.55, 1});
    return {"tach.png", png_encode(cv.rgba8(), size, size, png_kind::rgba, false)};
}

dg_file hud_shifter_picture(const glyph_font& f)
{
    constexpr int size = 256;
    constexpr double cell = size / 3.0;
    dg_canvas cv(size, size);
    for (int gear = 0; gear < 6; gear++) {
        // The column is the remainder and the row the integer quotient: index 4, gear 5, gets
        // column 1 and row 1, so its centre is (128, 128). Six gears leave the bottom row of the
        // grid empty.
        double cx = (gear % 3 + 0.5) * cell, cy = (gear / 3 + 0.5) * cell;
        dg_path digit, shadow;
        std::string text = std::to_string(gear + 1);
        // Half the height of '1' in pixels goes below the cell's centre. With a top of 1400 in a
        // 2000-unit em that is 44.8 / 2 = 22.4. Using '1' for each gear keeps the figures of a row
        // on one baseline.
        double baseline = cy + glyph_measure(f, '1').top * 64 / glyph_units_per_em(f) / 2;
        centred_text(f, text, cx + 2.5, baseline + 2.5, 64, shadow);
        centred_text(f, text, cx, baseline, 64, digit);
        // The shadow is filled before the digit so that the digit covers it where they overlap.
        cv.fill(shadow, {0, 0, 0, 0.8});
        cv.fill(digit, {1, 0.78, 0.1, 1});
    }
    return {"shifter.png", png_encode(cv.rgba8(), size, size, png_kind::rgba, false)};
}

// The HUD shows rows 96..448 of the picture (v 0.1875 to 0.875) and writes
// its black text from x 190 over rows 128..371.
dg_file hud_pitboard_picture(const glyph_font& f)
{
    constexpr int size = 512;
    dg_canvas cv(size, size);
    // Each corner is one quadratic curve with its control point at the sharp corner. rad must not
    // exceed half the shorter side, or the straight edges would run backwards.
    auto rounded = [](double x0, double y0, double x1, double y1, double rad) {
        dg_path p;
        p.move_to(x0 + rad, y0);
        p.line_to(x1 - rad, y0);
        p.quad_to(x1, y0, x1, y0 + rad);
        p.line_to(x1, y1 - rad);
        p.quad_to(x1, y1, x1 - rad, y1);
        p.line_to(x0 + rad, y1);
        p.quad_to(x0, y1, x0, y1 - rad);
        p.line_to(x0, y0 + rad);
        p.quad_to(x0, y0, x0 + rad, y0);
        return p;
    };
    cv.fill(rounded(6, 100, 506, 444, 22), {0.08, 0.12, 0.22, 1});
    // Leaves 14 pixels of white before the writing at x 190 and 14 rows above its first row, 128;
    // the white ends at row 430, well below the last.
    cv.fill(rounded(176, 114, 496, 430, 10), {0.96, 0.96, 0.92, 1});
    // Chequered strip and label on the left.
    dg_path dark;
    for (int row = 0; row < 10; row++)
        for (int col = 0; col < 4; col++)
            if ((row + col) % 2 == 0)
                dark.rect(22 + col * 34, 126 + row * 22, 22 + (col + 1) * 34, 126 + (row + 1) * 22);
    // The same area as the squares: 4 columns of 34 reach from 22 to 158, and 10 rows of 22 from
    // 126 to 346. It has to be filled before the dark squares, which leave the light ones open.
    dg_path light;
    light.rect(22, 126, 158, 346);
    cv.fill(light, {0.95, 0.95, 0.95, 1});
    cv.fill(dark, {0.05, 0.05, 0.05, 1});
    dg_path label;
    centred_text(f, "PIT", 90, 412, 54, label);
    cv.fill(label, {1, 0.78, 0.1, 1});
    return {"pitboard.png", png_encode(cv.rgba8(), size, size, png_kind::rgba, false)};
}
