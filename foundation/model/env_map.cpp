// Environment texture coordinates on the CPU, for drivers without fragment
// shaders: each vertex's view ray is reflected about its normal, turned
// into world space and looked up in the angular map (straight up at the
// centre, straight down on the circle of radius 0.5 around it).
#include "foundation/model/model_internal.h"

#include <cmath>
#include <numbers>

void model_env_direction_uv(const float d[3], float uv[2])
{
    float side = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    uv[0] = uv[1] = 0.5f;
    // With no sideways part the direction around the centre is undefined:
    // the centre is the one sound answer for straight up and down alike.
    if (side == 0)
        return;
    float y = std::fmax(-1.0f, std::fmin(1.0f, d[1]));
    float a = std::acos(y) / (2 * std::numbers::pi_v<float>);
    uv[0] = 0.5f + a * d[0] / side;
    uv[1] = 0.5f + a * d[2] / side;
}

// rot is stored row by row: row i holds the world i-components of the
// model's axes, so world = rot x local and local = rot^T x world.
void model_env_uvs(model& m, const float eye[3], const float pos[3], const float rot[9])
{
    float d[3] = {pos[0] - eye[0], pos[1] - eye[1], pos[2] - eye[2]};
    float o[3];
    for (int i = 0; i < 3; ++i)
        o[i] = rot[i] * d[0] + rot[3 + i] * d[1] + rot[6 + i] * d[2];
    for (int v = 0; v < m.vertex_count; ++v) {
        const float* p = &m.positions[size_t(v) * 3];
        const float* n = &m.normals[size_t(v) * 3];
        float in[3] = {p[0] + o[0], p[1] + o[1], p[2] + o[2]};
        float k = 2 * (in[0] * n[0] + in[1] * n[1] + in[2] * n[2]);
        float r[3] = {in[0] - k * n[0], in[1] - k * n[1], in[2] - k * n[2]};
        float w[3];
        for (int i = 0; i < 3; ++i)
            w[i] = rot[i * 3] * r[0] + rot[i * 3 + 1] * r[1] + rot[i * 3 + 2] * r[2];
        float len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (len > 0)
            for (float& c : w)
                c /= len;
        model_env_direction_uv(w, &m.uvs[size_t(v) * 2]);
    }
}
