/*
 * POV-Ray export.
 *
 * Each statue model is declared once as a mesh, by the identifier of its
 * name, and every statue places it with its texture, its turn and tilt
 * (the columns of its frame) and its position. Billboards become calls of
 * macros named after their pictures, which the scene file supplies. The
 * ground is a height field over the saved "terrain.png", mirrored in z so
 * that picture row 0 lies at z = 0, then spread over the field and the
 * height range.
 */
#include "track/editor/pov_export.h"

#include "foundation/core/console.h"
#include "foundation/files/stream.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"
#include "track/load/track_choice.h"
#include "track/objects/billboard.h"
#include "track/objects/statue.h"
#include "track/terrain/terrain.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

const char* without_at(const char* name)
{
    return name[0] == '@' ? name + 1 : name;
}

// The image type of a texture name: "ppm" for a ".ppm" file, else "png".
const char* image_type(const char* name)
{
    size_t n = std::strlen(name);
    return n >= 5 && std::strcmp(name + n - 4, ".ppm") == 0 ? "ppm" : "png";
}

const char* texture_name(unsigned texture)
{
    return texture ? tex_name(texture) : nullptr;
}

int write_model_declarations(data_file* f)
{
    int ok = 1;
    std::vector<bool> done(size_t(statues.count), false);
    for (int i = 0; i < statues.count; i++) {
        const model* m = statues[i].mesh;
        if (done[size_t(i)] || !m)
            continue;
        for (int k = i + 1; k < statues.count; k++)
            if (statues[k].mesh && std::strcmp(model_name(statues[k].mesh), model_name(m)) == 0)
                done[size_t(k)] = true;
        ok &= file_puts(f, "#declare ") >= 0;
        ok &= pov_write_identifier(f, model_name(m));
        ok &= file_puts(f, " = ") >= 0;
        model_export_pov(m, f);
    }
    return ok;
}

int write_statue(data_file* f, const statue& s)
{
    int ok = file_puts(f, "\tobject {\n\t\t") >= 0;
    ok &= pov_write_identifier(f, model_name(s.mesh));
    ok &= file_puts(f, "\n") >= 0;
    if (const char* name = texture_name(s.texture)) {
        const char* plain = without_at(name);
        ok &= file_printf(f,
                          "\t\ttexture { uv_mapping pigment { image_map { %s \"%s\"} } scale "
                          "<1,-1,1> }\n",
                          image_type(plain), plain) >= 0;
    }
    const float* r = s.rotation;
    // Column by column: the world directions of the model's axes.
    ok &= file_printf(f, "\t\tmatrix <%f,%f,%f,%f,%f,%f,%f,%f,%f,0,0,0>\n", double(r[0]),
                      double(r[3]), double(r[6]), double(r[1]), double(r[4]), double(r[7]),
                      double(r[2]), double(r[5]), double(r[8])) >= 0;
    ok &= file_printf(f, "\t\ttranslate <%f,%f,%f>\n\t}\n", double(s.x), double(s.y),
                      double(s.z)) >= 0;
    return ok;
}

int write_statues(data_file* f)
{
    if (statues.count == 0)
        return 1;
    int ok = write_model_declarations(f);
    ok &= file_puts(f, "#declare statues = union {\n") >= 0;
    for (int i = 0; i < statues.count; i++)
        if (statues[i].mesh)
            ok &= write_statue(f, statues[i]);
    return ok & (file_puts(f, "}\n") >= 0);
}

// Every billboard with a picture, the particle pool left out.
int write_billboards(data_file* f)
{
    int ok = file_puts(f, "#declare billboards = union {\n") >= 0;
    for (int i = 0; i < billboards.count; i++) {
        const billboard& b = billboards[i];
        const char* name = texture_name(b.texture);
        if (!name)
            continue;
        ok &= file_puts(f, "object {\n\t") >= 0;
        ok &= pov_write_identifier(f, name);
        ok &= file_printf(f, "()\n\ttranslate <%f,%f,%f>\n}\n", double(b.x), double(b.y),
                          double(b.z)) >= 0;
    }
    return ok & (file_puts(f, "}\n") >= 0);
}

int write_ground(data_file* f, const terrain& t)
{
    return file_puts(f, "#declare ground = height_field {\n\tpng \"terrain.png\"\n") >= 0 &&
           file_printf(f, "\tscale <1, 1, -1>\n\ttranslate <0, 0, 1>\n\tscale <%f,%f,%f>\n",
                       double(t.field_size), double(t.max_height - t.min_height),
                       double(t.field_size)) >= 0 &&
           file_printf(f, "\ttranslate <0,%f,0>\n}\n", double(t.min_height)) >= 0;
}

int write_failed()
{
    console_printf("Can't write 'track.pov'");
    return 0;
}

}  // namespace

std::string pov_identifier(std::string_view name)
{
    if (!name.empty() && name.front() == '@')
        name.remove_prefix(1);
    if (size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash);
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::string id;
    if (!name.empty() && std::isdigit((unsigned char)name.front()))
        id += '_';
    for (char c : name)
        id += std::isalnum((unsigned char)c) ? c : '_';
    return id;
}

int pov_write_identifier(data_file* f, const char* name)
{
    return file_puts(f, pov_identifier(name).c_str()) >= 0;
}

int pov_export_track(const terrain& t)
{
    if (!track_folder)
        return write_failed();
    std::string path = std::string("@") + track_folder + "/track.pov";
    data_file* f = file_open_replace(path.c_str());
    if (!f)
        return write_failed();
    int ok = write_statues(f);
    ok &= write_billboards(f);
    ok &= write_ground(f, t);
    if (!ok) {
        file_close(f);
        return write_failed();
    }
    return file_replace_commit(f) ? 1 : write_failed();
}
