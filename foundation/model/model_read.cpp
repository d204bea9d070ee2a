// The ".qb" reader. A QB file is a magic "QB1" or "QB2" (with a bone count
// and a skeleton name), then submeshes until a header does not read; a
// submesh whose numbers run out or whose counts or face indices are out of
// range is dropped and ends the model there. A file without the magic is
// the legacy form: one rigid submesh, all of it needed.
#include "foundation/model/model_internal.h"

#include "foundation/core/console.h"
#include "foundation/files/scan.h"

#include <algorithm>

// Room reserved up front; a file must deliver the rest of what it claims.
constexpr int reserve_limit = 65536;

static int counts_valid(int vertices, int faces)
{
    return vertices >= 0 && vertices <= model_max_vertices && faces >= 0 &&
           faces <= model_max_faces;
}

static int read_vertices(data_file* f, model& m, int bones)
{
    int v = m.vertex_count;
    int keep = std::min(v, reserve_limit);
    m.positions.reserve(size_t(keep) * 3);
    m.normals.reserve(size_t(keep) * 3);
    m.uvs.reserve(size_t(keep) * 2);
    m.weights.reserve(size_t(keep) * size_t(bones));
    for (int i = 0; i < v; ++i) {
        float p[3], n[3], t[2];
        if (file_scanf(f, "%f %f %f %f %f %f %f %f", &p[0], &p[1], &p[2], &n[0], &n[1], &n[2],
                       &t[0], &t[1]) != 8)
            return 0;
        m.positions.insert(m.positions.end(), p, p + 3);
        m.normals.insert(m.normals.end(), n, n + 3);
        m.uvs.insert(m.uvs.end(), t, t + 2);
        for (int k = 0; k < bones; ++k) {
            float w;
            if (file_scanf(f, "%f", &w) != 1)
                return 0;
            m.weights.push_back(w);
        }
    }
    return 1;
}

static int read_faces(data_file* f, model& m)
{
    m.faces.reserve(size_t(std::min(m.face_count, reserve_limit)) * 3);
    for (int i = 0; i < m.face_count; ++i) {
        int c[3];
        if (file_scanf(f, "%d %d %d", &c[0], &c[1], &c[2]) != 3)
            return 0;
        for (int k : c)
            if (k < 0 || k >= m.vertex_count)
                return 0;
        m.faces.insert(m.faces.end(), c, c + 3);
    }
    return 1;
}

// Weights of each vertex scaled to sum 1; all-zero sets become equal.
static void normalise_weights(model& m)
{
    int bones = m.bone_count;
    for (int i = 0; i < m.vertex_count; ++i) {
        float* w = &m.weights[size_t(i) * size_t(bones)];
        float sum = 0;
        for (int k = 0; k < bones; ++k)
            sum += w[k];
        for (int k = 0; k < bones; ++k)
            w[k] = sum != 0 ? w[k] / sum : 1.0f / float(bones);
    }
}

// The work every submesh gets once its numbers are in.
static void finish_submesh(model& m)
{
    for (size_t i = 1; i < m.uvs.size(); i += 2)
        m.uvs[i] = 1 - m.uvs[i];
    if (m.bone_count > 0) {
        // Drawn half first, rest half after it; both start at the rest pose.
        m.positions.insert(m.positions.end(), m.positions.begin(), m.positions.end());
        m.normals.insert(m.normals.end(), m.normals.begin(), m.normals.end());
        normalise_weights(m);
    }
    m.has_env = m.shininess == -1;
    if (!m.has_env)
        m.alpha = 1;
    model_compute_tangents(m);
}

// One QB submesh: 1 read, 0 when no header is there (the normal end),
// -1 when the submesh is damaged.
static int read_submesh(data_file* f, model& m, int bones)
{
    int v, fc;
    if (file_scanf(f, "%f %f %f %f %f %d %d", &m.shininess, &m.alpha, &m.r, &m.g, &m.b, &v,
                   &fc) != 7)
        return 0;
    if (!counts_valid(v, fc))
        return -1;
    m.vertex_count = v;
    m.face_count = fc;
    m.bone_count = bones;
    if (!read_vertices(f, m, bones) || !read_faces(f, m))
        return -1;
    finish_submesh(m);
    return 1;
}

static std::unique_ptr<model> read_qb(data_file* f, int version, const char* name)
{
    int bones = 0;
    if (version == 2) {
        char skeleton[1024];
        if (file_scanf(f, "%d %1023s", &bones, skeleton) != 2 || bones < 0 ||
            bones > model_max_bones) {
            console_printf("Warning: bad bone count in model '%.900s'", name);
            return nullptr;
        }
    }
    std::unique_ptr<model> head;
    std::unique_ptr<model>* tail = &head;
    int count = 0;
    int got;
    for (;;) {
        auto m = std::make_unique<model>();
        got = read_submesh(f, *m, bones);
        if (got <= 0)
            break;
        *tail = std::move(m);
        tail = &(*tail)->next;
        count++;
    }
    if (got < 0)
        console_printf("Warning: model '%.900s' is damaged after %d submeshes", name, count);
    else if (!head)
        console_printf("Warning: no submeshes in model '%.900s'", name);
    if (!head)
        return nullptr;
    for (model* s = head->next.get(); s; s = s->next.get())
        head->has_env |= s->has_env;
    return head;
}

static std::unique_ptr<model> read_legacy(data_file* f, const char* name)
{
    auto m = std::make_unique<model>();
    int v, fc;
    if (file_scanf(f, "%d %d", &v, &fc) != 2 || !counts_valid(v, fc)) {
        console_printf("Warning: '%.900s' is not a model", name);
        return nullptr;
    }
    m->vertex_count = v;
    m->face_count = fc;
    if (!read_vertices(f, *m, 0) || !read_faces(f, *m)) {
        console_printf("Warning: model '%.900s' is damaged", name);
        return nullptr;
    }
    finish_submesh(*m);
    return m;
}

static std::unique_ptr<model> read_stream(data_file* f, const char* name)
{
    int version = 0;
    int got = file_scanf(f, "QB%d", &version);
    if (got < 0)
        return read_legacy(f, name);
    if (got != 1 || (version != 1 && version != 2)) {
        console_printf("Warning: '%.900s' is not a model", name);
        return nullptr;
    }
    return read_qb(f, version, name);
}

std::unique_ptr<model> model_read(const char* path)
{
    file_handle f(file_open(path, "rb"));
    if (!f)
        return nullptr;
    std::unique_ptr<model> m = read_stream(f.get(), path);
    if (m)
        m->path = path;
    return m;
}
