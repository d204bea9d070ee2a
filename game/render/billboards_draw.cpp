/*
 * Billboards, drawn back to front.
 *
 * Keys are fixed-point distances along the camera's backward axis, sorted
 * with a four-pass byte radix sort. Batching then pulls a later billboard
 * with the texture just drawn up to the next place when its footprint,
 * seen from the eye, overlaps none of those it passes: then the swap
 * cannot be seen, and a texture change is saved.
 */
#include "game/render/billboards_draw.h"

#include "foundation/image/texture_bind.h"
#include "track/objects/billboard.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The particle pool at the front of the array: their keys are taken at
// their middle height.
constexpr int particle_pool = 2000;

std::vector<int> sort_scratch;

struct footprint {
    float lx, lz, rx, rz;  // ends relative to the eye
};

footprint billboard_footprint(const billboard& b, const float eye[3], const float right[3])
{
    float h = b.aspect * b.height / 2;
    float hx = right[0] * h, hz = right[2] * h;
    return {b.x - hx - eye[0], b.z - hz - eye[2], b.x + hx - eye[0], b.z + hz - eye[2]};
}

float cross2(float ax, float az, float bx, float bz)
{
    return ax * bz - az * bx;
}

// Neither lies wholly to one side of the other, as seen from the eye.
bool footprints_overlap(const footprint& a, const footprint& b)
{
    return cross2(a.rx, a.rz, b.lx, b.lz) < 0 && cross2(b.rx, b.rz, a.lx, a.lz) < 0;
}

}  // namespace

int billboard_depth_key(float depth)
{
    return int(std::floor(double(depth) * 1024 + 16777216));
}

int* billboards_sort(std::span<billboard> items, const float eye[3], const float f[3])
{
    size_t n = items.size();
    if (sort_scratch.size() < 2 * n + 1)
        sort_scratch.resize(2 * n + 1);
    int* a = sort_scratch.data();
    int* b = a + n;
    int eye_key = billboard_depth_key(f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2]);
    int listed = 0;
    for (size_t i = 0; i < n; ++i) {
        billboard& bb = items[i];
        if (!bb.texture || !bb.a)
            continue;
        float d = f[0] * bb.x + f[1] * bb.y + f[2] * bb.z;
        if (i < size_t(particle_pool))
            d += bb.aspect * bb.height;
        bb.sort_key = billboard_depth_key(d);
        if (bb.sort_key < eye_key)
            a[listed++] = int(i);
    }
    for (int shift = 0; shift < 32; shift += 8) {
        int counts[256] = {};
        for (int k = 0; k < listed; ++k)
            ++counts[(uint32_t(items[size_t(a[k])].sort_key) >> shift) & 255];
        int total = 0;
        for (int& c : counts) {
            int here = c;
            c = total;
            total += here;
        }
        for (int k = 0; k < listed; ++k)
            b[counts[(uint32_t(items[size_t(a[k])].sort_key) >> shift) & 255]++] = a[k];
        std::swap(a, b);
    }
    // Four passes end where they started.
    a[listed] = -1;
    return a;
}

void billboards_batch(std::span<const billboard> items, int* order, const float eye[3],
                      const float right[3], int lookahead)
{
    if (lookahead <= 1)
        return;
    for (int l = 0; order[l] != -1 && order[l + 1] != -1; ++l) {
        unsigned tex = items[size_t(order[l])].texture;
        int m = 1;
        while (m < lookahead && order[l + m] != -1 && items[size_t(order[l + m])].texture != tex)
            ++m;
        if (m < 2 || m >= lookahead || order[l + m] == -1)
            continue;
        footprint moving = billboard_footprint(items[size_t(order[l + m])], eye, right);
        bool hidden = false;
        for (int w = 1; w < m && !hidden; ++w)
            hidden = footprints_overlap(moving,
                                        billboard_footprint(items[size_t(order[l + w])], eye, right));
        if (hidden)
            continue;
        int moved = order[l + m];
        for (int w = m; w > 1; --w)
            order[l + w] = order[l + w - 1];
        order[l + 1] = moved;
    }
}

int render_billboards(std::span<billboard> items, const float eye[3], const float r[9],
                      int lookahead)
{
    if (items.empty())
        return 0;
    const float f[3] = {r[2], r[5], r[8]};
    float len = std::sqrt(f[0] * f[0] + f[2] * f[2]);
    if (!(len > 0))
        return 0;
    const float right[3] = {f[2] / len, 0, -f[0] / len};
    int* order = billboards_sort(items, eye, f);
    billboards_batch(items, order, eye, right, lookahead);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDepthMask(GL_FALSE);
    int drawn = 0;
    int open = 0;
    unsigned bound = 0;
    for (int k = 0; order[k] != -1; ++k) {
        const billboard& b = items[size_t(order[k])];
        if (!open || b.texture != bound) {
            if (open)
                glEnd();
            tex_bind(b.texture);
            bound = b.texture;
            glBegin(GL_QUADS);
            open = 1;
        }
        float h = b.aspect * b.height / 2;
        float hx = right[0] * h, hz = right[2] * h;
        glColor4ub(b.r, b.g, b.b, b.a);
        glTexCoord2f(0, 1);
        glVertex3f(b.x - hx, b.y, b.z - hz);
        glTexCoord2f(1, 1);
        glVertex3f(b.x + hx, b.y, b.z + hz);
        glTexCoord2f(1, 0);
        glVertex3f(b.x + hx, b.y + b.height, b.z + hz);
        glTexCoord2f(0, 0);
        glVertex3f(b.x - hx, b.y + b.height, b.z - hz);
        ++drawn;
    }
    if (open)
        glEnd();
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return drawn;
}
