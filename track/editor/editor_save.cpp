/*
 * Writes the edited track into its folder, calling one writer per kind of data and folding their
 * results into one flag.
 */
#include "track/editor/editor_save.h"

#include "foundation/core/console.h"
#include "track/load/track_choice.h"
#include "track/objects/billboard.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain_files.h"

#include <string>

int editor_save_track(terrain* t)
{
    if (!track_folder) {
        console_printf("No track to save");
        return 0;
    }
    std::string folder = std::string("@") + track_folder;
    int ok = track_save_billboards(folder.c_str());
    // Unlike &&, this does not short-circuit; it needs results of 0 or 1.
    ok &= track_save_timing_gates(folder.c_str());
    ok &= terrain_save(t, folder.c_str());
    ok &= track_save_statues(folder.c_str());
    return ok;
}
