#pragma once
// For the editor's save and export tests: a fixture track copied into a
// scratch installation folder and loaded for real (GL context, terrain,
// objects); saves land in the scratch user folder.
#include "foundation/core/console.h"
#include "foundation/files/stream.h"
#include "foundation/gl/gl_caps.h"
#include "support/gl_test_context.h"
#include "track/load/track_choice.h"
#include "track/objects/track_load.h"
#include "track/terrain/terrain.h"
#include "track/track_world.h"

namespace editor_test {

struct loaded_track : testing::Test {
    track_world world;
    test_log log;

    void SetUp() override
    {
        REQUIRE_GL();
        static int extensions = (gl_init_extensions(), 1);
        (void)extensions;
        glViewport(0, 0, gl_test_width, gl_test_height);
        console_clear();
    }
    void TearDown() override
    {
        if (track_loaded())
            track_free();
        track_folder = nullptr;
        file_replace_set_fault(0);
    }

    // The fixture with the start gate's files at the top of the folder.
    void install(const std::string& fixture)
    {
        world.copy_fixture(fixture, fixture);
        for (const char* f : {"startgate.qb", "startgate.ppm", "startgate.shp"})
            if (!fs::exists(world.install / f))
                world.copy_run_file(f);
    }
    int load(const char* folder)
    {
        if (track_loaded())
            track_free();
        track_folder = folder;
        track_world::forget();
        return track_load(nullptr, 110);
    }
    int console_has(const std::string& line) const
    {
        for (const std::string& l : console_lines_since_clear())
            if (l == line)
                return 1;
        return 0;
    }
};

}  // namespace editor_test
