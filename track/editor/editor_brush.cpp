// The height brushes. A brush application visits the grid points within
// the outer radius R of the cursor, row by row; each gets a target from
// the mode, weighted by a smooth fall-off between the inner radius r and R,
// and takes it only when that moves it further from its snapshot height
// than it already is. Smooth's disc mean is carried along each row: one
// sample column out and one in per disc row.
#include "track/editor/editor_brush.h"

#include "track/editor/editor.h"
#include "track/terrain/shading.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int smooth_max_radius = 1024;

int clamp_index(const terrain& t, int i)
{
    return std::clamp(i, 0, t.grid_size - 1);
}

// A grid index for a world coordinate, saturated so that far cursors stay
// far from integer overflow.
int grid_floor(float v)
{
    return int(std::fmax(std::fmin(std::floor(v), 1e9f), -1e9f));
}

int grid_ceil(float v)
{
    return int(std::fmax(std::fmin(std::ceil(v), 1e9f), -1e9f));
}

float snapshot_at(const terrain& t, int i, int j)
{
    return editor.snapshot[size_t(clamp_index(t, j)) * size_t(t.grid_size) + size_t(clamp_index(t, i))];
}

// Height in the triangle of a coarse cell of d grid steps at grid position
// (fx, fz), as terrain_height_at does on the full grid.
float coarse_height(const terrain& t, int d, float fx, float fz)
{
    fx = std::fmin(std::fmax(fx, -1.0f), float(t.grid_size));
    fz = std::fmin(std::fmax(fz, -1.0f), float(t.grid_size));
    int ci = int(std::floor(fx / float(d))), cj = int(std::floor(fz / float(d)));
    float u = (fx - float(ci * d)) / float(d), v = (fz - float(cj * d)) / float(d);
    int ox, oz;
    if ((ci + cj) & 1)
        ox = oz = u + v <= 1 ? 0 : 1;
    else if (v <= u)
        ox = 1, oz = 0;
    else
        ox = 0, oz = 1;
    float du = ox ? 1 - u : u, dv = oz ? 1 - v : v;
    int i = ci * d, j = cj * d;
    float h0 = snapshot_at(t, i + ox * d, j + oz * d);
    float hx = snapshot_at(t, i + (1 - ox) * d, j + oz * d);
    float hz = snapshot_at(t, i + ox * d, j + (1 - oz) * d);
    return h0 + du * (hx - h0) + dv * (hz - h0);
}

int coarse_step(const terrain& t, int level)
{
    return 1 << std::clamp(t.max_level - level, 0, 30);
}

void store_height(terrain* t, int x, int z, float h)
{
    if (t->locked)
        return;
    t->edited = 1;
    t->max_height = std::max(t->max_height, h);
    t->min_height = std::min(t->min_height, h);
    t->heights[size_t(z) * size_t(t->grid_size) + size_t(x)] = h;
}

void finish_application(terrain* t, int x0, int z0, int x1, int z1)
{
    editor.undo_pending = 1;
    editor.status = "Update needed!";
    terrain_reshade_rect(t, x0, z0, x1, z1);
    t->change_count++;
}

// Smooth's disc: half-widths per row offset, and the running sum of the
// row being brushed.
struct smooth_disc {
    int c = 1;
    std::vector<int> half_width;  // for row offsets 0..c-1
    int last_column = -2;         // the point of this row whose mean the sum holds
    double sum = 0;
    int count = 0;
};

smooth_disc smooth_disc_for(float strength)
{
    smooth_disc d;
    d.c = int(std::clamp(std::nearbyint(strength), 1.0f, float(smooth_max_radius)));
    d.half_width.resize(size_t(d.c));
    for (int j = 0; j < d.c; ++j)
        d.half_width[size_t(j)] = int(std::nearbyint(std::sqrt(float(d.c * d.c - j * j))));
    return d;
}

float smooth_mean(const terrain& t, smooth_disc& d, int x, int z)
{
    if (d.last_column == x - 1) {
        for (int j = -(d.c - 1); j <= d.c - 1; ++j) {
            int w = d.half_width[size_t(std::abs(j))];
            d.sum += double(snapshot_at(t, x + w, z + j)) - double(snapshot_at(t, x - w - 1, z + j));
        }
    } else {
        d.sum = 0;
        d.count = 0;
        for (int j = -(d.c - 1); j <= d.c - 1; ++j) {
            int w = d.half_width[size_t(std::abs(j))];
            for (int i = x - w; i <= x + w; ++i)
                d.sum += double(snapshot_at(t, i, z + j));
            d.count += 2 * w + 1;
        }
    }
    d.last_column = x;
    return float(d.sum / double(std::max(d.count, 1)));
}

// Smudge: the mean of the snapshot behind the cursor along the drag, at
// half-step distances counted from the point; 0 samples leave it as is.
bool smudge_mean(const terrain& t, float px, float pz, float ux, float uz, float* out)
{
    float s = t.spacing, reach = editor.strength * s;
    double sum = 0;
    int count = 0;
    for (int i = 0;; ++i) {
        float d = float(i) * (s / 2);
        if (!(d < reach))
            break;
        sum += editor_snapshot_height_at(t, t.max_level, px + ux * d, pz + uz * d);
        ++count;
    }
    if (count == 0)
        return false;
    *out = float(sum / count);
    return true;
}

bool gradient_mode(editor_mode m)
{
    return m >= editor_mode::gradient_linear_paint && m <= editor_mode::gradient_radial_add;
}

} // namespace

float editor_snapshot_height_level(const terrain& t, int level, int column, int row)
{
    return coarse_height(t, coarse_step(t, level), float(column), float(row));
}

float editor_snapshot_height_at(const terrain& t, int level, float x, float z)
{
    return coarse_height(t, coarse_step(t, level), x / t.spacing, z / t.spacing);
}

void editor_brush_apply(float cx, float cz)
{
    terrain* t = editor.terrain;
    editor_mode mode = editor.mode;
    float ux = 0, uz = 0;
    if (mode == editor_mode::smudge) {
        float dx = editor.smudge_x - cx, dz = editor.smudge_z - cz;
        float len2 = dx * dx + dz * dz;
        if (len2 < 1)
            return;
        float len = std::sqrt(len2);
        ux = dx / len, uz = dz / len;
        editor.smudge_x = cx + ux;
        editor.smudge_z = cz + uz;
    }
    const auto [ax, az] = editor.gradient_a;
    float abx = editor.gradient_b[0] - ax, abz = editor.gradient_b[1] - az;
    float ab_len = std::sqrt(abx * abx + abz * abz);
    bool linear = mode == editor_mode::gradient_linear_paint || mode == editor_mode::gradient_linear_add;
    // Points on top of each other give no direction: nothing to lay.
    if (linear && !(ab_len >= 1e-6f))
        return;

    float s = t->spacing, big_r = editor.radius_px * editor_feet_per_pixel();
    float small_r = big_r * editor.focus, strength = editor.strength;
    int x0 = clamp_index(*t, grid_floor((cx - big_r) / s)), x1 = clamp_index(*t, grid_ceil((cx + big_r) / s));
    int z0 = clamp_index(*t, grid_floor((cz - big_r) / s)), z1 = clamp_index(*t, grid_ceil((cz + big_r) / s));
    smooth_disc disc;
    if (mode == editor_mode::smooth)
        disc = smooth_disc_for(strength);
    size_t n = size_t(t->grid_size);

    for (int z = z0; z <= z1; ++z) {
        disc.last_column = -2;
        for (int x = x0; x <= x1; ++x) {
            float px = float(x) * s, pz = float(z) * s;
            float dist = std::hypot(px - cx, pz - cz);
            if (!(dist < big_r))
                continue;
            float h0 = editor.snapshot[size_t(z) * n + size_t(x)];
            float w = 1;
            if (!(dist < small_r)) {
                float k = (dist - small_r) / (big_r - small_r);
                w = 1 - 3 * k * k + 2 * k * k * k;
            }
            float v = h0;
            switch (mode) {
            case editor_mode::raise: v = h0 + strength; break;
            case editor_mode::lower: v = h0 - strength; break;
            case editor_mode::smooth: v = smooth_mean(*t, disc, x, z); break;
            case editor_mode::smudge:
                if (!smudge_mean(*t, px, pz, ux, uz, &v))
                    continue;
                break;
            case editor_mode::gradient_linear_paint:
            case editor_mode::gradient_linear_add:
                v = editor_profile_value(((px - ax) * abx + (pz - az) * abz) / ab_len);
                if (mode == editor_mode::gradient_linear_add)
                    v += h0;
                break;
            case editor_mode::gradient_radial_paint: v = editor_gradient_value(px, pz); break;
            case editor_mode::gradient_radial_add: v = editor_gradient_value(px, pz) + h0; break;
            default: return;
            }
            float target = h0 + (v - h0) * w;
            float cur = t->heights[size_t(z) * n + size_t(x)];
            if (!(std::fabs(target - h0) > std::fabs(cur - h0)))
                continue;
            if (gradient_mode(mode)) {
                float a = std::clamp(strength, 0.0f, 1.0f) * (target - h0);
                if ((a >= 0 && target > cur + a) || (a < 0 && target < cur + a))
                    target = cur + a;
            }
            if (editor.sub_mode == editor_sub_mode::raise_only)
                target = std::max(target, h0);
            else if (editor.sub_mode == editor_sub_mode::lower_only)
                target = std::min(target, h0);
            store_height(t, x, z, target);
        }
    }
    finish_application(t, x0, z0, x1, z1);
}

void editor_snap_apply(float cx, float cz)
{
    terrain* t = editor.terrain;
    float s = t->spacing;
    int k = 0;
    while (k < 30 && s * float(1 << k) < editor.strength)
        ++k;
    int cell = 1 << k;
    int c0 = clamp_index(*t, grid_floor(cx / s) & ~(cell - 1)), r0 = clamp_index(*t, grid_floor(cz / s) & ~(cell - 1));
    int c1 = clamp_index(*t, c0 + cell), r1 = clamp_index(*t, r0 + cell);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            store_height(t, c, r, editor_snapshot_height_level(*t, t->max_level - k, c, r));
    finish_application(t, c0 - 1, r0 - 1, c1 + 1, r1 + 1);
}
