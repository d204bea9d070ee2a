/*
 * The "lighting" file: one keyword per line. Light triples are bracketed
 * numbers; a triple that stops early keeps the values it did not reach.
 * Flare elements gather in the flare being built until a "flare_point" or
 * "flare_vector" line appends it. An unknown keyword ends the reading, and
 * whatever was read so far stays.
 */
#include "track/objects/lighting.h"

#include "foundation/core/console.h"
#include "foundation/files/stream.h"
#include "foundation/image/texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

track_lighting lighting;

namespace {

constexpr int line_size = 1024;

// A cursor over a line's text, for the bracketed forms.
struct text_cursor {
    const char* s;

    void skip_space()
    {
        while (std::isspace((unsigned char)*s))
            s++;
    }
    int literal(char c)
    {
        skip_space();
        if (*s != c)
            return 0;
        s++;
        return 1;
    }
    // A finite number; nothing is taken when there is none.
    int number(float* out)
    {
        skip_space();
        char* end = nullptr;
        float v = std::strtof(s, &end);
        if (end == s || !std::isfinite(v))
            return 0;
        *out = v;
        s = end;
        return 1;
    }
};

// "[ a b ... ]": reads up to out.size() numbers into out, stopping at the
// first that does not convert; the count stored.
template <size_t n>
int read_bracketed(text_cursor* c, std::array<float, n>& out)
{
    if (!c->literal('['))
        return 0;
    size_t k = 0;
    while (k < n && c->number(&out[k]))
        k++;
    if (k == n && !c->literal(']'))
        return -1;
    return int(k);
}

void read_triple(const char* rest, std::array<float, 3>& out)
{
    text_cursor c{rest};
    read_bracketed(&c, out);
}

void read_flare_element(const char* rest, flare* f)
{
    if (f->element_count >= flare_max_elements)
        return;
    text_cursor c{rest};
    flare_element e;
    float size = 0;
    if (read_bracketed(&c, e.place) != 2 || read_bracketed(&c, e.color) != 3 || !c.number(&size))
        return;
    c.skip_space();
    size_t len = std::strcspn(c.s, " \t\r\n\f\v");
    if (len == 0)
        return;
    std::string name(c.s, std::min(len, size_t(line_size - 1)));
    e.size = size;
    e.texture = tex_load(name.c_str());
    f->elements[size_t(f->element_count++)] = e;
}

void end_flare(const char* rest, flare* f, int direction)
{
    text_cursor c{rest};
    std::array<float, 3> p{};
    read_bracketed(&c, p);
    f->point = p;
    f->direction = direction;
    lighting.flares.push_back(*f);
    *f = flare{};
}

void read_fog(const char* rest)
{
    text_cursor c{rest};
    std::array<float, 3> colour{};
    float density = 0;
    if (read_bracketed(&c, colour) != 3 || !c.number(&density))
        return;
    lighting.fog_color[0] = colour[0];
    lighting.fog_color[1] = colour[1];
    lighting.fog_color[2] = colour[2];
    lighting.fog_density = density;
}

struct sky_key {
    const char* word;
    unsigned* target;
};

// One line; 0 when the reading must stop.
int lighting_line(char* line, flare* building)
{
    char* s = line;
    while (*s == ' ' || *s == '\t')
        s++;
    if (!*s || *s == '\r' || *s == '\n')
        return 1;
    char* word_end = s + std::strcspn(s, " \t\r\n");
    char* rest = word_end;
    while (*rest == ' ' || *rest == '\t')
        rest++;
    size_t len = std::strcspn(rest, "\r\n");
    while (len > 0 && (rest[len - 1] == ' ' || rest[len - 1] == '\t'))
        len--;
    rest[len] = 0;
    std::string word(s, size_t(word_end - s));

    light_record& light = lighting.light;
    const sky_key skies[] = {
        {"sky_n", &lighting.sky[sky_north]}, {"sky_e", &lighting.sky[sky_east]},
        {"sky_s", &lighting.sky[sky_south]}, {"sky_w", &lighting.sky[sky_west]},
        {"sky_u", &lighting.sky[sky_up]},    {"sky_env", &lighting.sky_env},
    };
    for (const sky_key& k : skies)
        if (word == k.word) {
            *k.target = tex_load(rest);
            return 1;
        }
    if (word == "sun_vector")
        read_triple(rest, light.sun_vector);
    else if (word == "sun_color")
        read_triple(rest, light.sun_color);
    else if (word == "ambient")
        read_triple(rest, light.ambient);
    else if (word == "global_ambient")
        read_triple(rest, light.global_ambient);
    else if (word == "flare_element")
        read_flare_element(rest, building);
    else if (word == "flare_point")
        end_flare(rest, building, 0);
    else if (word == "flare_vector")
        end_flare(rest, building, 1);
    else if (word == "fog")
        read_fog(rest);
    else {
        console_printf("Error reading lighting: Unknown identifier '%.950s'\n", word.c_str());
        return 0;
    }
    return 1;
}

// A sun vector of length 0 or not finite counts as (1, 1, 1).
void normalise_sun(std::array<float, 3>& v)
{
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(len > 0) || !std::isfinite(len)) {
        v = {1, 1, 1};
        len = std::sqrt(3.0f);
    }
    for (float& c : v)
        c /= len;
}

} // namespace

void track_load_lighting(const char* path)
{
    lighting.flares.clear();
    lighting.flares.reserve(16);
    lighting.light = light_record{};
    lighting.sky = {};
    lighting.sky_env = 0;
    lighting.fog_density = 0;

    file_handle f(file_open(path, "rb"));
    if (!f)
        return;
    flare building;
    char line[line_size];
    while (file_gets(f.get(), line, line_size))
        if (!lighting_line(line, &building))
            break;
    f.reset();

    normalise_sun(lighting.light.sun_vector);
    const char* defaults[sky_face_count] = {"@sky-n.ppm", "@sky-e.ppm", "@sky-s.ppm",
                                            "@sky-w.ppm", "@sky-u.ppm"};
    for (int k = 0; k < sky_face_count; k++)
        if (!lighting.sky[size_t(k)])
            lighting.sky[size_t(k)] = tex_load(defaults[k]);
    if (!lighting.sky_env)
        lighting.sky_env = tex_load("@sky-env.ppm");
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_DENSITY, lighting.fog_density);
    glFogfv(GL_FOG_COLOR, lighting.fog_color.data());
}

void track_free_lighting()
{
    lighting.flares.clear();
}
