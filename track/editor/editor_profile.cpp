// The gradient profile: heights over distance from A, points in ascending
// distance, each segment a straight line or a cubic Hermite curve whose
// end slopes come from the neighbouring chords (a curve meets a line with
// the line's slope). Sampling reads the snapshot every grid step from A
// to B, counting the steps, and simplifies the list whenever it fills.
#include "track/editor/editor_brush.h"

#include "track/editor/editor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float simplify_tolerance = 0.125f;
// Leaves one slot of the array free for the end point B.
constexpr int sample_limit = editor_profile_max - 1;

float chord(int a)
{
    const editor_profile_point& p = editor.profile[size_t(a)];
    const editor_profile_point& q = editor.profile[size_t(a + 1)];
    return (q.height - p.height) / (q.distance - p.distance);
}

int append_point(int count, float d, float h)
{
    editor.profile[size_t(count)] = {d, h};
    return count + 1;
}

} // namespace

// After a line, a point takes that line's slope; between two curves, the mean of both chords;
// after a curve and before a line, the slope of the line ahead. Chords of 1 and 3 thus give 1, 2
// or 3. The end points and indices beyond them take the end chords.
float editor_profile_slope(int i)
{
    int count = editor.profile_count;
    if (count < 2)
        return 0;
    if (i <= 0)
        return chord(0);
    if (i >= count - 1)
        return chord(count - 2);
    if (!editor.profile_curve[size_t(i - 1)])
        return chord(i - 1);
    if (editor.profile_curve[size_t(i)])
        return (chord(i - 1) + chord(i)) / 2;
    return chord(i);
}

float editor_profile_value(float d)
{
    int count = editor.profile_count;
    if (count == 0)
        return 0;
    const auto& p = editor.profile;
    if (d < p[0].distance)
        return p[0].height;
    for (int i = 0; i < count - 1; ++i) {
        float d0 = p[size_t(i)].distance, d1 = p[size_t(i + 1)].distance;
        // Segments are half-open, so a point belongs to the segment it starts. One of zero length
        // never matches, which keeps the division below from having a zero divisor.
        if (!(d0 <= d && d < d1))
            continue;
        float h0 = p[size_t(i)].height, h1 = p[size_t(i + 1)].height;
        float t = (d - d0) / (d1 - d0);
        if (!editor.profile_curve[size_t(i)])
            return h0 + t * (h1 - h0);
        float dx = d1 - d0;
        // Slopes are per foot but t runs from 0 to 1, so they are scaled by the segment's length.
        // With h0 = 0, h1 = 10 and flat ends, t = 0.5 gives 7.5 - 2.5 = 5.
        float m0 = editor_profile_slope(i) * dx, m1 = editor_profile_slope(i + 1) * dx;
        return h0 + m0 * t + (3 * (h1 - h0) - 2 * m0 - m1) * t * t + (m1 + m0 + 2 * (h0 - h1)) * t * t * t;
    }
    return p[size_t(count - 1)].height;
}

float editor_gradient_value(float x, float z)
{
    const auto [ax, az] = editor.gradient_a;
    float px = x - ax, pz = z - az;
    float bx = editor.gradient_b[0] - ax, bz = editor.gradient_b[1] - az;
    float along = px * bx + pz * bz;
    float len2 = bx * bx + bz * bz;
    // Behind A only the distance from the line A-B counts.
    if (along < 0 && len2 > 0) {
        // Removes the part of the offset along A-B. With A at (0, 0) and B at (10, 0), the point
        // (-3, 4) becomes (0, 4), distance 4, while (3, 4) ahead of A has distance 5.
        px -= bx * along / len2;
        pz -= bz * along / len2;
    }
    return editor_profile_value(std::sqrt(px * px + pz * pz));
}

float editor_profile_max_deviation(std::span<const editor_profile_point> run)
{
    size_t m = run.size();
    if (m < 3)
        return 0;
    float dx = run[m - 1].distance - run[0].distance, dh = run[m - 1].height - run[0].height;
    float len = std::sqrt(dx * dx + dh * dh);
    float worst = 0;
    for (size_t i = 1; i + 1 < m; ++i) {
        float px = run[i].distance - run[0].distance, ph = run[i].height - run[0].height;
        // Ends on top of each other: the distance from them.
        float dev = len > 0 ? std::fabs(px * -dh + ph * dx) / len : std::sqrt(px * px + ph * ph);
        worst = std::fmax(worst, dev);
    }
    return worst;
}

// Works in place and returns the new count; entries past it are stale. From each kept point a run
// grows until m points fail the tolerance or reach the end. The first m - 1 fit, so their m - 3
// inner points go. Five points on a straight line stop at m = 5 and leave points 0, 3 and 4; the
// last point is kept.
int editor_profile_simplify(std::span<editor_profile_point> points)
{
    int count = int(points.size());
    for (int a = 0; a < count; ++a) {
        int m = 3;
        while (m < count - a && editor_profile_max_deviation(points.subspan(size_t(a), size_t(m))) <= simplify_tolerance)
            ++m;
        int drop = m - 3;
        if (drop <= 0)
            continue;
        for (int i = a + 1; i + drop < count; ++i)
            points[size_t(i)] = points[size_t(i + drop)];
        count -= drop;
    }
    return count;
}

void editor_profile_sample()
{
    const terrain& t = *editor.terrain;
    const auto [ax, az] = editor.gradient_a;
    float bx = editor.gradient_b[0] - ax, bz = editor.gradient_b[1] - az;
    float len = std::sqrt(bx * bx + bz * bz);
    int count = 0;
    for (long long i = 0;; ++i) {
        // Multiplying the step count avoids piling up rounding errors. When A and B coincide the
        // loop ends at once, before any division by len.
        float d = float(i) * t.spacing;
        if (!(d < len))
            break;
        float h = editor_snapshot_height_at(t, t.max_level, ax + bx * d / len, az + bz * d / len);
        count = append_point(count, d, h);
        if (count >= sample_limit) {
            count = editor_profile_simplify(std::span(editor.profile.data(), size_t(count)));
            // When nothing can be dropped, a sample that took the spare slot is discarded here,
            // which keeps that slot free for B.
            count = std::min(count, sample_limit);
        }
    }
    float hb = editor_snapshot_height_at(t, t.max_level, editor.gradient_b[0], editor.gradient_b[1]);
    count = append_point(count, len, hb);
    editor.profile_count = editor_profile_simplify(std::span(editor.profile.data(), size_t(count)));
    // Simplifying changes which segment an index means, so earlier curve flags no longer apply.
    editor.profile_curve.fill(0);
    editor.selected_point = editor_point_follows_ground;
}
