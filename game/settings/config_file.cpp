// The settings file. Lines are "key=value\n"; the writer walks the settings
// keys in their order, and the reader applies the lines in file order, so
// "stability" (which resets the twelve handling sliders) and "bike" (which
// resets "Bike Graphics") come before the keys they reset.
//
// Every value is checked before it is stored: numbers must be finite and,
// for the window size and the billboard look-ahead, inside the range the
// program can use; choices must name one of their options; texts are cut
// to their record's length. A line that fails a check changes nothing.
#include "game/settings/config_file.h"

#include "foundation/files/stream.h"
#include "foundation/core/utilities.h"
#include "foundation/files/name_pool.h"
#include "game/settings/settings.h"
#include "game/settings/skin_choices.h"
#include "game/settings/stability.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* config_name = "@config";
constexpr int line_size = 1024;

struct int_range {
    const int* value;
    int lo, hi;
};

// The window sizes the command line accepts; the renderer adds the
// look-ahead to list positions.
const int_range int_ranges[] = {
    {&xres, 320, 16384},
    {&yres, 240, 16384},
    {&billboard_optimize_lookahead, 0, billboard_lookahead_max},
};

// "%d": leading blanks, a sign, digits; saturates instead of overflowing.
int read_int(const char* text, int* out)
{
    char* end;
    long v = strtol(text, &end, 10);
    if (end == text)
        return 0;
    *out = int(std::clamp<long>(v, INT_MIN, INT_MAX));
    return 1;
}

// "%f" into a float: leading blanks, then a number, which may be "nan",
// "inf" or too large for a float.
int read_float(const char* text, float* out, const char** end)
{
    char* stop;
    float v = strtof(text, &stop);
    if (stop == text)
        return 0;
    *out = v;
    *end = stop;
    return 1;
}

// Axis ends must differ as the file writes them (six decimals), or the
// next read would find them equal. The step input divides by the difference.
bool axis_ends_usable(float lo, float hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    char a[64], b[64];
    snprintf(a, sizeof a, "%f", double(lo));
    snprintf(b, sizeof b, "%f", double(hi));
    return strcmp(a, b) != 0;
}

void apply_int(int* target, const char* value)
{
    int v;
    if (!read_int(value, &v))
        return;
    for (const int_range& r : int_ranges)
        if (r.value == target && (v < r.lo || v > r.hi))
            return;
    *target = v;
}

void apply_slider(menu_slider* s, const char* value)
{
    float v;
    const char* end;
    if (!read_float(value, &v, &end) || !std::isfinite(v))
        return;
    float lo = float(s->min), hi = float(s->max);
    s->value = v < lo ? lo : v > hi ? hi : v;
}

void apply_choice(menu_choice* c, const char* value)
{
    for (int i = 0; i < c->option_count; i++)
        if (strcmp(c->options[i], value) == 0) {
            c->current = i;
            return;
        }
}

void copy_text(char* to, size_t capacity, int max_length, const char* value)
{
    size_t n = std::min({strlen(value), size_t(max_length), capacity - 1});
    memcpy(to, value, n);
    to[n] = '\0';
}

// Entries hold up to 127 characters; a longer name is no entry at all.
void apply_history(server_history_entry* entry, const char* value)
{
    if (strlen(value) < entry->size())
        copy_text(entry->data(), entry->size(), int(entry->size()) - 1, value);
}

void apply_value(const settings_key& k, const char* value)
{
    std::string_view key = k.key;
    if (key == "bike")
        value = settings_bike_alias(value);
    if (auto* i = std::get_if<int*>(&k.ref))
        apply_int(*i, value);
    else if (auto* s = std::get_if<menu_slider*>(&k.ref))
        apply_slider(*s, value);
    else if (auto* c = std::get_if<menu_choice*>(&k.ref))
        apply_choice(*c, value);
    else if (auto* t = std::get_if<menu_text_field*>(&k.ref))
        settings_set_text(*t, value);
    else if (auto* b = std::get_if<menu_binding*>(&k.ref))
        config_parse_binding(*b, value);
    else if (auto* h = std::get_if<server_history_entry*>(&k.ref))
        apply_history(*h, value);

    if (key == "stability")
        settings_apply_stability(int(settings.stability.value));
    else if (key == "bike")
        settings_skin_choices_build_bike();
}

void apply_line(char* line)
{
    char* eq = strchr(line, '=');
    if (!eq)
        return;
    *eq = '\0';
    char* value = eq + 1;
    size_t n = strlen(value);
    while (n > 0 && (value[n - 1] == '\n' || value[n - 1] == '\r'))
        value[--n] = '\0';
    if (const settings_key* k = settings_lookup(line))
        apply_value(*k, value);
}

int write_binding(data_file* f, const char* key, const menu_binding& b)
{
    if (b.key_name)
        return file_printf(f, "%s=(k)%s\n", key, b.key_name);
    if (b.axis_name)
        return file_printf(f, "%s=(%f,%f)%s\n", key, double(b.axis_min), double(b.axis_max),
                           b.axis_name);
    return 0;
}

// 1 when every line was handed to the stream.
int write_key(data_file* f, const settings_key& k)
{
    int r = 0;
    if (auto* i = std::get_if<int*>(&k.ref))
        r = file_printf(f, "%s=%d\n", k.key, **i);
    else if (auto* s = std::get_if<menu_slider*>(&k.ref))
        r = file_printf(f, "%s=%f\n", k.key, (*s)->value);
    else if (auto* c = std::get_if<menu_choice*>(&k.ref))
        r = file_printf(f, "%s=%s\n", k.key, settings_choice_text(**c));
    else if (auto* t = std::get_if<menu_text_field*>(&k.ref))
        r = file_printf(f, "%s=%s\n", k.key, (*t)->text.data());
    else if (auto* b = std::get_if<menu_binding*>(&k.ref))
        r = write_binding(f, k.key, **b);
    else if (auto* h = std::get_if<server_history_entry*>(&k.ref))
        r = file_printf(f, "%s=%s\n", k.key, (*h)->data());
    return r >= 0;
}

} // namespace

int config_parse_binding(menu_binding* binding, const char* value)
{
    while (isspace(static_cast<unsigned char>(*value)))
        value++;
    menu_binding b = *binding;
    b.key_name = b.axis_name = nullptr;
    b.key_code = 0;
    b.axis = nullptr;
    b.axis_min = 0;
    b.axis_max = 1;
    const char* close = strchr(value, ')');
    const char* at;
    float lo, hi;
    if (value[0] == '(' && close && read_float(value + 1, &lo, &at) && *at == ',' &&
        read_float(at + 1, &hi, &at)) {
        if (!axis_ends_usable(lo, hi))
            return 0;
        b.axis_min = lo;
        b.axis_max = hi;
        b.axis_name = str_intern(close + 1);
    } else {
        if (strncmp(value, "(k)", 3) == 0)
            value += 3;
        b.key_name = str_intern(value);
    }
    *binding = b;
    return 1;
}

void config_read()
{
    file_handle f(file_open(config_name, "rb"));
    if (!f)
        return;
    char line[line_size];
    while (file_gets(f.get(), line, line_size))
        apply_line(line);
}

void config_write()
{
    data_file* f = file_open_replace(config_name);
    if (!f) {
        log_printf("Couldn't save the settings: no new \"config\" could be made\n");
        return;
    }
    int ok = 1;
    for (const settings_key& k : settings_keys())
        ok &= write_key(f, k);
    if (!ok) {
        file_close(f);
        log_printf("Couldn't save the settings; the old \"config\" is kept\n");
        return;
    }
    if (!file_replace_commit(f))
        log_printf("Couldn't save the settings; the old \"config\" is kept\n");
}

int config_read_int(const char* text, int* out)
{
    return read_int(text, out);
}
