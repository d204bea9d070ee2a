// The head submesh as a POV-Ray "mesh2" block: vertices, normals, uvs (v as
// stored, already 1 - v) and faces, each list with its count first and a
// comma after every entry but the last.
#include "foundation/model/model_internal.h"

#include "foundation/files/stream.h"

static const char* separator(int i, int count)
{
    return i + 1 < count ? "," : "";
}

static void write_vectors(data_file* f, const char* block, const std::vector<float>& v, int count)
{
    file_printf(f, "\t%s {\n", block);
    file_printf(f, "\t\t%d\n", count);
    for (int i = 0; i < count; ++i)
        file_printf(f, "\t\t<%f,%f,%f>%s\n", double(v[size_t(i) * 3]), double(v[size_t(i) * 3 + 1]),
                    double(v[size_t(i) * 3 + 2]), separator(i, count));
    file_printf(f, "\t}\n");
}

void model_export_pov(const model* m, data_file* f)
{
    int v = m->vertex_count;
    file_printf(f, "mesh2 {\n");
    write_vectors(f, "vertex_vectors", m->positions, v);
    write_vectors(f, "normal_vectors", m->normals, v);
    file_printf(f, "\tuv_vectors {\n");
    file_printf(f, "\t\t%d\n", v);
    for (int i = 0; i < v; ++i)
        file_printf(f, "\t\t<%f,%f>%s\n", double(m->uvs[size_t(i) * 2]),
                    double(m->uvs[size_t(i) * 2 + 1]), separator(i, v));
    file_printf(f, "\t}\n");
    file_printf(f, "\tface_indices {\n");
    file_printf(f, "\t\t%d\n", m->face_count);
    for (int i = 0; i < m->face_count; ++i) {
        const int* c = &m->faces[size_t(i) * 3];
        file_printf(f, "\t\t<%d,%d,%d>%s\n", c[0], c[1], c[2], separator(i, m->face_count));
    }
    file_printf(f, "\t}\n");
    file_printf(f, "}\n");
}
