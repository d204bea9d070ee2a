/*
 * Turns vector shapes into pixels and pixels into bytes. The path methods flatten everything to
 * polygon points in `contours`; a fill breaks those into directed edges, measures how much of each
 * pixel they cover and blends a colour into the premultiplied `px` buffer by that amount. A fill
 * draws over whatever is already there, so call order decides what ends up on top. The byte
 * conversions only read the buffer, and the sine and cosine behind the round shapes are computed
 * here from basic arithmetic.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int sub_lines = 16;
constexpr int curve_steps = 12;

// A polygon side stored with y0 < y1; dir keeps the way it was drawn, 1 for increasing y and -1
// for decreasing.
struct edge {
    double x0, y0, x1, y1;
    int dir;
};

std::vector<edge> path_edges(const dg_path& path, double& ymin, double& ymax)
{
    std::vector<edge> edges;
    ymin = 1e30;
    ymax = -1e30;
    for (const auto& c : path.contours) {
        size_t n = c.size();
        // Contours of fewer than three points enclose no area and are skipped. The modulo below
        // joins the last point to the first, so a contour need not repeat its start.
        for (size_t i = 0; i < n && n > 2; i++) {
            dg_point a = c[i], b = c[(i + 1) % n];
            // No sub-line crosses a horizontal side, and its zero height would mean a division by
            // zero in rasterise.
            if (a.y == b.y)
                continue;
            edge e;
            if (a.y < b.y)
                e = {a.x, a.y, b.x, b.y, 1};
            else
                e = {b.x, b.y, a.x, a.y, -1};
            ymin = std::min(ymin, e.y0);
            ymax = std::max(ymax, e.y1);
            edges.push_back(e);
        }
    }
    return edges;
}

// Coverage of every pixel touched by the path, row by row.
void rasterise(const dg_path& path, int w, int h,
               const std::function<void(int, int, double)>& emit)
{
    double ymin, ymax;
    std::vector<edge> edges = path_edges(path, ymin, ymax);
    if (edges.empty())
        return;
    int row0 = std::max(0, (int)std::floor(ymin));
    int row1 = std::min(h - 1, (int)std::floor(ymax));
    // A span reaching the right border has ib == w, so its last write goes to cov[w]; the extra
    // entries absorb it and hi keeps it from being emitted.
    std::vector<double> cov(w + 2);
    std::vector<std::pair<double, int>> xs;
    for (int row = row0; row <= row1; row++) {
        std::fill(cov.begin(), cov.end(), 0.0);
        int lo = w, hi = -1;
        for (int k = 0; k < sub_lines; k++) {
            double y = row + (k + 0.5) / sub_lines;
            xs.clear();
            for (const edge& e : edges) {
                // Half open, so a vertex shared by two sides counts once when a sub-line passes
                // exactly through it.
                if (y < e.y0 || y >= e.y1)
                    continue;
                double t = (y - e.y0) / (e.y1 - e.y0);
                xs.push_back({e.x0 + t * (e.x1 - e.x0), e.dir});
            }
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); i++) {
                wind += xs[i].second;
                // Zero winding is outside. Overlapping shapes drawn in the same direction merge,
                // while opposite directions cancel and leave a hole.
                if (wind == 0)
                    continue;
                double xa = std::clamp(xs[i].first, 0.0, (double)w);
                double xb = std::clamp(xs[i + 1].first, 0.0, (double)w);
                if (xb <= xa)
                    continue;
                int ia = (int)xa, ib = (int)xb;
                lo = std::min(lo, ia);
                hi = std::max(hi, std::min(ib, w - 1));
                constexpr double f = 1.0 / sub_lines;
                if (ia == ib) {
                    cov[ia] += (xb - xa) * f;
                    continue;
                }
                // A span from 2.25 to 4.5 adds 0.75/16 to pixel 2, 1/16 to pixel 3 and 0.5/16 to
                // pixel 4.
                cov[ia] += (ia + 1 - xa) * f;
                for (int i2 = ia + 1; i2 < ib; i2++)
                    cov[i2] += f;
                cov[ib] += (xb - ib) * f;
            }
        }
        for (int x = lo; x <= hi; x++)
            if (cov[x] > 0)
                emit(x, row, std::min(1.0, cov[x]));
    }
}

} // namespace

void dg_path::move_to(double x, double y)
{
    contours.push_back({{x, y}});
}

void dg_path::line_to(double x, double y)
{
    if (contours.empty())
        contours.push_back({});
    contours.back().push_back({x, y});
}

void dg_path::quad_to(double cx, double cy, double x, double y)
{
    // The contour must already hold a point. It is copied because line_to grows the same vector
    // and may move its storage.
    dg_point p = contours.back().back();
    // Step 0 is the point already present; at the last step u is 0, so the curve lands on its end
    // point.
    for (int i = 1; i <= curve_steps; i++) {
        double t = (double)i / curve_steps, u = 1 - t;
        line_to(u * u * p.x + 2 * u * t * cx + t * t * x, u * u * p.y + 2 * u * t * cy + t * t * y);
    }
}

void dg_path::cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    dg_point p = contours.back().back();
    for (int i = 1; i <= curve_steps; i++) {
        double t = (double)i / curve_steps, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        line_to(a * p.x + b * c1x + c * c2x + d * x, a * p.y + b * c1y + c * c2y + d * y);
    }
}

void dg_path::rect(double x0, double y0, double x1, double y1)
{
    polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

void dg_path::circle(double cx, double cy, double r, int segments)
{
    contours.push_back({});
    for (int i = 0; i < segments; i++) {
        double a = 2 * dg_pi * i / segments;
        contours.back().push_back({cx + r * dg_sin(a), cy - r * dg_cos(a)});
    }
}

void dg_path::arc_ring(double cx, double cy, double r0, double r1, double a0, double a1)
{
    // Steps of about 1/40 radian: half a turn gives 125 + 2 = 127 steps, so 128 points on each
    // arc.
    int n = std::max(2, (int)(std::fabs(a1 - a0) * 40) + 2);
    contours.push_back({});
    auto& c = contours.back();
    for (int i = 0; i <= n; i++) {
        double a = a0 + (a1 - a0) * i / n;
        c.push_back({cx + r1 * dg_sin(a), cy - r1 * dg_cos(a)});
    }
    // The inner arc runs backwards so that both arcs form one closed outline.
    for (int i = n; i >= 0; i--) {
        double a = a0 + (a1 - a0) * i / n;
        c.push_back({cx + r0 * dg_sin(a), cy - r0 * dg_cos(a)});
    }
}

void dg_path::polygon(std::initializer_list<dg_point> pts)
{
    contours.emplace_back(pts);
}

void dg_path::segment(double ax, double ay, double bx, double by, double width)
{
    double dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    // Without a length there is no direction to offset from, so nothing is added.
    if (len == 0)
        return;
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    // These corners wind the opposite way to rect and circle, so overlaps with those in one path
    // cancel instead of merging.
    polygon({{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}});
}

void dg_path::append(const dg_path& other)
{
    contours.insert(contours.end(), other.contours.begin(), other.contours.end());
}

dg_canvas::dg_canvas(int width, int height) : w(width), h(height), px((size_t)width * height * 4, 0.0) {}

void dg_canvas::clear(dg_rgba c)
{
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r * c.a;
        px[i + 1] = c.g * c.a;
        px[i + 2] = c.b * c.a;
        px[i + 3] = c.a;
    }
}

void dg_canvas::fill(const dg_path& path, dg_rgba c)
{
    fill_fn(path, [c](double, double) { return c; });
}

void dg_canvas::fill_fn(const dg_path& path, const std::function<dg_rgba(double, double)>& colour)
{
    rasterise(path, w, h, [&](int x, int y, double cov) {
        dg_rgba c = colour(x + 0.5, y + 0.5);
        // The colour comes in straight and is premultiplied here by alpha times coverage. Opaque
        // white at coverage 0.5 over opaque black gives 0.5 in each colour and alpha 0.5 + 1 * 0.5
        // = 1.
        double a = c.a * cov;
        double* p = &px[((size_t)y * w + x) * 4];
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    });
}

uint8_t dg_byte(double v)
{
    // Clamps first, then rounds to nearest: 0.5 becomes floor(127.5 + 0.5) = 128.
    return (uint8_t)std::floor(std::clamp(v, 0.0, 1.0) * 255 + 0.5);
}

std::vector<uint8_t> dg_canvas::rgba8(dg_rgba transparent) const
{
    std::vector<uint8_t> out((size_t)w * h * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        double a = px[i + 3];
        // Tests the rounded alpha, so faint pixels that would be written with alpha 0 also take
        // the given colour, and the division below never sees zero.
        if (dg_byte(a) == 0) {
            out[i] = dg_byte(transparent.r);
            out[i + 1] = dg_byte(transparent.g);
            out[i + 2] = dg_byte(transparent.b);
            out[i + 3] = 0;
            continue;
        }
        out[i] = dg_byte(px[i] / a);
        out[i + 1] = dg_byte(px[i + 1] / a);
        out[i + 2] = dg_byte(px[i + 2] / a);
        out[i + 3] = dg_byte(a);
    }
    return out;
}

std::vector<uint8_t> dg_canvas::rgb8(dg_rgba backdrop) const
{
    std::vector<uint8_t> out((size_t)w * h * 3);
    for (size_t i = 0, j = 0; i < px.size(); i += 4, j += 3) {
        double a = px[i + 3];
        // The stored colour already carries its alpha, so only the backdrop is weighted; the
        // backdrop's own alpha is not used.
        out[j] = dg_byte(px[i] + backdrop.r * (1 - a));
        out[j + 1] = dg_byte(px[i + 1] + backdrop.g * (1 - a));
        out[j + 2] = dg_byte(px[i + 2] + backdrop.b * (1 - a));
    }
    return out;
}

// Range reduction to [-pi/4, pi/4], then Taylor series to well below a
// pixel's worth of error.
static void dg_sincos(double x, double& s, double& c)
{
    // q is the nearest whole number of quarter turns and r the remainder, small enough for the
    // series to converge quickly.
    double q = std::floor(x / (dg_pi / 2) + 0.5);
    double r = x - q * (dg_pi / 2);
    double r2 = r * r;
    double ss = r, term = r;
    double cc = 1, cterm = 1;
    for (int k = 1; k <= 10; k++) {
        term *= -r2 / ((2 * k) * (2 * k + 1));
        ss += term;
        cterm *= -r2 / ((2 * k - 1) * (2 * k));
        cc += cterm;
    }
    // The quadrant must be 0 to 3 for negative angles too: x = -pi/2 gives q = -1, quadrant 3,
    // hence sine -1 and cosine 0.
    int qi = (int)(((long long)q % 4 + 4) % 4);
    switch (qi) {
    case 0: s = ss; c = cc; break;
    case 1: s = cc; c = -ss; break;
    case 2: s = -ss; c = -cc; break;
    default: s = -cc; c = ss; break;
    }
}

double dg_sin(double x)
{
    double s, c;
    dg_sincos(x, s, c);
    return s;
}

double dg_cos(double x)
{
    double s, c;
    dg_sincos(x, s, c);
    return c;
}
