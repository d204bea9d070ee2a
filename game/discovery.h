#pragma once
// Finding the tracks and demos among the data names.
#include "game/shell.h"

#include <string>
#include <vector>

constexpr size_t track_name_max = 63;  // long names show in menu rows

// Folders holding "terrain.hf" or "terrain.hf.gz", in list order, with the
// long name from their desc file (or the folder name).
std::vector<track_entry> tracks_find(const char* const* names);
// Orders by long name, ignoring case; a prefix sorts first; equal names
// keep their order.
void tracks_sort(std::vector<track_entry>& list);
// The long name from desc text: up to end, CR, LF or NUL, at most
// track_name_max characters.
std::string track_desc_name(const std::string& text);

// "demos/...rvdemo" names, in list order.
std::vector<demo_entry> demos_find(const char* const* names);
std::string demo_display_name(const std::string& path);
