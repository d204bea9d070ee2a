// Whole-submesh culling: a rigid submesh whose bounding sphere lies wholly
// outside one plane of the current view volume gives no pixel, so it is
// not sent at all. The sphere is centred on the submesh's own origin.
#include "foundation/model/model_internal.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

static float bound_radius(model& m)
{
    if (m.bound_radius < 0) {
        double r2 = 0;
        for (size_t i = 0; i < size_t(m.vertex_count) * 3; i += 3) {
            const float* p = &m.positions[i];
            r2 = std::max(r2, double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
        }
        m.bound_radius = float(std::sqrt(r2));
    }
    return m.bound_radius;
}

void model_view_planes(double planes[6][4])
{
    float mv[16], p[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    double c[16];  // p x mv, column-major
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += double(p[k * 4 + row]) * mv[col * 4 + k];
            c[col * 4 + row] = s;
        }
    // Row 3 plus or minus rows 0, 1 and 2: left, right, bottom, top, near, far.
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        double sign = i % 2 ? -1 : 1;
        for (int col = 0; col < 4; ++col)
            planes[i][col] = c[col * 4 + 3] + sign * c[col * 4 + row];
    }
}

int model_outside_view(model& m, const double planes[6][4])
{
    if (m.bone_count > 0)
        return 0;
    // A little slack so rounding can never drop a submesh that shows.
    double r = double(bound_radius(m)) * 1.001 + 0.001;
    for (int i = 0; i < 6; ++i) {
        const double* q = planes[i];
        double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        if (!(len > 0))
            continue;
        if (q[3] < -r * len)
            return 1;
    }
    return 0;
}
