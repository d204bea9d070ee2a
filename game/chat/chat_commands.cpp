// The console commands. A command word is matched either as the whole rest
// of the line or as its prefix, the words after it being the argument.
// What the player typed is checked before it is stored: the look-ahead
// keeps the range the renderer can use, and a demo name must be a plain
// file name in the demo folder.
#include "game/chat/chat_commands.h"

#include "foundation/core/console.h"
#include "game/chat/chat_line.h"
#include "foundation/files/data_name.h"
#include "foundation/files/stream.h"
#include "game/demo/demo_record.h"
#include "game/hud/hud.h"
#include "game/options.h"
#include "game/race/race_state.h"
#include "game/settings/config_file.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "track/load/track_choice.h"
#include "track/objects/timing.h"
#include "track/objects/track_load.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view demo_suffix = ".rvdemo";
constexpr int demo_name_size = 1024;
// A name from the edit line always fits, suffix and terminator included.
static_assert(chat_line_max + 8 < demo_name_size);

bool blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void toggle_spy(const char*)
{
    spy = !spy;
    console_print(spy ? "Spy mode ON" : "Spy mode OFF");
}

void render_stats(const char*)
{
    options.draw_render_stats = 1;
    render_stats_max.fill(0);
}

void save_track_info(const char*)
{
    chat_save_track_info();
}

void billboard_lookahead(const char* rest)
{
    int v;
    if (config_read_int(rest, &v) && v >= 0 && v <= billboard_lookahead_max)
        billboard_optimize_lookahead = v;
    console_printf("Billboard optimization window is now %d", billboard_optimize_lookahead);
}

// A plain file name that stays inside the demo folder.
bool demo_name_usable(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string_view::npos)
        return false;
    return data_name_is_safe("demos/" + std::string(name)) != 0;
}

void name_demo(const char* rest)
{
    if (!demo_recording() || race.time_trial) {
        console_print("Not currently recording a demo");
        return;
    }
    while (*rest && blank(*rest))
        ++rest;
    const char* end = rest;
    while (*end && !blank(*end))
        ++end;
    std::string name(rest, end);
    if (!demo_name_usable(name)) {
        console_print("Bad demo name");
        return;
    }
    if (!name.ends_with(demo_suffix))
        name += demo_suffix;
    demo_set_save_name(name.c_str());
    console_print("Demo name updated");
}

struct command {
    std::string_view word;
    bool prefix;  // the argument follows the word
    void (*run)(const char* rest);
};

constexpr std::array<command, 5> commands = {{
    {"savetrackinfo", false, save_track_info},
    {"renderstats", false, render_stats},
    {"togglespy", false, toggle_spy},
    {"bbopt", true, billboard_lookahead},
    {"namedemo", true, name_demo},
}};

std::string track_long_name(const std::string& dir)
{
    for (const track_entry& t : program.tracks)
        if (t.dir == dir)
            return t.name;
    return dir;
}

}  // namespace

int chat_run_command(const char* text)
{
    std::string_view line = text;
    for (const command& c : commands) {
        if (c.prefix ? line.starts_with(c.word) : line == c.word) {
            c.run(text + c.word.size());
            return 1;
        }
    }
    return 0;
}

void chat_save_track_info()
{
    if (!track_loaded() || !track_folder)
        return;
    std::string dir = track_folder;
    std::string file = dir + ".trackinfo";
    file_handle f(file_open(("@" + file).c_str(), "wb"));
    if (!f)
        return;
    std::string hash;
    for (uint8_t b : track_digest) {
        char hex[3];
        snprintf(hex, sizeof hex, "%02x", b);
        hash += hex;
    }
    bool ok = file_printf(f.get(), "dir=%s\n", dir.c_str()) >= 0 &&
              file_printf(f.get(), "longname=%s\n", track_long_name(dir).c_str()) >= 0 &&
              file_printf(f.get(), "firstlap=%d\n", timing.first_lap_length) >= 0 &&
              file_printf(f.get(), "normallap=%d\n", timing.normal_lap_length) >= 0 &&
              file_printf(f.get(), "hash=%s\n", hash.c_str()) >= 0 && file_flush(f.get()) == 0;
    if (ok)
        console_printf("Track info saved to %s", file.c_str());
}
