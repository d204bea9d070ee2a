// ".qb" models built from boxes, and ".shp" sphere sets.
#pragma once

#include <string>
#include <vector>

struct qb_vertex {
    double x, y, z, nx, ny, nz, u, v;
};

struct qb_mesh {
    double shininess = 16, specular[3] = {0.25, 0.25, 0.25};
    double alpha = 1;  // a reflective submesh's (shininess -1)
    std::vector<qb_vertex> vertices;
    std::vector<int> faces;
    // Bone weights, `bones` per vertex, for QB2 files; empty when rigid.
    std::vector<double> weights;
};

// An axis-aligned box; every face shows the whole texture (v up), faces
// wound counter-clockwise seen from outside.
void qb_box(qb_mesh& m, double x0, double x1, double y0, double y1, double z0, double z1);
std::string qb_text(const std::vector<qb_mesh>& meshes);
// A QB2 file: every mesh carries `bones` weights per vertex.
std::string qb2_text(int bones, const char* skeleton, const std::vector<qb_mesh>& meshes);

struct shp_sphere {
    double x, y, z, radius, friction, spring, damper;
};
std::string shp_text(const std::vector<shp_sphere>& spheres);
