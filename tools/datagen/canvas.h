// Anti-aliased vector drawing into float RGBA pictures, used for every
// generated picture. Coverage comes from 16 sub-scanlines per pixel with
// exact horizontal spans, in plain double arithmetic, so the same shapes
// give the same bytes on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct dg_point {
    double x, y;
};

struct dg_rgba {
    double r, g, b, a;
};

// Closed polygons filled together with the non-zero winding rule.
struct dg_path {
    std::vector<std::vector<dg_point>> contours;

    void move_to(double x, double y);
    void line_to(double x, double y);
    void quad_to(double cx, double cy, double x, double y);
    void cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void rect(double x0, double y0, double x1, double y1);
    void circle(double cx, double cy, double r, int segments = 96);
    // Ring segment; angles in radians clockwise from straight up.
    void arc_ring(double cx, double cy, double r0, double r1, double a0, double a1);
    void polygon(std::initializer_list<dg_point> pts);
    // A thick straight stroke from a to b.
    void segment(double ax, double ay, double bx, double by, double width);
    void append(const dg_path& other);
};

// Pictures keep premultiplied colour; rows top-down.
struct dg_canvas {
    int w = 0, h = 0;
    std::vector<double> px; // 4 per pixel, premultiplied

    dg_canvas(int width, int height);
    void fill(const dg_path& path, dg_rgba colour);
    void fill_fn(const dg_path& path, const std::function<dg_rgba(double, double)>& colour);
    void clear(dg_rgba colour);
    // Straight 8-bit RGBA; fully transparent pixels take the given colour.
    std::vector<uint8_t> rgba8(dg_rgba transparent = {1, 1, 1, 0}) const;
    std::vector<uint8_t> rgb8(dg_rgba backdrop = {0, 0, 0, 1}) const;
};

// Deterministic trigonometry (libm results may differ between releases).
double dg_sin(double x);
double dg_cos(double x);
constexpr double dg_pi = 3.14159265358979323846;

uint8_t dg_byte(double v);
