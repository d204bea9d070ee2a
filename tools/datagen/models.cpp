/*
 * Builds boxes as triangle meshes and prints meshes and spheres as text. qb_text and qb2_text
 * differ in their header line and in the bone count they give submeshes, which writes both bodies.
 */
#include "models.h"

#include <cstdio>

void qb_box(qb_mesh& m, double x0, double x1, double y0, double y1, double z0, double z1)
{
    double c[3] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
    double h[3] = {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2};
    // Per face: normal axis and sign, then the u and v axes with u x v = n.
    struct face {
        // n, u and v are axis numbers (0 x, 1 y, 2 z), each with its sign. The first face has
        // normal +x, u along -z and v along +y.
        int n, sign, u, us, v, vs;
    };
    static const face faces[6] = {
        {0, 1, 2, -1, 1, 1}, {0, -1, 2, 1, 1, 1}, {1, 1, 0, 1, 2, -1},
        {1, -1, 0, 1, 2, 1}, {2, 1, 0, 1, 1, 1},  {2, -1, 0, -1, 1, 1},
    };
    for (const face& f : faces) {
        // Corners are not shared between faces, since each face needs its own normal and texture
        // coordinates: a box adds 24 vertices and 36 indices.
        int base = (int)m.vertices.size();
        static const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            double p[3] = {c[0], c[1], c[2]}, n[3] = {0, 0, 0};
            p[f.n] += f.sign * h[f.n];
            p[f.u] += k[0] * f.us * h[f.u];
            p[f.v] += k[1] * f.vs * h[f.v];
            n[f.n] = f.sign;
            // Corner signs -1 and 1 become texture coordinates 0 and 1.
            m.vertices.push_back({p[0], p[1], p[2], n[0], n[1], n[2], (k[0] + 1) / 2, (k[1] + 1) / 2});
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            m.faces.push_back(base + i);
    }
}

static std::string submeshes(int bones, const std::vector<qb_mesh>& meshes)
{
    std::string s;
    char buf[256];
    for (const qb_mesh& m : meshes) {
        // The header counts triangles while faces holds three indices for each, so a single box
        // prints 24 and 12.
        std::snprintf(buf, sizeof buf, "%f %f %f %f %f %d %d\n", m.shininess, m.alpha, m.specular[0],
                      m.specular[1], m.specular[2], (int)m.vertices.size(), (int)m.faces.size() / 3);
        s += buf;
        for (size_t i = 0; i < m.vertices.size(); i++) {
            const qb_vertex& v = m.vertices[i];
            std::snprintf(buf, sizeof buf, "%f %f %f %f %f %f %f %f", v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v);
            s += buf;
            // weights must hold bones entries for every vertex, in vertex order. With bones 0 the
            // loop never reads it, so rigid meshes may leave it empty.
            for (int k = 0; k < bones; k++) {
                std::snprintf(buf, sizeof buf, " %f", m.weights[i * size_t(bones) + size_t(k)]);
                s += buf;
            }
            s += "\n";
        }
        for (size_t i = 0; i < m.faces.size(); i += 3) {
            // Indices count from zero within their own mesh, not across the file.
            std::snprintf(buf, sizeof buf, "%d %d %d\n", m.faces[i], m.faces[i + 1], m.faces[i + 2]);
            s += buf;
        }
    }
    return s;
}

std::string qb_text(const std::vector<qb_mesh>& meshes)
{
    return "QB1\n" + submeshes(0, meshes);
}

std::string qb2_text(int bones, const char* skeleton, const std::vector<qb_mesh>& meshes)
{
    return "QB2 " + std::to_string(bones) + " " + skeleton + "\n" + submeshes(bones, meshes);
}

std::string shp_text(const std::vector<shp_sphere>& spheres)
{
    // The sphere count leads the file, so an empty set still gives a valid line, "0".
    std::string s = std::to_string(spheres.size()) + "\n";
    char buf[256];
    for (const shp_sphere& p : spheres) {
        std::snprintf(buf, sizeof buf, "%f %f %f %f %f %f %f\n", p.x, p.y, p.z, p.radius, p.friction,
                      p.spring, p.damper);
        s += buf;
    }
    return s;
}
