// Track load and free: the sample track's objects, timing and log lines,
// the hooks to the layers above, the digest over exactly the files that
// decide how a track rides, and a failed load.
#include "track/objects/track_load.h"

#include "foundation/core/console.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/image/texture.h"
#include "support/gl_test_context.h"
#include "foundation/core/debug.h"
#include "track/load/track_choice.h"
#include "track/objects/billboard.h"
#include "track/objects/flagger.h"
#include "track/objects/lighting.h"
#include "track/objects/objgrid.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain.h"
#include "track/track_world.h"

#include <algorithm>
#include <sstream>

namespace {

// What the hooks were asked to do.
struct hook_calls {
    // The counts tell whether a hook was called at all and how often, which the numbers passed to
    // it could not show.
    int allocations = 0, releases = 0;
    // -1 means the allocation hook has not run, since a lap count is never negative.
    int first = -1, normal = -1;
    // One slot for each particle billboard, -1 until the hook has named its billboard.
    std::vector<int> particle_billboards = std::vector<int>(track_particle_billboards, -1);
};
// The hooks below capture nothing, so they record into this one object of the whole file. SetUp
// resets it before every test.
hook_calls calls;

// In order: make room for the timed gates of both laps, release it, and tell which billboard a
// particle uses.
const track_load_hooks recording_hooks = {
    [](int first, int normal) {
        calls.allocations++;
        calls.first = first;
        calls.normal = normal;
    },
    [] { calls.releases++; },
    [](int particle, int billboard) { calls.particle_billboards[size_t(particle)] = billboard; },
};

// Each test gets its own installed world and log. Tests then set up a folder, call load and look
// at the globals that the track code fills.
struct TrackLoad : testing::Test {
    track_world world;
    test_log log;

    void SetUp() override
    {
        // Comes first because the calls after it need a GL context.
        REQUIRE_GL();
        // A static local is initialised once, so the extensions are looked up by the first test to
        // get here and not again.
        static int extensions = (gl_init_extensions(), 1);
        (void)extensions;
        glViewport(0, 0, gl_test_width, gl_test_height);
        calls = {};
        track_set_load_hooks(&recording_hooks);
        console_clear();
        debug_level = 0;
    }
    void TearDown() override
    {
        // The track is freed while the recording hooks are still set, so its release goes to them.
        // Tests that have freed it already come through here too, so freeing with nothing loaded
        // has to work.
        track_free();
        track_set_load_hooks(nullptr);
        track_folder = nullptr;
        debug_level = 0;
    }

    // The flat fixture with the start gate's files beside it.
    void flat(const std::string& as = "flat")
    {
        world.copy_fixture("flat", as);
        // These files are named "@startgate..." with no folder, so they go in the root of the
        // install and not in the track's folder. One that is already there is kept.
        for (const char* f : {"startgate.qb", "startgate.ppm", "startgate.shp"})
            if (!fs::exists(world.install / f))
                world.copy_run_file(f);
    }
    // The folder has to be set before track_load, which takes its track from that global. The
    // result is 1 for a loaded track and 0 for a failed one.
    int load(const char* folder)
    {
        track_folder = folder;
        track_world::forget();
        return track_load(nullptr, 110);
    }
};

std::string hex(const std::array<uint8_t, rmd160_digest_size>& d)
{
    std::ostringstream s;
    // The high half of each byte comes first, so 0xa7 gives "a7".
    for (uint8_t b : d)
        s << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
    return s.str();
}

// RIPEMD-160 of the files that exist, concatenated.
std::array<uint8_t, rmd160_digest_size> digest_of(const std::vector<fs::path>& files)
{
    // The bytes run on without names or separators between files, so the result depends on the
    // order of the list as well as on the contents.
    rmd160_state s;
    rmd160_init(&s);
    for (const fs::path& p : files) {
        std::string bytes = read_text(p.string());
        rmd160_update(&s, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    }
    rmd160_final(&s);
    return s.digest;
}

// The order of the names is the order in which the load feeds them to the digest, so it must not
// be sorted. Missing files are skipped, and shape files are for the caller to append.
std::vector<fs::path> ride_files(const fs::path& folder)
{
    std::vector<fs::path> out;
    for (const char* name : {"terrain.hf", "terrain.png", "texturelist", "tilemap", "tileinfo",
                             "timing_gates", "statues"})
        if (fs::exists(folder / name))
            out.push_back(folder / name);
    return out;
}

TEST_F(TrackLoad, PinegullyLoadsEveryObjectInOrder)
{
    // This test uses the full run directory instead of the small copied world, because it needs
    // the sample track's real files.
    setenv("RV_HOME", RV_RUN_DIR, 1);
    debug_level = 1;
    ASSERT_EQ(load("pinegully"), 1);
    EXPECT_EQ(track_loaded(), 1);
    EXPECT_EQ(current_terrain, &terrain_instance);

    std::vector<std::string> wanted = {
        "Loading '@pinegully'",
        "bytes texture memory used before ground tiles loaded",
        "2x2 low detail textures needed for 513x513 field",
        "bytes texture memory used after hf creation",
        "Found 18 timing gates, first lap has 18 gates, normal lap has 18",
        "bytes texture memory used after flagger creation",
        "bytes texture memory used after billboard creation",
        "bytes texture memory used after statue creation",
    };
    std::string text = log.text();
    // Each search starts where the last line was found, which checks the order. A line that is
    // missing leaves the position alone, so the later ones are still tested properly.
    size_t at = 0;
    for (const std::string& w : wanted) {
        size_t found = text.find(w, at);
        EXPECT_NE(found, std::string::npos) << w;
        if (found != std::string::npos)
            at = found;
    }

    EXPECT_EQ(billboards.count, 2922);
    // Billboards from this index on come from the track's file: 2922 - 2010 = 912 of them.
    EXPECT_EQ(first_file_billboard, 2010);
    // The particle billboards are made first, so particle i must have been given billboard i.
    for (int i = 0; i < track_particle_billboards; i++)
        ASSERT_EQ(calls.particle_billboards[size_t(i)], i);
    EXPECT_EQ(statues.count, 178);
    // The 20 statues below this index belong to start gates, and the other 158 come from the
    // "statues" file.
    EXPECT_EQ(first_file_statue, 20);
    EXPECT_EQ(flaggers.count, 8);
    EXPECT_EQ(lighting.flares.size(), 1u);
    EXPECT_EQ(calls.allocations, 1);
    // The hook receives timed gates, 18 for each lap, so every gate of this track's laps is timed.
    EXPECT_EQ(calls.first + calls.normal, 36);
    EXPECT_NE(map_texture, 0u);
    // A statue with a collision shape can be hit only if the grid lists it. It may stand in
    // several cells, so the test asks for at least one and not for an exact number. Statues
    // without a shape are passed over.
    for (int i = 0; i < statues.count; i++) {
        if (!statues.data[i].collision)
            continue;
        int cells = 0;
        for (const growable_array<int>& cell : objgrid)
            cells += int(std::count(cell.data, cell.data + cell.count, i));
        EXPECT_GT(cells, 0) << i;
    }

    fs::path run = RV_RUN_DIR;
    std::vector<fs::path> files = ride_files(run / "pinegully");
    // Shapes follow the ride files in the order the statues first use them. The start gates' shape
    // leads because their statues are added before those of the file.
    for (const char* shape : {"startgate.shp", "pinegully/tuffblock.shp", "pinegully/haybale.shp"})
        files.push_back(run / shape);
    EXPECT_EQ(hex(track_digest), hex(digest_of(files)));

    // Starts the log afresh, so that the text read below was written by track_free alone.
    log_test_reset();
    std::remove(log.path.c_str());
    track_free();
    EXPECT_EQ(track_loaded(), 0);
    EXPECT_EQ(calls.releases, 1);
    EXPECT_EQ(billboards.count, 0);
    // A null pointer shows that the storage was given back; a count of zero could also mean an
    // array that was merely emptied.
    EXPECT_EQ(billboards.data, nullptr);
    EXPECT_EQ(billboard_sort_buffer.data, nullptr);
    EXPECT_EQ(statues.data, nullptr);
    EXPECT_EQ(flaggers.data, nullptr);
    EXPECT_TRUE(lighting.flares.empty());
    EXPECT_TRUE(timing.gates.empty());
    EXPECT_EQ(timing.gate_count, 0);
    for (const growable_array<int>& cell : objgrid)
        EXPECT_EQ(cell.data, nullptr);
    EXPECT_TRUE(terrain_instance.heights.empty());
    std::string after = log.text();
    size_t d = after.find("Deallocating track\n");
    EXPECT_NE(d, std::string::npos);
    // Searched from the first message on, so the closing line has to come after it.
    EXPECT_NE(after.find("Finished deallocating track\n", d), std::string::npos);
}

TEST_F(TrackLoad, FlatFixtureHasFiveGatesAndEightSegments)
{
    flat();
    debug_level = 1;
    ASSERT_EQ(load("flat"), 1);
    EXPECT_NE(log.text().find("Found 5 timing gates, first lap has 5 gates, normal lap has 5\n"),
              std::string::npos);
    // The log counts all five gates of a lap, but the hook gets only the timed ones, so storage is
    // asked for 4 + 4 = 8.
    EXPECT_EQ(calls.first, 4);
    EXPECT_EQ(calls.normal, 4);
    EXPECT_EQ(first_file_statue, 4);
    // This track has no billboards of its own, so only the particle ones are there. It has no map
    // either, hence the texture of 0 below.
    EXPECT_EQ(billboards.count, track_particle_billboards);
    EXPECT_EQ(map_texture, 0u);
    std::vector<fs::path> files = ride_files(world.install / "flat");
    files.push_back(world.install / "startgate.shp");
    EXPECT_EQ(hex(track_digest), hex(digest_of(files)));
}

TEST_F(TrackLoad, WithoutGatesThereIsNoStoreAndTheDigestIsTheGround)
{
    world.copy_fixture("nogates", "nogates");
    ASSERT_EQ(load("nogates"), 1);
    // With no timed gates there is nothing to store, so the hook must not be called at all, not
    // even with zeros.
    EXPECT_EQ(calls.allocations, 0);
    EXPECT_EQ(timing.gate_count, 0);
    EXPECT_EQ(statues.count, 0);
    EXPECT_EQ(billboards.count, track_particle_billboards);
    fs::path folder = world.install / "nogates";
    // The list is spelled out instead of taken from ride_files, so this case also pins the order
    // independently. No start gate means no shape file at the end.
    EXPECT_EQ(hex(track_digest),
              hex(digest_of({folder / "terrain.hf", folder / "texturelist", folder / "tilemap"})));
}

// Each case changes one file of a copy of the flat fixture.
struct change {
    const char* what;
    // A plain function pointer is enough, since the changes capture nothing and get their world as
    // the argument.
    void (*apply)(track_world&);
    // True when the digest must differ from the unchanged track's, false when it must stay equal.
    bool changes_digest;
};

void append(track_world& w, const std::string& rel, const std::string& text)
{
    w.write(rel, w.installed(rel) + text);
}

TEST_F(TrackLoad, TheDigestFollowsOnlyTheFilesThatDecideTheRide)
{
    // The first six changes touch looks only. The others touch files that go into the digest, and
    // the digest is taken over bytes: one space after the timing gates counts, even though it adds
    // no gate.
    const change cases[] = {
        {"billboards", [](track_world& w) { w.write("flat/billboards", "[10 0 10] 4 1 @flat/ground.png\n"); }, false},
        {"decals", [](track_world& w) { w.write("flat/decals", "[10 10] 0 4 1 @flat/ground.png\n"); }, false},
        {"lighting", [](track_world& w) { w.write("flat/lighting", "fog [ 0.5 0.5 0.5 ] 0.001\n"); }, false},
        {"map", [](track_world& w) { w.write("flat/map.png", w.installed("flat/ground.png")); }, false},
        {"shading", [](track_world& w) {
             std::string s = w.installed("flat/shading.ppm");
             // Replacing the last byte keeps the file's length, so the picture still has all its
             // pixels.
             s.back() = char(7);
             w.write("flat/shading.ppm", s);
         }, false},
        {"flaggers", [](track_world& w) {
             w.write("flat/flaggers", "[1 0 1] 6 0.5 0 1 -1 -1 @flat/ground.png @flat/ground.png\n");
         }, false},
        {"timing_gates", [](track_world& w) { append(w, "flat/timing_gates", " "); }, true},
        {"tilemap", [](track_world& w) {
             std::string s = w.installed("flat/tilemap");
             s[100] = 1;
             w.write("flat/tilemap", s);
         }, true},
        {"tileinfo", [](track_world& w) { w.write("flat/tileinfo", "texture @flat/ground.png\naddtile\n"); }, true},
        {"statues", [](track_world& w) {
             w.write("flat/statues", "[100 0 100] 0 @startgate.qb @startgate.ppm null\n");
         }, true},
        {"start gate shape", [](track_world& w) { append(w, "startgate.shp", "\n"); }, true},
    };
    flat();
    ASSERT_EQ(load("flat"), 1);
    // The digest of the untouched fixture, which every case is compared with.
    std::string plain = hex(track_digest);
    track_free();
    for (const change& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps the changes from adding up; with a shared one, every
        // case after the first digest change would differ as well.
        track_world w;
        w.copy_fixture("flat", "flat");
        for (const char* f : {"startgate.qb", "startgate.ppm", "startgate.shp"})
            w.copy_run_file(f);
        c.apply(w);
        ASSERT_EQ(load("flat"), 1);
        // Comparing the two truth values tests both directions in one line: a change that must
        // show and a change that must not.
        EXPECT_EQ(hex(track_digest) != plain, c.changes_digest);
        track_free();
    }
}

TEST_F(TrackLoad, AShapeUsedByManyStatuesEntersOnce)
{
    flat();
    world.write("flat/block.shp", "1\n0 0 0 1 0.5 20000 2000\n");
    std::string lines;
    // Ten statues stand in a row from x 100 to 190, all naming the same shape file.
    for (int k = 0; k < 10; k++)
        lines += "[" + std::to_string(100 + 10 * k) + " 0 100] 0 @startgate.qb @startgate.ppm @flat/block.shp\n";
    world.write("flat/statues", lines);
    ASSERT_EQ(load("flat"), 1);
    int shaped = 0;
    for (int i = 0; i < statues.count; i++)
        shaped += statues.data[i].collision != nullptr;
    // The ten statues of the file and the four of the start gates: 10 + 4 = 14 with a shape.
    EXPECT_EQ(shaped, 14);
    std::vector<fs::path> files = ride_files(world.install / "flat");
    // Each of the two shapes is listed once although 14 statues use them. A second copy of either
    // would give another digest.
    files.push_back(world.install / "startgate.shp");
    files.push_back(world.install / "flat/block.shp");
    EXPECT_EQ(hex(track_digest), hex(digest_of(files)));
}

TEST_F(TrackLoad, AMissingMapIsLookedForOncePerLoad)
{
    flat();
    std::string lines;
    for (int k = 0; k < 10; k++)
        lines += "[" + std::to_string(100 + 10 * k) + " 0 100] 0 @startgate.qb @startgate.ppm null\n";
    world.write("flat/statues", lines);
    debug_level = 1;
    const std::string probe = "Can't open texture \"@startgate_norm.seq\"";
    // The console is not cleared between the loads, so the numbers add up: one look in the first
    // load and one more in the second, although 14 statues ask for the map each time. A miss is
    // thus remembered within a load and forgotten before the next.
    for (int expected : {1, 2}) {
        ASSERT_EQ(load("flat"), 1);
        EXPECT_EQ(console_count_prefix(probe), expected);
        track_free();
    }
    // Outside a load every call looks again.
    tex_load("@startgate_norm.seq");
    EXPECT_EQ(console_count_prefix(probe), 3);
}

TEST_F(TrackLoad, AFailedLoadClearsTheFolderAndKeepsTheDigest)
{
    flat();
    ASSERT_EQ(load("flat"), 1);
    // The digest outlives track_free, so the failed load can be compared with the last good one.
    std::array<uint8_t, rmd160_digest_size> before = track_digest;
    track_free();
    // A broken height file makes the load fail early, before timing storage is asked for. The
    // count of 1 below is from the first load.
    world.write("flat/terrain.hf", "bad\n");
    EXPECT_EQ(load("flat"), 0);
    EXPECT_EQ(track_folder, nullptr);
    EXPECT_EQ(track_loaded(), 0);
    EXPECT_EQ(track_digest, before);
    EXPECT_EQ(calls.allocations, 1);
    // The arrays it made are released by the next load, which succeeds.
    world.write("flat/terrain.hf", read_text(RV_FIXTURE_DIR "/flat/terrain.hf"));
    ASSERT_EQ(load("flat"), 1);
    // If arrays left by the failed load were added to instead of replaced, this count would be too
    // high.
    EXPECT_EQ(billboards.count, track_particle_billboards);
    // With the height file restored the bytes are those of the first load, and so is the digest.
    EXPECT_EQ(track_digest, before);
}

}  // namespace
