#pragma once
// The track as a POV-Ray scene part: "track.pov" in the track's folder
// declares `statues`, `billboards` and `ground`, for a scene file of the
// track maker's own that adds camera, light and one macro per billboard
// picture.
#include <string>
#include <string_view>

struct data_file;
struct terrain;

// A POV-Ray identifier made from a file name: "@models/tuff-block.qb"
// gives "_tuff_block", "3dtree.qb" "_3dtree", "x.y.qb" "x_y".
std::string pov_identifier(std::string_view name);
// Writes it; 1 when it went out.
int pov_write_identifier(data_file* f, const char* name);

// Writes "@" + track_folder + "/track.pov" from the statues, billboards
// and terrain in memory, through replace-on-save. 1 written; else the
// console message "Can't write 'track.pov'", 0, and the old file kept.
int pov_export_track(const terrain& t);
