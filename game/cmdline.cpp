// Command-line options.
//
// The options are tried in the order of the table below; the first that
// matches the next argument applies its effect and matching starts again
// from the top. An argument that no option takes is a file argument: the
// one demo to play. Only value options recognise a lone "--", so it is
// consumed by the first of them; from then on every argument is a file.
// Numbers are read as scanf reads them, and an option whose number cannot
// be used prints "Bad arg for --<name>" and ends the program with status 1.
// Messages go to standard error only, before any window, audio or log.
//
// Beyond the plain reading, the window size, colour depth and locked frame
// rate are range-checked (a zero width would be saved and break every later
// start, a depth above 255 would turn into the fullscreen flag, a tiny frame
// rate stalls the loop), a number that reads as NaN counts as no number,
// and a value option given last without its value is a bad argument.
#include "game/cmdline.h"

#include "foundation/files/folders.h"
#include "bike/physics/roost.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"
#include "bike/robots/robots.h"
#include "foundation/core/debug.h"
#include "track/terrain/detail.h"
#include "game/options.h"
#include "track/load/track_choice.h"
#include "game/settings/settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

void (*cmdline_open_home)() = data_open_user_folder;

namespace {

// What an option's effect tells the parse loop: go_on moves to the next argument, bad_arg prints
// the option's name and stops with status 1, end_program stops with status 0.
enum class outcome { go_on, bad_arg, end_program };

// How take_next treats the value: nothing matches the bare name only, value turns a missing value
// into a bad argument, anything passes the missing value on as null, so such an apply must not
// read it unchecked.
enum class takes { nothing, value, anything };

// One row of the table. The name keeps its leading dashes, which the error message skips, and
// apply receives null for a plain flag or a pointer into the argument itself.
struct cmdline_option {
    const char* name;
    takes arg;
    outcome (*apply)(const char* value, std::FILE* messages);
};

constexpr int min_width = 320, min_height = 240, max_size = 16384;
constexpr int min_depth = 8, max_depth = 32;
constexpr float min_lock_fps = 1, max_lock_fps = 1000;

// "%d": leading blanks, a sign, digits; the rest ignored. Saturates instead
// of overflowing.
int read_int(const char* text, int* out)
{
    char* end;
    long v = strtol(text, &end, 10);
    // No digits were consumed, so "abc" fails and leaves *out untouched, while "12px" passes as
    // 12.
    if (end == text)
        return 0;
    *out = int(std::clamp<long>(v, INT_MIN, INT_MAX));
    return 1;
}

// Text without a number reads as 0 instead of failing, so "--draw-fps x" stores 0.
int atoi_value(const char* text)
{
    int v = 0;
    read_int(text, &v);
    return v;
}

// "%f" in single precision.
int read_float(const char* text, float* out)
{
    float v;
    // NaN has to stop here because every comparison with it is false: std::clamp in set_float
    // would hand it through unchanged.
    if (sscanf(text, "%f", &v) != 1 || std::isnan(v))
        return 0;
    *out = v;
    return 1;
}

// Out-of-range numbers are pulled to the nearest limit and accepted: "--fake-loss 250" stores 100.
// Only text without a number is a bad argument.
outcome set_clamped_int(const char* value, int lo, int hi, int* target)
{
    int v;
    if (!read_int(value, &v))
        return outcome::bad_arg;
    *target = std::clamp(v, lo, hi);
    return outcome::go_on;
}

// Unlike set_clamped_int, a number outside lo..hi is refused and the target keeps its old value:
// "--width 100" ends the program instead of becoming 320.
outcome set_ranged_int(const char* value, int lo, int hi, int* target)
{
    int v;
    if (!read_int(value, &v) || v < lo || v > hi)
        return outcome::bad_arg;
    *target = v;
    return outcome::go_on;
}

// Infinite limits leave the number as read, which is how the options without a range use it.
outcome set_float(const char* value, float lo, float hi, float* target)
{
    float v;
    if (!read_float(value, &v))
        return outcome::bad_arg;
    *target = std::clamp(v, lo, hi);
    return outcome::go_on;
}

outcome texture_detail_option(const char* value, std::FILE*)
{
    int v;
    if (!read_int(value, &v))
        return outcome::bad_arg;
    // Sets both levels, and options apply in the order given: "--texture-detail 3
    // --ground-texture-detail 1" ends with 3 and 1, the reverse order with 3 and 3.
    texture_detail = ground_texture_level = std::clamp(v, 0, 4);
    return outcome::go_on;
}

outcome lock_fps_option(const char* value, std::FILE*)
{
    float v;
    if (!read_float(value, &v))
        return outcome::bad_arg;
    // Zero is let through as the value for no lock, although it lies below the minimum; 0.5 or -30
    // is refused.
    if (v != 0 && !(v >= min_lock_fps && v <= max_lock_fps))
        return outcome::bad_arg;
    options.lock_fps = v;
    return outcome::go_on;
}

outcome fake_lag_option(const char* value, std::FILE*)
{
    float ms;
    if (!read_float(value, &ms))
        return outcome::bad_arg;
    // Given in milliseconds, stored in seconds: 250 becomes 0.25, 5000 is cut to 1 and a negative
    // delay becomes 0.
    options.net_fake_lag = std::clamp(ms / 1000.0f, 0.0f, 1.0f);
    return outcome::go_on;
}

outcome chase_center_option(const char* value, std::FILE*)
{
    // Parsed into a local first, so a bad triple such as "1,2" leaves the stored point as it was.
    std::array<float, 3> p{};
    if (sscanf(value, "%f,%f,%f", &p[0], &p[1], &p[2]) != 3)
        return outcome::bad_arg;
    // "%f" also accepts "inf" and "nan", so a full count of three does not yet mean three usable
    // coordinates.
    if (!std::all_of(p.begin(), p.end(), [](float f) { return std::isfinite(f); }))
        return outcome::bad_arg;
    options.chase_center = p;
    return outcome::go_on;
}

outcome connect_option(const char* value, std::FILE*)
{
    constexpr char scheme[] = "rutvale:";
    // sizeof counts the terminator, hence the - 1: the first 8 characters are compared and
    // skipped, and an address without the scheme is kept whole.
    if (strncmp(value, scheme, sizeof scheme - 1) == 0)
        value += sizeof scheme - 1;
    options.connect_server = value;
    return outcome::go_on;
}

// Names match exactly or up to "=", so one name being the start of another cannot confuse them.
// Row order matters only for a lone "--", which the first value option consumes. Apply functions
// are plain function pointers, so the lambdas here cannot capture anything.
const cmdline_option option_table[] = {
    {"--fugly", takes::nothing, [](const char*, std::FILE*) { options.fugly = 1; return outcome::go_on; }},
    {"--nosound", takes::nothing,
     [](const char*, std::FILE*) { options.no_sound = 1; return outcome::go_on; }},
    {"--novertexarrays", takes::nothing,
     [](const char*, std::FILE*) { no_vertex_arrays = 1; return outcome::go_on; }},
    {"--nolearn", takes::nothing, [](const char*, std::FILE*) { learn = 0; return outcome::go_on; }},
    {"--debug", takes::nothing,
     [](const char*, std::FILE*) { debug_level = 1; return outcome::go_on; }},
    {"--super-debug", takes::nothing,
     [](const char*, std::FILE*) { debug_level = 2; return outcome::go_on; }},
    {"--practice", takes::nothing,
     [](const char*, std::FILE*) { practice = 1; return outcome::go_on; }},
    {"--warp", takes::nothing, [](const char*, std::FILE*) { options.warp = 1; return outcome::go_on; }},
    {"--texture-detail", takes::value, texture_detail_option},
    {"--ground-texture-detail", takes::value,
     [](const char* v, std::FILE*) { return set_clamped_int(v, 0, 4, &ground_texture_level); }},
    {"--roostfrequency", takes::value,
     [](const char* v, std::FILE*) { return set_clamped_int(v, 0, 1000, &roost_frequency); }},
    {"--erode", takes::value,
     [](const char* v, std::FILE*) { return set_float(v, 0, 1, &erode); }},
    {"--detail", takes::value,
     [](const char* v, std::FILE*) { return set_float(v, -INFINITY, INFINITY, &terrain_detail); }},
    {"--max-detail-distance", takes::value,
     [](const char* v, std::FILE*) {
         // The number is still checked, so a malformed one is a bad argument, but it is stored
         // nowhere.
         float ignored;
         return read_float(v, &ignored) ? outcome::go_on : outcome::bad_arg;
     }},
    {"--lod-scale", takes::value,
     [](const char* v, std::FILE*) { return set_float(v, 0.000001f, 1000000.0f, &lod_scale); }},
    {"--lod-bias", takes::value,
     [](const char* v, std::FILE*) { return set_float(v, -INFINITY, INFINITY, &lod_bias); }},
    {"--lock-fps", takes::value, lock_fps_option},
    {"--fake-lag", takes::value, fake_lag_option},
    {"--fake-loss", takes::value,
     [](const char* v, std::FILE*) { return set_clamped_int(v, 0, 100, &options.net_fake_loss); }},
    {"--record-audio", takes::value,
     [](const char* v, std::FILE*) { options.record_audio_file = v; return outcome::go_on; }},
    {"--record-video", takes::nothing,
     [](const char*, std::FILE*) { options.record_video = 1; return outcome::go_on; }},
    {"--rotate-lineup", takes::value,
     [](const char* v, std::FILE*) {
         read_int(v, &options.lineup_rotation); // unchecked: no number leaves it
         return outcome::go_on;
     }},
    {"--editor", takes::nothing,
     [](const char*, std::FILE*) { editor_enabled = 1; return outcome::go_on; }},
    {"--hidden-pause", takes::nothing,
     [](const char*, std::FILE*) { options.show_pause = 0; return outcome::go_on; }},
    {"--hidden-hud", takes::nothing,
     [](const char*, std::FILE*) { options.show_hud = 0; return outcome::go_on; }},
    {"--bikes", takes::anything,
     [](const char*, std::FILE* messages) {
         // The option still swallows the argument after it, so "--bikes 12" does not leave 12
         // behind as a demo file.
         fputs("--bikes doesn't do anything anymore\n", messages);
         return outcome::go_on;
     }},
    {"--width", takes::value,
     [](const char* v, std::FILE*) { return set_ranged_int(v, min_width, max_size, &xres); }},
    {"--height", takes::value,
     [](const char* v, std::FILE*) { return set_ranged_int(v, min_height, max_size, &yres); }},
    {"--depth", takes::value,
     [](const char* v, std::FILE*) {
         // Unreadable text becomes 0 here, which the minimum then refuses, so no separate check is
         // needed.
         int depth = atoi_value(v);
         if (depth < min_depth || depth > max_depth)
             return outcome::bad_arg;
         options.window_depth = depth;
         return outcome::go_on;
     }},
    {"--draw-fps", takes::value,
     [](const char* v, std::FILE*) { draw_fps = atoi_value(v); return outcome::go_on; }},
    {"--draw-time", takes::value,
     [](const char* v, std::FILE*) { draw_time = atoi_value(v); return outcome::go_on; }},
    {"--draw-ping", takes::value,
     [](const char* v, std::FILE*) { draw_ping = atoi_value(v); return outcome::go_on; }},
    {"--draw-render-stats", takes::value,
     [](const char* v, std::FILE*) { options.draw_render_stats = atoi_value(v); return outcome::go_on; }},
    {"--accurate-skip", takes::nothing,
     [](const char*, std::FILE*) { options.accurate_skip = 1; return outcome::go_on; }},
    {"--track", takes::value,
     [](const char* v, std::FILE*) { track_folder = v; return outcome::go_on; }},
    {"--connect", takes::value, connect_option},
    {"--password", takes::value,
     [](const char* v, std::FILE*) { options.connect_password = v; return outcome::go_on; }},
    {"--chase-center", takes::value, chase_center_option},
    {"--open-home", takes::nothing,
     [](const char*, std::FILE*) {
         cmdline_open_home(); // reports its own failure
         return outcome::end_program;
     }},
    {"--glfinish", takes::nothing,
     [](const char*, std::FILE*) { options.gl_finish = 1; return outcome::go_on; }},
};
// Adding or removing a row means changing this count too, or the build stops.
static_assert(std::size(option_table) == 40);

// Moves both fields together; remaining must always count the arguments from next onwards.
void consume(cmdline_cursor* c, int n)
{
    c->next += n;
    c->remaining -= n;
}

// The option that takes the next argument, with its outcome; null when none.
const cmdline_option* take_next(cmdline_cursor* c, std::FILE* messages, outcome* result)
{
    for (const cmdline_option& o : option_table) {
        const char* value = nullptr;
        // A null third argument tells the matcher that this is a flag. When a value option
        // consumes "--" the scan runs on, but ended makes the remaining rows refuse, so the result
        // is null with the cursor one further on.
        if (!cmdline_take_option(c, o.name, o.arg == takes::nothing ? nullptr : &value))
            continue;
        // Only a name standing last without "=" gives null. "--width=" gives an empty string,
        // which reaches apply and fails there as no number.
        if (o.arg == takes::value && !value)
            *result = outcome::bad_arg;
        else
            *result = o.apply(value, messages);
        return &o;
    }
    return nullptr;
}

// The format must hold exactly one "%s" for text. The 0 returned is meant to be passed straight on
// as the parser's own result.
int fail(std::FILE* messages, int* exit_status, const char* format, const char* text)
{
    fprintf(messages, format, text);
    *exit_status = 1;
    return 0;
}

} // namespace

int cmdline_take_option(cmdline_cursor* c, const char* name, const char** value)
{
    // Also guards the read of next[0] below, and makes every option refuse once "--" has been
    // seen.
    if (c->remaining <= 0 || c->ended)
        return 0;
    const char* arg = c->next[0];
    // Flags are settled before the "--" test, so they never consume it; "--debug=1" does not match
    // here and ends up as a bad option.
    if (!value) {
        if (strcmp(arg, name) != 0)
            return 0;
        consume(c, 1);
        return 1;
    }
    if (strcmp(arg, "--") == 0) {
        c->ended = 1;
        consume(c, 1);
        return 0;
    }
    if (strcmp(arg, name) == 0) {
        // The following argument is taken whatever it looks like: "--track --debug" makes
        // "--debug" the track folder.
        if (c->remaining >= 2) {
            *value = c->next[1];
            consume(c, 2);
        } else {
            *value = nullptr;
            consume(c, 1);
        }
        return 1;
    }
    size_t n = strlen(name);
    // For "--width=800" n is 7, arg[7] is "=" and the value starts at "800". The prefix matched,
    // so arg[n] is at worst the terminator.
    if (strncmp(arg, name, n) == 0 && arg[n] == '=') {
        *value = arg + n + 1;
        consume(c, 1);
        return 1;
    }
    return 0;
}

int cmdline_parse_to(int argc, const char* const* argv, std::FILE* messages, int* exit_status)
{
    // An argc of 0 gives an empty cursor instead of a negative count or a step past the vector.
    cmdline_cursor c = {argc > 0 ? argc - 1 : 0, argc > 0 ? argv + 1 : argv, 0};
    bool have_file = false;
    while (c.remaining > 0) {
        outcome result;
        // result is written only when an option is returned, so it may be read only inside this
        // branch. Effects of earlier options stay in place even when a later one fails.
        if (const cmdline_option* o = take_next(&c, messages, &result)) {
            if (result == outcome::bad_arg)
                return fail(messages, exit_status, "Bad arg for --%s\n", o->name + 2);
            if (result == outcome::end_program) {
                *exit_status = 0;
                return 0;
            }
            continue;
        }
        // take_next can return null and still have moved the cursor, so the count is tested again
        // before next[0] is used as a file name.
        if (c.remaining <= 0) // the lone "--" was the last argument
            break;
        const char* file = c.next[0];
        consume(&c, 1);
        // Before "--" a leading dash means a mistyped option; after it, "-lap.rvdemo" is an
        // ordinary file name.
        if (file[0] == '-' && !c.ended)
            return fail(messages, exit_status, "bad option '%s'\n", file);
        if (have_file)
            return fail(messages, exit_status, "%s", "Too many files!\n");
        options.demo_argument = file;
        have_file = true;
    }
    // Done after the loop, so "--connect" wins over "--track" in either order.
    if (options.connect_server)
        track_folder = nullptr;
    *exit_status = 0;
    return 1;
}

int cmdline_parse(int argc, const char* const* argv, int* exit_status)
{
    return cmdline_parse_to(argc, argv, stderr, exit_status);
}
