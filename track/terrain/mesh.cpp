/*
 * The terrain mesh.
 *
 * A node with its own fan has a centre vertex and eight perimeter points
 * round it: edge midpoints at even k, corners at odd k. A midpoint is
 * emitted only when the neighbour across that edge is refined (or outside
 * the field); otherwise the fan's triangle spans the whole edge, exactly as
 * the coarser neighbour's does. A node whose children are partly refined
 * draws its unrefined quadrants as pieces of its fan. Children are drawn
 * farthest first.
 *
 * With vertex arrays, consecutive pieces that share the bound texture are
 * drawn as one batch of triangles: the same triangles as their fans, in the
 * same order, in one draw call. Each vertex is stored in the batch once
 * and the triangles index it, so GL transforms it once, not once for each
 * fan and triangle that uses it. Every few batches a flush hands the
 * triangles so far to the rasterizer, so it draws the far ground while
 * the near ground is still being sent; the pixels are the same.
 *
 * Nodes behind the eye, or whose box lies wholly outside one side plane of
 * the current projection, are skipped: they would cover no pixel.
 */
#include "track/terrain/mesh.h"

#include "foundation/model/model.h"
#include "track/terrain/detail.h"
#include "track/terrain/ground_textures.h"
#include "track/terrain/lod.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int perimeter[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};

struct fan_vertex {
    float pos[3];
    float tex[2];
};

// Where a grid point's vertex went in the current batch: `index`, valid
// while `batch` is the batch's number.
struct batch_slot {
    unsigned batch = 0;
    unsigned index = 0;
};

struct mesh_state {
    unsigned bound_texture = 0;
    int bound_level = -1;
    // The four side planes of the view volume in world space, (a, b, c, d)
    // with a x + b y + c z + d >= 0 inside.
    std::array<std::array<float, 4>, 4> side_planes{};
    // The batch of triangles waiting for a draw call: each vertex stored
    // once, the triangles as indices into them.
    std::vector<fan_vertex> vertices;
    std::vector<unsigned> indices;
    std::vector<batch_slot> slots;  // per grid point
    unsigned batch = 1;
    size_t unflushed = 0;  // triangles drawn since the last glFlush
};

// Every this many triangles the drawing so far goes to the rasterizer
// threads, which then work while this thread sends the rest.
constexpr size_t flush_triangles = 1500;

mesh_state mesh;

void batch_flush()
{
    if (!mesh.indices.empty()) {
        glVertexPointer(3, GL_FLOAT, sizeof(fan_vertex), mesh.vertices[0].pos);
        glTexCoordPointer(2, GL_FLOAT, sizeof(fan_vertex), mesh.vertices[0].tex);
        glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, mesh.indices.data());
        mesh.unflushed += mesh.indices.size() / 3;
        if (mesh.unflushed >= flush_triangles) {
            glFlush();
            mesh.unflushed = 0;
        }
    }
    mesh.vertices.clear();
    mesh.indices.clear();
    if (++mesh.batch == 0) {  // wrapped: no stale slot may match
        std::fill(mesh.slots.begin(), mesh.slots.end(), batch_slot{});
        mesh.batch = 1;
    }
}

// The batch index of the vertex of grid point `point`: the one already in
// the batch when it is the same vertex, else a new one.
unsigned batch_vertex(size_t point, const fan_vertex& v)
{
    batch_slot& slot = mesh.slots[point];
    if (slot.batch == mesh.batch) {
        const fan_vertex& had = mesh.vertices[slot.index];
        if (std::memcmp(&had, &v, sizeof v) == 0)
            return slot.index;
    }
    slot.batch = mesh.batch;
    slot.index = unsigned(mesh.vertices.size());
    mesh.vertices.push_back(v);
    return slot.index;
}

// The centre and the emitted perimeter points of a piece, and the grid
// point of each when `points` is given; the count.
int fan_points(terrain* t, int level, int column, int row, int first_point, int count,
               int texture_level, fan_vertex* out, size_t* points = nullptr)
{
    int n = t->max_level;
    int e = 1 << (n - level);
    int cx = (2 * column + 1) * e, cz = (2 * row + 1) * e;
    int w = 2 << texture_level;
    int x0 = cx / w * w, z0 = cz / w * w;
    float s = t->spacing, fw = float(w);
    int side = 1 << level;
    auto vertex = [&](int x, int z) {
        fan_vertex v;
        v.pos[0] = float(x) * s;
        v.pos[1] = t->heights[size_t(z) * size_t(t->grid_size) + size_t(x)];
        v.pos[2] = float(z) * s;
        v.tex[0] = float(x - x0) / fw;
        v.tex[1] = float(z - z0) / fw;
        return v;
    };
    int k = 0;
    auto add = [&](int x, int z) {
        if (points)
            points[k] = size_t(z) * size_t(t->grid_size) + size_t(x);
        out[k++] = vertex(x, z);
    };
    add(cx, cz);
    for (int i = 0; i < count; i++) {
        int p = (first_point + i) & 7;
        int dx = perimeter[p][0], dz = perimeter[p][1];
        if (!(p & 1)) {
            int na = column + dx, nb = row + dz;
            int outside = na < 0 || nb < 0 || na >= side || nb >= side;
            if (!outside && !terrain_node_refined(*t, level, na, nb))
                continue;
        }
        add(cx + dx * e, cz + dz * e);
    }
    t->ground_polygons += k - 1;
    return k;
}

// Which slot of level o shows the node's first tile; 0 when none does.
int node_slot(const terrain& t, int level, int column, int row, int o, int* slot)
{
    std::array<int, 2> w;
    if (!terrain_detail_window(t, o, t.camera_cell, &w))
        return 0;
    int shift = t.max_level - level;
    int tx = column << shift, tz = row << shift;
    int l = (tx >> o) - w[0], k = (tz >> o) - w[1];
    if (l < 0 || l >= 4 || k < 0 || k >= 4)
        return 0;
    *slot = 4 * k + l;
    return 1;
}

} // namespace

int terrain_node_texture_level(const terrain& t, int level, int column, int row)
{
    for (int o = std::max(t.max_level - level, ground_texture_level); o < terrain_low_level; o++) {
        int slot = 0;
        if (node_slot(t, level, column, row, o, &slot) && t.detail_valid[size_t(o)][size_t(slot)])
            return o;
    }
    return terrain_low_level;
}

void terrain_bind_node_texture(terrain* t, int level, int column, int row, int texture_level)
{
    unsigned tid = 0;
    int slot = 0;
    if (texture_level < terrain_low_level) {
        if (node_slot(*t, level, column, row, texture_level, &slot))
            tid = t->detail_textures[size_t(texture_level)][size_t(slot)];
    } else if (!t->low_textures.empty()) {
        int shift = t->max_level - level, low_side = 1 << (t->max_level - terrain_low_level);
        int lx = (column << shift) >> 6, lz = (row << shift) >> 6;
        tid = t->low_textures[size_t(lz * low_side + lx)];
    }
    if (tid == mesh.bound_texture && texture_level == mesh.bound_level)
        return;
    batch_flush();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tid);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    mesh.bound_texture = tid;
    mesh.bound_level = texture_level;
}

void terrain_fan_immediate(terrain* t, int level, int column, int row, int first_point, int count,
                           int texture_level)
{
    fan_vertex v[10];
    int k = fan_points(t, level, column, row, first_point, count, texture_level, v);
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(1, 1, 1, 1);
    for (int i = 0; i < k; i++) {
        glTexCoord2fv(v[i].tex);
        glVertex3fv(v[i].pos);
    }
    glEnd();
}

void terrain_fan_arrays(terrain* t, int level, int column, int row, int first_point, int count,
                        int texture_level)
{
    fan_vertex v[10];
    size_t points[10];
    int k = fan_points(t, level, column, row, first_point, count, texture_level, v, points);
    if (k < 3)
        return;
    size_t grid_points = size_t(t->grid_size) * size_t(t->grid_size);
    if (mesh.slots.size() != grid_points)
        mesh.slots.assign(grid_points, batch_slot{});
    unsigned at[10];
    for (int i = 0; i < k; i++)
        at[i] = batch_vertex(points[i], v[i]);
    for (int i = 1; i + 1 < k; i++)
        mesh.indices.insert(mesh.indices.end(), {at[0], at[i], at[i + 1]});
}

namespace {

void draw_piece(terrain* t, int level, int column, int row, int first_point, int count, int texture_level)
{
    terrain_bind_node_texture(t, level, column, row, texture_level);
    if (no_vertex_arrays)
        terrain_fan_immediate(t, level, column, row, first_point, count, texture_level);
    else
        terrain_fan_arrays(t, level, column, row, first_point, count, texture_level);
}

// Children from nearest to farthest for each quadrant r of the camera, and
// the first perimeter point of the nearest child's quadrant.
constexpr int child_order[4][4][2] = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                      {{1, 0}, {1, 1}, {0, 0}, {0, 1}},
                                      {{0, 1}, {0, 0}, {1, 1}, {1, 0}},
                                      {{1, 1}, {0, 1}, {1, 0}, {0, 0}}};
constexpr int first_quadrant_point[4] = {0, 6, 2, 4};

// A drawing step: a fan piece (first point offset, count) or a child.
struct draw_step {
    int child;  // -1 for a piece
    int offset, count;
};
constexpr draw_step piece(int offset, int count) { return {-1, offset, count}; }
constexpr draw_step child(int c) { return {c, 0, 0}; }
constexpr draw_step none{-2, 0, 0};

// By the pattern of refined children (bit c for child Cc, nearest first).
constexpr draw_step partial_order[15][4] = {
    {none, none, none, none},
    {piece(2, 7), child(0), none, none},
    {piece(3, 4), child(1), piece(0, 4), none},
    {piece(2, 5), child(1), child(0), none},
    {piece(4, 4), child(2), piece(7, 4), none},
    {piece(4, 5), child(2), child(0), none},
    {piece(4, 3), child(1), child(2), piece(0, 3)},
    {piece(4, 3), child(2), child(1), child(0)},
    {child(3), piece(6, 7), none, none},
    {child(3), piece(6, 3), piece(2, 3), child(0)},
    {child(3), child(1), piece(0, 5), none},
    {child(3), child(1), piece(2, 3), child(0)},
    {child(3), child(2), piece(6, 5), none},
    {child(3), child(2), piece(6, 3), child(0)},
    {child(3), child(2), child(1), piece(0, 3)},
};

// The side planes from the current projection and modelview: rows 3 +- 0
// and 3 +- 1 of their product.
void take_side_planes()
{
    float p[16], m[16], c[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += p[k * 4 + row] * m[col * 4 + k];
            c[col * 4 + row] = sum;
        }
    for (int k = 0; k < 4; k++) {
        int axis = k / 2;
        float sign = k % 2 ? -1.0f : 1.0f;
        for (int col = 0; col < 4; col++)
            mesh.side_planes[size_t(k)][size_t(col)] = c[col * 4 + 3] + sign * c[col * 4 + axis];
    }
}

// Wholly outside one side plane, with a margin for rounding: such a node
// covers no pixel, so leaving it out changes nothing on screen.
int box_outside_sides(float x0, float x1, float y0, float y1, float z0, float z1)
{
    for (const std::array<float, 4>& q : mesh.side_planes) {
        float x = q[0] >= 0 ? x1 : x0, y = q[1] >= 0 ? y1 : y0, z = q[2] >= 0 ? z1 : z0;
        float d = q[0] * x + q[1] * y + q[2] * z + q[3];
        float scale = std::fabs(q[0] * x) + std::fabs(q[1] * y) + std::fabs(q[2] * z) + std::fabs(q[3]);
        if (d < -1e-3f * scale)
            return 1;
    }
    return 0;
}

int node_culled(const terrain& t, int level, int column, int row)
{
    int e = 1 << (t.max_level - level);
    float s = t.spacing;
    const std::array<float, 3>& v = t.view_dir;
    float x = float((v[0] >= 0 ? 2 * column + 2 : 2 * column) * e) * s;
    float y = v[1] >= 0 ? t.max_height : t.min_height;
    float z = float((v[2] >= 0 ? 2 * row + 2 : 2 * row) * e) * s;
    float dot = (x - t.camera[0]) * v[0] + (y - t.camera[1]) * v[1] + (z - t.camera[2]) * v[2];
    if (dot < 0)
        return 1;
    float x0 = float(2 * column * e) * s, z0 = float(2 * row * e) * s, side = float(2 * e) * s;
    return box_outside_sides(x0, x0 + side, t.min_height, t.max_height, z0, z0 + side);
}

} // namespace

void terrain_draw_node(terrain* t, int level, int column, int row)
{
    if (node_culled(*t, level, column, row))
        return;
    int n = t->max_level;
    if (level == n) {
        draw_piece(t, level, column, row, 1, 9, terrain_node_texture_level(*t, level, column, row));
        return;
    }
    int e = 1 << (n - level);
    int cx = (2 * column + 1) * e, cz = (2 * row + 1) * e;
    int r = (t->camera_cell[0] >= cx) + 2 * (t->camera_cell[1] >= cz);
    int pattern = 0;
    for (int c = 0; c < 4; c++)
        pattern |= terrain_node_refined(*t, level + 1, 2 * column + child_order[r][c][0],
                                        2 * row + child_order[r][c][1])
                   << c;
    auto draw_child = [&](int c) {
        terrain_draw_node(t, level + 1, 2 * column + child_order[r][c][0], 2 * row + child_order[r][c][1]);
    };
    if (pattern == 15) {
        for (int c = 3; c >= 0; c--)
            draw_child(c);
        return;
    }
    int texture_level = terrain_node_texture_level(*t, level, column, row);
    if (pattern == 0) {
        draw_piece(t, level, column, row, 1, 9, texture_level);
        return;
    }
    int q = first_quadrant_point[r];
    for (const draw_step& step : partial_order[pattern]) {
        if (step.child == -2)
            break;
        if (step.child >= 0)
            draw_child(step.child);
        else
            draw_piece(t, level, column, row, (q + step.offset) & 7, step.count, texture_level);
    }
}

void terrain_draw(terrain* t)
{
    mesh.unflushed = 0;
    mesh.bound_texture = 0;
    mesh.bound_level = -1;
    if (!no_vertex_arrays) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }
    take_side_planes();
    t->camera_cell = terrain_camera_cell(*t);
    t->ground_polygons = 0;
    t->view_octant = (t->view_dir[0] >= 0) | (t->view_dir[1] >= 0) << 1 | (t->view_dir[2] >= 0) << 2;
    terrain_refine(t);
    terrain_draw_node(t, 0, 0, 0);
    if (!no_vertex_arrays) {
        batch_flush();
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    t->frame = t->frame == INT_MAX ? 1 : t->frame + 1;
}
