/*
 * Appends boxes, bars and single quads to a mesh. Bars and axis-aligned boxes are both reduced to
 * mesh_block, which emits six calls to mesh_quad. mesh_shift and mesh_weigh act on the vertices
 * present at the time, so they belong after the shapes, and the weights see whatever positions an
 * earlier shift has left.
 */
#include "mesh_build.h"

void mesh_quad(qb_mesh& m, v3 p0, v3 p1, v3 p2, v3 p3, uv_rect uv)
{
    // p0, p1 and p3 must not lie on one line, or unit divides by zero.
    v3 n = unit(cross(p1 - p0, p3 - p0));
    int base = int(m.vertices.size());
    const v3 p[4] = {p0, p1, p2, p3};
    const double u[4] = {uv.u0, uv.u1, uv.u1, uv.u0}, v[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
    for (int i = 0; i < 4; i++)
        m.vertices.push_back({p[i].x, p[i].y, p[i].z, n.x, n.y, n.z, u[i], v[i]});
    // Two triangles share the diagonal p0 to p2; base skips the vertices of earlier shapes.
    for (int i : {0, 1, 2, 0, 2, 3})
        m.faces.push_back(base + i);
}

void mesh_block(qb_mesh& m, v3 c, v3 ax, v3 ay, v3 az, v3 h, uv_rect uv)
{
    v3 x = h.x * ax, y = h.y * ay, z = h.z * az;
    // Each face: its outward direction n and two edges a, b with a x b
    // along n; b runs up the sides, so side pictures stand upright.
    struct face {
        v3 n, a, b;
    };
    const face faces[6] = {{x, -1 * z, y}, {-1 * x, z, y}, {z, x, y},
                           {-1 * z, -1 * x, y}, {y, x, -1 * z}, {-1 * y, x, z}};
    for (const face& f : faces) {
        v3 o = c + f.n;
        mesh_quad(m, o - f.a - f.b, o + f.a - f.b, o + f.a + f.b, o - f.a + f.b, uv);
    }
}

void mesh_box(qb_mesh& m, double x0, double x1, double y0, double y1, double z0, double z1, uv_rect uv)
{
    mesh_block(m, {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
               {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}, uv);
}

void mesh_beam(qb_mesh& m, v3 a, v3 b, double hw, v3 side, uv_rect uv)
{
    v3 d = b - a;
    double length = std::sqrt(dot(d, d));
    v3 along = (1 / length) * d;
    // Takes out the part of side that runs along the bar, leaving a perpendicular width. side must
    // not be parallel to the bar, and a must differ from b.
    v3 w = unit(side - dot(side, along) * along);
    v3 t = cross(along, w);
    mesh_block(m, 0.5 * (a + b), w, t, along, {hw, hw, length / 2}, uv);
}

void mesh_shift(qb_mesh& m, v3 o)
{
    for (qb_vertex& v : m.vertices) {
        v.x -= o.x;
        v.y -= o.y;
        v.z -= o.z;
    }
}

void mesh_weigh(qb_mesh& m, int bones, const std::function<void(v3, double*)>& weigh)
{
    m.weights.assign(m.vertices.size() * size_t(bones), 0.0);
    for (size_t i = 0; i < m.vertices.size(); i++)
        weigh({m.vertices[i].x, m.vertices[i].y, m.vertices[i].z}, &m.weights[i * size_t(bones)]);
}
