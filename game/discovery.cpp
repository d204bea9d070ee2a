// Track and demo discovery over the sorted list of data names.
#include "game/discovery.h"

#include "foundation/files/stream.h"
#include "foundation/core/debug.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cctype>

std::string track_desc_name(const std::string& text)
{
    // The explicit length of 3 keeps the NUL in the search set; without it the string would end
    // before it. When none of the three occurs, end is npos and the whole text is kept.
    size_t end = text.find_first_of(std::string("\r\n\0", 3));
    std::string name = text.substr(0, end);
    if (name.size() > track_name_max)
        name.resize(track_name_max);
    return name;
}

// Reads at most a little more than a long name of the desc file.
static std::string track_read_desc(const std::string& dir)
{
    std::string path = "@" + dir + "/desc";
    data_file* f = file_open(path.c_str(), "rb");
    if (!f)
        return dir;
    std::string text;
    // The size is tested before the read, so at most 64 characters are taken, one over the limit,
    // and track_desc_name cuts the name to 63.
    for (int c; text.size() <= track_name_max && (c = file_getc(f)) >= 0;)
        text.push_back(char(c));
    file_close(f);
    return track_desc_name(text);
}

std::vector<track_entry> tracks_find(const char* const* names)
{
    std::vector<track_entry> found;
    for (; *names; ++names) {
        std::string name = *names;
        // The slash in both endings demands a folder, so the rfind below has one to find.
        if (!name.ends_with("/terrain.hf") && !name.ends_with("/terrain.hf.gz"))
            continue;
        std::string dir = name.substr(0, name.rfind('/'));
        std::string long_name = track_read_desc(dir);
        if (debug_level)
            log_printf("%s -> %s\n", dir.c_str(), long_name.c_str());
        found.push_back({dir, long_name});
    }
    return found;
}

static bool track_name_less(const track_entry& a, const track_entry& b)
{
    return std::lexicographical_compare(
        a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
            // tolower is undefined for negative values other than EOF, which a plain char above
            // 127 can be; hence the casts.
            return tolower(static_cast<unsigned char>(x)) < tolower(static_cast<unsigned char>(y));
        });
}

void tracks_sort(std::vector<track_entry>& list)
{
    std::stable_sort(list.begin(), list.end(), track_name_less);
}

std::string demo_display_name(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "demos/v1.2/run" gives "run", and
    // "demos/a.b.rvdemo" gives "a.b".
    size_t end = dot == std::string::npos || dot < start ? path.size() : dot;
    return path.substr(start, end - start);
}

std::vector<demo_entry> demos_find(const char* const* names)
{
    std::vector<demo_entry> found;
    for (; *names; ++names) {
        std::string path = *names;
        // Subfolders match too: "demos/x/y.rvdemo" is listed and shown as "y".
        if (!path.starts_with("demos/") || !path.ends_with(".rvdemo"))
            continue;
        std::string name = demo_display_name(path);
        if (debug_level)
            log_printf("%s -> %s\n", path.c_str(), name.c_str());
        found.push_back({path, name});
    }
    return found;
}
