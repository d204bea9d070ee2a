// CPU skinning: the drawn half of each array is rebuilt from the rest half
// as the weighted sum of each bone's rotation about its pivot plus its
// move; normals and tangents are turned by the same weighted rotations.
#include "foundation/model/model_internal.h"

#include <cmath>

// x' = M[0] x + M[3] y + M[6] z, and so on: M is column-major.
static void turn(const float* m, const float* v, float* out)
{
    out[0] = m[0] * v[0] + m[3] * v[1] + m[6] * v[2];
    out[1] = m[1] * v[0] + m[4] * v[1] + m[7] * v[2];
    out[2] = m[2] * v[0] + m[5] * v[1] + m[8] * v[2];
}

static void normalise(float* v)
{
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= len;
}

void model_skin(model& m, const float pivots[][3], const float moves[][3],
                const float rotations[][9], int bones)
{
    if (bones != m.bone_count || bones <= 0)
        return;
    size_t v = size_t(m.vertex_count);
    for (size_t i = 0; i < v; ++i) {
        const float* w = &m.weights[i * size_t(bones)];
        const float* p = &m.positions[(v + i) * 3];
        const float* n = &m.normals[(v + i) * 3];
        const float* t = &m.tangents[(v + i) * 3];
        float sp[3] = {}, sn[3] = {}, st[3] = {};
        for (int k = 0; k < bones; ++k) {
            if (w[k] <= 0)
                continue;
            float local[3] = {p[0] - pivots[k][0], p[1] - pivots[k][1], p[2] - pivots[k][2]};
            float a[3], b[3], c[3];
            turn(rotations[k], local, a);
            turn(rotations[k], n, b);
            turn(rotations[k], t, c);
            for (int j = 0; j < 3; ++j) {
                sp[j] += w[k] * (a[j] + moves[k][j]);
                sn[j] += w[k] * b[j];
                st[j] += w[k] * c[j];
            }
        }
        normalise(sn);
        normalise(st);
        for (int j = 0; j < 3; ++j) {
            m.positions[i * 3 + j] = sp[j];
            m.normals[i * 3 + j] = sn[j];
            m.tangents[i * 3 + j] = st[j];
        }
    }
}
