/*
 * Ground materials.
 *
 * A tile type is built up line by line and stored by "addtile" (tileinfo),
 * or made whole from one line (texturelist). Curve points with key 0 are
 * empty; used points have keys of at least 2^-20, sorted ascending, so a
 * reader of a curve stops at the first empty point. Once every type is
 * stored, each gets its transition code from the tile names of all types.
 * Numbers that are not finite count as numbers that do not convert.
 */
#include "track/terrain/materials.h"

#include "foundation/core/console.h"
#include "foundation/image/texture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reads the ground types of a track into the terrain's per-type arrays and answers speed lookups
// on their friction and rolling resistance curves. Both readers first reset every type to
// defaults, then fill a draft and copy it to the next free type, collecting one name per type in
// the same order. Only after the last line are the names matched against each other, since a
// transition tile may name a type that comes later. The curve lookups use just the stored arrays
// and rely on the keys being sorted and on key 0 ending a curve.
constexpr float min_key = 1.0f / 1048576.0f;  // 2^-20
constexpr int line_size = 1024;
// Scale from a fade_ number in the file to its stored byte: fade_r=256 is kept as 2.
constexpr float step_length = 1.0f / 128.0f;

struct curve_point {
    // Friction uses only value[0]; rolling resistance uses both.
    float value[2];
    float key;
};

// The tile type being built.
struct tile_draft {
    unsigned texture = 0;
    std::string name;
    curve_point friction[terrain_curve_points]{};
    curve_point roll[terrain_curve_points]{};
    int friction_count = 0, roll_count = 0;
    roost_type roost[terrain_roost_slots]{};
    int roost_count = 0;
};

roost_type roost_default(unsigned texture)
{
    roost_type r{};
    // Kind 0 is a slot that no roost line has filled; the readers set 1, and a nonzero splash=
    // turns that into 2.
    r.kind = 0;
    r.texture = texture;
    r.count = 10;
    r.dig = 1;
    r.slip_threshold = 4;
    r.slow_angle = float(M_PI / 2);
    r.fast_angle = float(M_PI / 16);
    r.slow_speed = 0;
    r.fast_speed = 64;
    r.size = 0.25f;
    r.grow = 4;
    r.drag = 0.5f;
    r.vscale = 1;
    r.randomize = 15;
    r.r = r.g = r.b = r.a = 255;
    r.fade_r = r.fade_g = r.fade_b = 0;
    // As a byte this is -2, the same as fade_a=-256 in the file gives: -256 / 128 = -2, whose low
    // 8 bits are 254.
    r.fade_a = 254;
    return r;
}

void draft_reset(tile_draft* d, unsigned roost_texture)
{
    *d = tile_draft{};
    for (roost_type& r : d->roost)
        r = roost_default(roost_texture);
}

// Stores the draft as type `type`; empty curve points get their defaults
// and an empty curve gets point 0 at key 1.0.
void draft_store(terrain* t, int type, const tile_draft& d)
{
    // Every point is written, not just the used ones, so nothing of an earlier type in these
    // arrays survives.
    for (int k = 0; k < terrain_curve_points; k++) {
        int used_f = k < d.friction_count, used_r = k < d.roll_count;
        t->friction_value[type][k] = used_f ? d.friction[k].value[0] : 1.0f;
        t->friction_key[type][k] = used_f ? d.friction[k].key : 0.0f;
        t->roll_resist[type][k] = used_r ? std::array<float, 2>{d.roll[k].value[0], d.roll[k].value[1]}
                                         : std::array<float, 2>{5.0f, 15.0f};
        t->roll_key[type][k] = used_r ? d.roll[k].key : 0.0f;
    }
    // With key 0 at once there would be no used point at all. Key 1 with the default value makes
    // the curve constant: speeds below 1 stop at k = 0 and all others at k = 1, and both read
    // point 0.
    if (d.friction_count == 0)
        t->friction_key[type][0] = 1.0f;
    if (d.roll_count == 0)
        t->roll_key[type][0] = 1.0f;
    for (int s = 0; s < terrain_roost_slots; s++)
        t->roost[type][s] = d.roost[s];
    t->tile_textures[size_t(type)] = d.texture;
}

void materials_reset(terrain* t, unsigned roost_texture)
{
    tile_draft empty;
    draft_reset(&empty, roost_texture);
    for (int type = 0; type < terrain_max_tile_types; type++) {
        draft_store(t, type, empty);
        // The code of a plain tile: the type itself in both halves and no corner bits. Type 3 gets
        // 3 << 16 | 3 << 8 = 197376.
        t->tile_codes[size_t(type)] = type << 16 | type << 8;
    }
    t->tile_count = 0;
}

// An exchange sort by key: equal keys keep their order.
void sort_points(curve_point* p, int count)
{
    for (int i = 0; i < count; i++)
        for (int j = i + 1; j < count; j++)
            if (p[i].key > p[j].key)
                std::swap(p[i], p[j]);
}

// Reads up to `count` finite numbers separated by blanks; the count read.
int scan_floats(const char* s, float* out, int count, const char** end = nullptr)
{
    int n = 0;
    while (n < count) {
        char* e = nullptr;
        float v = std::strtof(s, &e);
        // When nothing converts, strtof leaves e at s. Either way out, s still points just behind
        // the last number accepted, which is what `end` reports; for "1 2 inf" the count is 2 and
        // the end lies before " inf".
        if (e == s || !std::isfinite(v))
            break;
        out[n++] = v;
        s = e;
    }
    if (end)
        *end = s;
    return n;
}

int is_line_end(char c)
{
    return c == 0 || c == '\r' || c == '\n';
}

int is_blank(char c)
{
    return c == ' ' || c == '\t';
}

void set_codes(terrain* t, const std::vector<std::string>& names)
{
    // The list borrows the strings' characters, so `names` must stay unchanged while it is in use.
    // A type without a name becomes null rather than being left out, because positions in the list
    // are type numbers.
    std::vector<const char*> list;
    for (const std::string& n : names)
        list.push_back(n.empty() ? nullptr : n.c_str());
    for (int type = 0; type < t->tile_count; type++) {
        int code = list[size_t(type)] ? tile_name_code(list[size_t(type)], list) : -1;
        t->tile_codes[size_t(type)] = code == -1 ? (type << 16 | type << 8) : code;
    }
}

// --- "roost" tokens -------------------------------------------------------

struct roost_float_key {
    // The "=" is part of the key: without it "r" would also match the start of "randomize".
    const char* key;
    float roost_type::*member;
};
constexpr roost_float_key roost_float_keys[] = {
    {"count=", &roost_type::count},         {"dig=", &roost_type::dig},
    {"slip_threshold=", &roost_type::slip_threshold},
    {"slow_angle=", &roost_type::slow_angle}, {"fast_angle=", &roost_type::fast_angle},
    {"slow_speed=", &roost_type::slow_speed}, {"fast_speed=", &roost_type::fast_speed},
    {"size=", &roost_type::size},           {"grow=", &roost_type::grow},
    {"drag=", &roost_type::drag},           {"vscale=", &roost_type::vscale},
    {"randomize=", &roost_type::randomize},
};

struct roost_byte_key {
    const char* key;
    uint8_t roost_type::*member;
    float scale;
};
constexpr roost_byte_key roost_byte_keys[] = {
    {"r=", &roost_type::r, 1},
    {"g=", &roost_type::g, 1},
    {"b=", &roost_type::b, 1},
    {"a=", &roost_type::a, 1},
    {"fade_r=", &roost_type::fade_r, step_length},
    {"fade_g=", &roost_type::fade_g, step_length},
    {"fade_b=", &roost_type::fade_b, step_length},
    {"fade_a=", &roost_type::fade_a, step_length},
};

int starts_with(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The number of a key's value, or 0 with a warning when none converts.
float roost_number(const char* value, const char* key)
{
    float v = 0;
    if (scan_floats(value, &v, 1) == 1)
        return v;
    // Drops the trailing "=" of the key for the message.
    std::string k(key, std::strlen(key) - 1);
    console_printf("tileinfo warning: bad %s\n", k.c_str());
    return 0;
}

// The low 8 bits of the number truncated to 16 bits; numbers beyond the
// 16-bit range are limited to it first.
uint8_t roost_byte(float v)
{
    // The limit comes first because converting a float outside the range of int16_t is undefined.
    // Numbers within it wrap instead of saturating: 300 becomes 44 and -1 becomes 255.
    v = std::clamp(v, -32768.0f, 32767.0f);
    return uint8_t(int16_t(v));
}

void roost_apply(roost_type* r, const std::string& token)
{
    // Without a "=", find returns npos and the + 1 wraps to 0, so value is the whole token. Such a
    // token matches no key and ends in the warning below.
    const char* value = token.c_str() + token.find('=') + 1;
    if (starts_with(token, "texture=")) {
        r->texture = tex_load(value);
        return;
    }
    if (starts_with(token, "splash=")) {
        float v = 0;
        // Zero or an unreadable number leaves the kind as it is, without a warning.
        if (scan_floats(value, &v, 1) == 1 && v != 0)
            r->kind = 2;
        return;
    }
    for (const roost_float_key& k : roost_float_keys)
        if (starts_with(token, k.key)) {
            r->*k.member = roost_number(value, k.key);
            return;
        }
    for (const roost_byte_key& k : roost_byte_keys)
        if (starts_with(token, k.key)) {
            r->*k.member = roost_byte(roost_number(value, k.key) * k.scale);
            return;
        }
    console_printf("tileinfo warning: unknown roost parameter '%.40s'\n", token.c_str());
}

int is_roost_separator(char c)
{
    return c == ' ' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\b';
}

// Splits at runs of separators; a double-quoted stretch keeps them.
std::vector<std::string> roost_tokens(const char* s)
{
    std::vector<std::string> tokens;
    while (*s) {
        while (*s && is_roost_separator(*s))
            s++;
        if (!*s)
            break;
        std::string token;
        int quoted = 0;
        // Quote marks switch the mode and are dropped, so texture="my dust.png" becomes one token
        // with the blank kept. An unclosed quote runs to the end of the line.
        for (; *s && (quoted || !is_roost_separator(*s)); s++) {
            if (*s == '"')
                quoted = !quoted;
            else
                token += *s;
        }
        tokens.push_back(token);
    }
    return tokens;
}

// --- "tileinfo" -------------------------------------------------------------

void tileinfo_point(const char* rest, curve_point* points, int* count, int values,
                    const char* what)
{
    if (*count == terrain_curve_points) {
        console_printf("tileinfo warning: too many %s points\n", what);
        return;
    }
    float v[3];
    // The key is the last number on the line: "friction 0.8 10" is value 0.8 at speed 10, and
    // roll_resist has two values before its key. A line with too few numbers uses up no point.
    if (scan_floats(rest, v, values + 1) != values + 1) {
        console_printf("tileinfo warning: bad %s parameters\n", what);
        return;
    }
    curve_point& p = points[(*count)++];
    p.value[0] = std::max(v[0], 0.0f);
    p.value[1] = values == 2 ? std::max(v[1], 0.0f) : 0.0f;
    // A key of 0 or less would read as an empty point and hide those after it, so it is raised to
    // the smallest used key.
    p.key = std::max(v[values], min_key);
}

void tileinfo_roost(const char* rest, tile_draft* d)
{
    if (d->roost_count == terrain_roost_slots) {
        console_print("tileinfo warning: too many roost types\n");
        return;
    }
    // The slot already holds the defaults from draft_reset, so a token changes only its own field.
    roost_type& r = d->roost[d->roost_count];
    r.kind = 1;
    for (const std::string& token : roost_tokens(rest))
        roost_apply(&r, token);
    d->roost_count++;
}

// One line; 1 when a tile type was stored.
int tileinfo_line(terrain* t, char* line, tile_draft* d, std::vector<std::string>* names,
                  unsigned roost_texture)
{
    char* s = line;
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
        s++;
    if (!*s)
        return 0;
    char* word_end = s;
    while (!is_blank(*word_end) && !is_line_end(*word_end))
        word_end++;
    char* rest = word_end;
    while (is_blank(*rest))
        rest++;
    // Cutting the line here lets the rest be used as a string, without its line ending. Blanks at
    // its end stay, and become part of a texture name.
    char* rest_end = rest;
    while (!is_line_end(*rest_end))
        rest_end++;
    *rest_end = 0;
    std::string word(s, size_t(word_end - s));

    if (word == "texture") {
        d->texture = tex_load(rest);
        d->name = rest;
    } else if (word == "friction") {
        tileinfo_point(rest, d->friction, &d->friction_count, 1, "friction");
    } else if (word == "roll_resist") {
        tileinfo_point(rest, d->roll, &d->roll_count, 2, "roll_resist");
    } else if (word == "roost") {
        tileinfo_roost(rest, d);
    } else if (word == "addtile") {
        // Points may come in any order in the file, but curve_stop ends at the first key above the
        // speed, so they are sorted before being stored.
        sort_points(d->friction, d->friction_count);
        sort_points(d->roll, d->roll_count);
        // Needs tile_count below terrain_max_tile_types, which the loop in tileinfo_read ensures.
        // The name is pushed for unnamed types too, so that names and types stay in step.
        draft_store(t, t->tile_count, *d);
        names->push_back(d->name.empty() ? std::string() : tile_name_of(d->name.c_str()));
        t->tile_count++;
        draft_reset(d, roost_texture);
        return 1;
    } else {
        console_printf("tileinfo warning: Unknown identifier '%.950s'\n", word.c_str());
    }
    return 0;
}

} // namespace

const char* tile_name_of(const char* texture_name)
{
    // The slash is kept in the result: "@ground/grass.png" gives "/grass.png", while "@grass.png"
    // gives "grass.png". The result points into the argument and lives no longer than it does.
    const char* slash = std::strrchr(texture_name, '/');
    if (slash)
        return slash;
    return texture_name[0] == '@' ? texture_name + 1 : texture_name;
}

int tileinfo_read(terrain* t, data_file* f)
{
    unsigned roost_texture = tex_load("@roost.png");
    materials_reset(t, roost_texture);
    tile_draft draft;
    draft_reset(&draft, roost_texture);
    std::vector<std::string> names;
    char line[line_size];
    // A draft still open when the lines end, with no addtile after it, is not stored.
    while (t->tile_count < terrain_max_tile_types && file_gets(f, line, line_size))
        tileinfo_line(t, line, &draft, &names, roost_texture);
    set_codes(t, names);
    return 1;
}

// --- "texturelist" ----------------------------------------------------------

int texturelist_read(terrain* t, data_file* f)
{
    unsigned roost_texture = tex_load("@roost.png");
    materials_reset(t, roost_texture);
    std::vector<std::string> names;
    char line[line_size];
    while (t->tile_count < terrain_max_tile_types && file_gets(f, line, line_size)) {
        const char* s = line;
        while (std::isspace((unsigned char)*s))
            s++;
        if (!*s)
            continue;
        float v[3];
        const char* name = s;
        // The three numbers are optional as a group. With fewer than three, all take their
        // defaults and the name starts at the first character again, so the numbers that were read
        // count as part of it.
        if (scan_floats(s, v, 3, &name) == 3) {
            while (std::isspace((unsigned char)*name))
                name++;
        } else {
            v[0] = 1.0f, v[1] = 5.0f, v[2] = 15.0f;
            name = s;
        }
        size_t len = std::strcspn(name, "\r\n");
        while (len > 0 && is_blank(name[len - 1]))
            len--;
        std::string texture = "@" + std::string(name, len);

        tile_draft d;
        draft_reset(&d, roost_texture);
        d.texture = tex_load(texture.c_str());
        d.friction[0] = {{v[0], 0}, 1.0f};
        d.friction_count = 1;
        d.roll[0] = {{v[1], v[2]}, 1.0f};
        d.roll_count = 1;
        d.roost[0].kind = 1;
        int type = t->tile_count++;
        draft_store(t, type, d);
        // Every point of a one-line type holds its numbers.
        for (int k = 1; k < terrain_curve_points; k++) {
            t->friction_value[type][k] = v[0];
            t->roll_resist[type][k] = {v[1], v[2]};
        }
        // Skips the "@" added above, so a name without a slash is stored bare.
        names.push_back(tile_name_of(texture.c_str() + 1));
    }
    set_codes(t, names);
    return 1;
}

// --- transition codes ---------------------------------------------------------

namespace {

// The first type whose name is `segment` followed by "."; with
// `skip_slash` a type's leading "/" may be left out. -1 when none.
int type_named(const char* segment, size_t length, std::span<const char* const> names,
               int skip_slash)
{
    for (size_t i = 0; i < names.size(); i++) {
        const char* n = names[i];
        if (!n)
            continue;
        // The "." must follow at once, so "grass" matches "grass.png" but neither "grass2.png" nor
        // "grass-dirt-0110.png". Reading n[length] stays inside the string because the characters
        // before it have just matched.
        if (std::strncmp(n, segment, length) == 0 && n[length] == '.')
            return int(i);
        if (skip_slash && n[0] == '/' && std::strncmp(n + 1, segment, length) == 0 &&
            n[length + 1] == '.')
            return int(i);
    }
    return -1;
}

} // namespace

int tile_name_code(const char* name, std::span<const char* const> names)
{
    const char* dash = std::strchr(name, '-');
    if (!dash)
        return -1;
    // The first segment carries the slash that tile_name_of left in the name, but the second
    // cannot, so only the second lookup may skip it: in "/grass-dirt-0110.png", "dirt" has to find
    // "/dirt.png".
    int i = type_named(name, size_t(dash - name), names, 0);
    if (i < 0)
        return -1;
    const char* rest = dash + 1;
    // A variant such as "grass-alt1.png" gets the same code as plain grass.
    if (std::strncmp(rest, "alt", 3) == 0 && std::isdigit((unsigned char)rest[3]))
        return i << 16 | i << 8;
    const char* dash2 = std::strchr(rest, '-');
    if (!dash2)
        return -1;
    int j = type_named(rest, size_t(dash2 - rest), names, 1);
    if (j < 0)
        return -1;
    const char* corners = dash2 + 1;
    int bits = 0;
    // The first digit ends up as the highest bit: with grass as type 0 and dirt as type 1,
    // "grass-dirt-0110.png" gives 1 << 8 | 6 = 262. Any other character, the end of the string
    // included, stops the loop before it reads further and yields the pair with no corner bits.
    for (int k = 0; k < 4; k++) {
        if (corners[k] != '0' && corners[k] != '1')
            return i << 16 | j << 8;
        bits = bits << 1 | (corners[k] - '0');
    }
    return i << 16 | j << 8 | bits;
}

// --- curves -------------------------------------------------------------------

namespace {

// The point where the search stops: k = 0, a used point, or 8.
int curve_stop(const float* key, float speed)
{
    // A speed equal to a key passes it: with keys 10 and 20, speed 9 stops at 0, speed 10 at 1 and
    // speed 20 at 2.
    int k = 0;
    while (k < terrain_curve_points && key[k] != 0 && speed >= key[k])
        k++;
    return k;
}

float unit(float t)
{
    return t < 0 ? 0 : t > 1 ? 1 : t;
}

} // namespace

float terrain_friction_at(const terrain& t, int type, float speed)
{
    const float* key = t.friction_key[size_t(type)].data();
    const float* value = t.friction_value[size_t(type)].data();
    int k = curve_stop(key, speed);
    if (k == 0)
        return value[0];
    // Beyond the last used point the curve stays flat at that point's value.
    if (k == terrain_curve_points || key[k] == 0)
        return value[k - 1];
    // Friction is interpolated over the square of the speed. Between 1.0 at speed 10 and 0.5 at
    // speed 20, speed 15 gives f = (225 - 100) / (400 - 100) = 0.417 and a friction of about 0.79.
    float a = key[k - 1] * key[k - 1], b = key[k] * key[k];
    float f = unit((speed * speed - a) / (b - a));
    return value[k - 1] + f * (value[k] - value[k - 1]);
}

void terrain_roll_resist_at(const terrain& t, int type, float speed, std::span<float, 2> out)
{
    const float* key = t.roll_key[size_t(type)].data();
    const auto& value = t.roll_resist[size_t(type)];
    int k = curve_stop(key, speed);
    if (k == 0 || k == terrain_curve_points || key[k] == 0) {
        const auto& p = value[size_t(k == 0 ? 0 : k - 1)];
        out[0] = p[0], out[1] = p[1];
        return;
    }
    // Linear in speed, unlike friction: halfway between two keys f is 0.5. The keys differ here,
    // since the search stopped with key[k - 1] <= speed < key[k], so the divisor is above 0.
    float f = unit((speed - key[k - 1]) / (key[k] - key[k - 1]));
    for (int c = 0; c < 2; c++)
        out[size_t(c)] = value[size_t(k - 1)][size_t(c)] +
                         f * (value[size_t(k)][size_t(c)] - value[size_t(k - 1)][size_t(c)]);
}
