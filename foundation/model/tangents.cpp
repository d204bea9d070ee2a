// Per-vertex tangents from the texture layout: each face adds its s
// direction to its corners, faces whose layout is degenerate add a tiny
// edge direction so they barely count, and the sums are normalised.
#include "foundation/model/model_internal.h"

#include <cmath>

// The smallest texture-space determinant that counts as usable, and also the length given to
// fallback tangents.
constexpr float tiny = 1.0f / 1048576;  // 2^-20

static void sub(const float* a, const float* b, float* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

static float dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

static void cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

static void face_tangent(const model& m, const int* c, float* t)
{
    const float* p0 = &m.positions[size_t(c[0]) * 3];
    float e1[3], e2[3];
    sub(&m.positions[size_t(c[1]) * 3], p0, e1);
    sub(&m.positions[size_t(c[2]) * 3], p0, e2);
    const float* t0 = &m.uvs[size_t(c[0]) * 2];
    const float* t1 = &m.uvs[size_t(c[1]) * 2];
    const float* t2 = &m.uvs[size_t(c[2]) * 2];
    float du1 = t1[0] - t0[0], dv1 = t1[1] - t0[1];
    float du2 = t2[0] - t0[0], dv2 = t2[1] - t0[1];
    // Twice the signed area of the triangle in texture space; it is near zero when the uvs
    // coincide or lie on one line.
    float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) >= tiny) {
        float bt[3];
        for (int i = 0; i < 3; ++i) {
            // Solves e1 = du1 t + dv1 bt and e2 = du2 t + dv2 bt. With e1 = (1,0,0), e2 = (0,1,0)
            // and uv steps (1,0) and (0,1), det is 1, t is (1,0,0) and bt is (0,1,0).
            t[i] = (e1[i] * dv2 - e2[i] * dv1) / det;
            bt[i] = (e2[i] * du1 - e1[i] * du2) / det;
        }
        float tb[3], face[3];
        cross(t, bt, tb);
        cross(e2, e1, face);
        // In that example tb is (0,0,1) and face is (0,0,-1), so the dot is -1 and t stays. A
        // mirrored layout has a negative det and turns t round; a triangle without area gives 0
        // and is turned too.
        if (dot(tb, face) >= 0)
            for (int i = 0; i < 3; ++i)
                t[i] = -t[i];
        return;
    }
    float l1 = dot(e1, e1), l2 = dot(e2, e2);
    const float* e = l1 > l2 ? e1 : e2;
    float len = std::sqrt(l1 > l2 ? l1 : l2);
    // All three corners share one point, so no edge has a direction and the x axis is used.
    if (len == 0) {
        t[0] = tiny;
        t[1] = t[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i)
        t[i] = e[i] / len * tiny;
}

void model_compute_tangents(model& m)
{
    size_t v = size_t(m.vertex_count);
    // Starts from zero because the faces below add into the array.
    m.tangents.assign(v * 3, 0.0f);
    for (int f = 0; f < m.face_count; ++f) {
        const int* c = &m.faces[size_t(f) * 3];
        float t[3];
        face_tangent(m, c, t);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                m.tangents[size_t(c[k]) * 3 + i] += t[i];
    }
    for (size_t i = 0; i < v; ++i) {
        float* t = &m.tangents[i * 3];
        float len = std::sqrt(dot(t, t));
        // A vertex used by no face, or whose sums cancel, keeps a zero tangent instead of dividing
        // by zero.
        if (len > 0)
            for (int k = 0; k < 3; ++k)
                t[k] /= len;
    }
    if (m.bone_count > 0)
        m.tangents.insert(m.tangents.end(), m.tangents.begin(), m.tangents.end());
}
