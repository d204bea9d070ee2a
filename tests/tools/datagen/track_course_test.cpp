// The sample course read back from the written height field along the
// generator's centre line: a lap with jumps, berms and whoops that a bike
// can ride.
#include "course.h"
#include "generated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

struct heights {
    int n = 0;
    float s = 0, lo = 0, hi = 0;
    std::vector<float> h;
    // Blends the four grid points around a position. Clamping to n - 1.001 keeps i + 1 and j + 1
    // on the grid: with 129 points the largest i is 127, so 128 is the last one read. Positions
    // off the field take the height at its edge.
    double at(double x, double z) const
    {
        double fx = std::clamp(x / s, 0.0, n - 1.001), fz = std::clamp(z / s, 0.0, n - 1.001);
        int i = (int)fx, j = (int)fz;
        double u = fx - i, v = fz - j;
        auto H = [&](int a, int b) { return h[(size_t)b * n + a]; };
        return (H(i, j) * (1 - u) + H(i + 1, j) * u) * (1 - v) + (H(i, j + 1) * (1 - u) + H(i + 1, j + 1) * u) * v;
    }
};

const heights& field()
{
    // The static is filled on the first call, so one test program reads and converts the file only
    // once.
    static heights f = [] {
        heights r;
        std::vector<uint8_t> b = generated_file("pinegully/terrain.hf");
        std::string head(b.begin(), b.begin() + 100);
        int level = 0, used = 0;
        // %n stores how many characters were consumed, and the space before it swallows the
        // newline. That leaves used at the ':' and the samples one byte later.
        std::sscanf(head.c_str(), "%d %f %f %f %n", &level, &r.s, &r.lo, &r.hi, &used);
        r.n = 2 * (1 << level) + 1;
        r.h.resize((size_t)r.n * r.n);
        for (size_t p = 0; p < r.h.size(); p++) {
            // Samples are 16-bit, low byte first, and scale linearly: 0 gives lo and 65535 gives
            // hi.
            int v = b[used + 1 + 2 * p] | b[used + 2 + 2 * p] << 8;
            r.h[p] = r.lo + v * (r.hi - r.lo) / 65535;
        }
        return r;
    }();
    return f;
}

double centre_height(const course& c, double s)
{
    const course_sample& p = course_at(c, s);
    return field().at(p.x, p.z);
}

double side_height(const course& c, double s, double lateral)
{
    const course_sample& p = course_at(c, s);
    // The offset is perpendicular to (tx, tz). For (0, 1) a lateral of 5 adds 5 to x; for (1, 0)
    // it takes 5 from z.
    return field().at(p.x + p.tz * lateral, p.z - p.tx * lateral);
}

} // namespace

TEST(track_course, lap_length_and_layout)
{
    const course& c = course_get();
    EXPECT_GE(c.length, 2000);
    EXPECT_LE(c.length, 4000);
    int jumps = 0, whoops = 0, step_ups = 0, tabletops = 0, doubles = 0;
    for (const course_feature& f : c.features) {
        // Every kind except whoops counts as a jump, so step-ups, tabletops and doubles are
        // counted here as well as in their own totals.
        jumps += f.kind != feature_kind::whoops;
        whoops += f.kind == feature_kind::whoops;
        step_ups += f.kind == feature_kind::step_up;
        tabletops += f.kind == feature_kind::tabletop;
        doubles += f.kind == feature_kind::double_jump;
    }
    EXPECT_GE(jumps, 6);
    EXPECT_GE(whoops, 1);
    EXPECT_GE(step_ups, 1);
    EXPECT_GE(tabletops, 2);
    EXPECT_GE(doubles, 2);
    // The course never comes near itself except where it runs on.
    for (size_t i = 0; i < c.samples.size(); i += 5)
        for (size_t j = i + 5; j < c.samples.size(); j += 5) {
            // The lap is closed, so the gap is taken the shorter way round. Of 1000 samples, 10
            // and 990 are only 20 apart and are skipped as neighbours.
            double along = std::min<double>(j - i, c.samples.size() - (j - i));
            if (along < 200)
                continue;
            double d = std::hypot(c.samples[i].x - c.samples[j].x, c.samples[i].z - c.samples[j].z);
            ASSERT_GT(d, 80) << "at " << i << " and " << j;
        }
}

TEST(track_course, jumps_rise_out_of_the_ground)
{
    const course& c = course_get();
    for (const course_feature& f : c.features) {
        // The ground level is the mean of two points, 15 before the feature and 15 past its end,
        // so a feature on a slope is still judged by its own height.
        double base = (centre_height(c, f.s - 15) + centre_height(c, f.s + f.length + 15)) / 2;
        double top = -1e9;
        for (double u = 0; u <= f.length; u += 1)
            top = std::max(top, centre_height(c, f.s + u) - base);
        SCOPED_TRACE("feature at " + std::to_string(f.s));
        EXPECT_GT(top, f.kind == feature_kind::whoops ? 1.5 : 3.0);
        EXPECT_LT(top, 9.0);
    }
    // Whoops: a row of separate bumps.
    for (const course_feature& f : c.features) {
        if (f.kind != feature_kind::whoops)
            continue;
        int peaks = 0;
        for (double u = 2; u < f.length - 2; u += 1) {
            double a = centre_height(c, f.s + u - 1), b = centre_height(c, f.s + u), d = centre_height(c, f.s + u + 1);
            // A flat top counts once, at its first sample, because only the left comparison is
            // strict. The drop of more than 1 within the next 8 keeps small ripples from counting
            // as bumps.
            peaks += b > a && b >= d && b - centre_height(c, f.s + u + 8) > 1;
        }
        EXPECT_GE(peaks, 8);
    }
}

TEST(track_course, turns_are_bermed)
{
    const course& c = course_get();
    int bermed = 0;
    bool in_turn = false;
    for (double s = 0; s < c.length; s += 2) {
        double k = course_at(c, s).curvature;
        // A curvature under 0.8 / 60, which is a radius above 75, counts as straight and ends the
        // current turn.
        if (std::fabs(k) * 60 < 0.8) {
            in_turn = false;
            continue;
        }
        double hw = course_half_width(c, s);
        double out = k > 0 ? -1 : 1; // toward the outside of the turn
        // Outer edge minus inner edge, so a positive rise means the turn is banked up on its
        // outside.
        double rise = side_height(c, s, out * hw) - side_height(c, s, -out * hw);
        // in_turn stays set until the course straightens, so a long berm counts once, however many
        // samples lie on it.
        if (!in_turn && rise > 2.0) {
            bermed++;
            in_turn = true;
        }
    }
    EXPECT_GE(bermed, 2);
}

TEST(track_course, surface_is_rideable)
{
    const course& c = course_get();
    // No step along the centre line steeper than a jump face, and the
    // course surface stays smooth across its width.
    for (double s = 0; s < c.length; s += 1) {
        double a = centre_height(c, s), b = centre_height(c, s + 1);
        // The samples are 1 apart along the course, so this limits the slope to under 45 degrees.
        ASSERT_LT(std::fabs(b - a), 1.0) << "at " << s;
        double hw = course_half_width(c, s);
        // Neighbouring points 2 apart across the width may differ by less than 1.5, which checks
        // the surface from edge to edge.
        for (double l = -hw; l < hw; l += 2)
            ASSERT_LT(std::fabs(side_height(c, s, l + 2) - side_height(c, s, l)), 1.5) << s << " " << l;
    }
}
