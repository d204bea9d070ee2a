// Terrain files: loading the sample track and the fixtures, the refusals
// of damaged files, the ground texture placeholders, saving and reloading,
// a save that fails, and freeing.
#include "track/terrain/terrain_files.h"

#include "foundation/files/rmd160.h"
#include "foundation/files/stream.h"
#include "foundation/gl/gl_caps.h"
#include "support/gl_test_context.h"
#include "foundation/image/image.h"
#include "foundation/core/debug.h"
#include "track/terrain/detail.h"
#include "track/objects/lighting.h"
#include "track/terrain/shading.h"
#include "track/track_world.h"

#include <algorithm>
#include <memory>

namespace {

// Loads, saves and frees terrain records from track folders built afresh for each test, then
// compares the record, the printed lines, the textures and the files written. One record is shared
// by all steps of a test and is often loaded again without being freed first. Framebuffer objects
// start switched off, so the detail size follows the window unless a test turns them on. Where
// files have changed, track_world::forget comes before the next load.
struct TerrainFiles : testing::Test {
    track_world world;
    test_log log;
    std::unique_ptr<terrain> t = std::make_unique<terrain>();
    int saved_fbo = 0;

    void SetUp() override
    {
        REQUIRE_GL();
        // The static initialiser runs once per process, however many tests use the fixture.
        static int extensions = (gl_init_extensions(), 1);
        (void)extensions;
        // Read after the extensions are set up, so it tells what the driver really offers; tests
        // use it to decide whether the framebuffer path can run.
        saved_fbo = gl_caps.has_framebuffer_object;
        gl_caps.has_framebuffer_object = 0;
        glViewport(0, 0, gl_test_width, gl_test_height);
        console_clear();
        debug_level = 0;
    }
    void TearDown() override
    {
        // This also runs after refused loads, so terrain_free has to accept a record that is
        // already empty. It comes before the capability is restored, while the setting the test
        // last used is still in force.
        terrain_free(t.get());
        gl_caps.has_framebuffer_object = saved_fbo;
        debug_level = 0;
    }

    int load(const char* folder) { return terrain_load(t.get(), folder); }

    // Console lines since the test began, without their newlines.
    static std::vector<std::string> console()
    {
        std::vector<std::string> lines = console_lines_since_clear();
        // If a line is empty or all newlines, the search returns npos, and npos + 1 wraps to 0, so
        // the erase clears the whole string.
        for (std::string& l : lines)
            l.erase(l.find_last_not_of('\n') + 1);
        return lines;
    }
};

// A picture with the same value in all three channels, for shading files whose every byte is
// known.
std::string ppm(int w, int h, uint8_t value)
{
    return ppm_bytes(w, h, [&](int, int) { return std::array<uint8_t, 3>{value, value, value}; });
}

// The binary grey format is a text header followed by one raw byte per pixel, so the string can be
// put together directly.
std::string pgm(int w, int h, uint8_t value)
{
    return "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" +
           std::string(size_t(w) * size_t(h), char(value));
}

// Writes a 16-bit grey picture at path and also returns its bytes. The sample function gets the
// column first and then the row. It is a plain function pointer, so a lambda passed here cannot
// capture anything.
std::string grey16_png(const fs::path& path, int w, int h, uint16_t (*sample)(int, int))
{
    std::vector<uint16_t> s(size_t(w) * size_t(h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            s[size_t(y * w + x)] = sample(x, y);
    EXPECT_EQ(image_png_write_grey16(path.c_str(), s.data(), w, h), 1);
    return read_text(path.string());
}

// What a freed record looks like.
void expect_unloaded(const terrain& t)
{
    EXPECT_TRUE(t.heights.empty());
    EXPECT_TRUE(t.node_error.empty());
    EXPECT_TRUE(t.shading.empty());
    EXPECT_TRUE(t.tilemap.empty());
    EXPECT_TRUE(t.shading_textures.empty());
    EXPECT_TRUE(t.low_textures.empty());
    EXPECT_TRUE(t.decals.empty());
    EXPECT_EQ(t.has_decals, 0);
    EXPECT_EQ(t.framebuffer, 0u);
    for (const auto& level : t.detail_textures)
        for (unsigned id : level)
            EXPECT_EQ(id, 0u);
    EXPECT_EQ(t.camera_cell[0], terrain_no_cell);
    EXPECT_EQ(t.camera_cell[1], terrain_no_cell);
    // A load without framebuffer objects sets 64 here, so finding 128 shows that the detail size
    // is reset as well.
    EXPECT_EQ(t.detail_size, 128);
}

// Every GL object the record names.
std::vector<unsigned> textures_of(const terrain& t)
{
    // Gathers the low-detail, shading and detail textures. The framebuffer and the decals'
    // pictures are not in the list, so a caller interested in those has to look at them
    // separately.
    std::vector<unsigned> ids(t.low_textures.begin(), t.low_textures.end());
    ids.insert(ids.end(), t.shading_textures.begin(), t.shading_textures.end());
    for (const auto& level : t.detail_textures)
        ids.insert(ids.end(), level.begin(), level.end());
    return ids;
}

// Compares what the files carry, exactly and without tolerance. GL names are left out, because
// they may differ between two loads of the same track.
void expect_same_ground(const terrain& a, const terrain& b)
{
    EXPECT_EQ(a.max_level, b.max_level);
    EXPECT_EQ(a.spacing, b.spacing);
    EXPECT_EQ(a.min_height, b.min_height);
    EXPECT_EQ(a.max_height, b.max_height);
    EXPECT_EQ(a.heights, b.heights);
    EXPECT_EQ(a.shading, b.shading);
    EXPECT_EQ(a.shadows, b.shadows);
    EXPECT_EQ(a.tilemap, b.tilemap);
    EXPECT_EQ(a.tile_count, b.tile_count);
    EXPECT_EQ(a.has_decals, b.has_decals);
    EXPECT_EQ(a.decal_names, b.decal_names);
    // The sizes have to match before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(a.decals.size(), b.decals.size());
    for (size_t k = 0; k < a.decals.size(); k++) {
        EXPECT_EQ(a.decals[k].x, b.decals[k].x) << k;
        EXPECT_EQ(a.decals[k].z, b.decals[k].z) << k;
        EXPECT_EQ(a.decals[k].angle, b.decals[k].angle) << k;
        EXPECT_EQ(a.decals[k].size, b.decals[k].size) << k;
        EXPECT_EQ(a.decals[k].aspect, b.decals[k].aspect) << k;
    }
}

// Keeps the order of the log, which lets a caller check both how often a line appears and what
// comes before what.
std::vector<std::string> log_lines_with(const std::string& text, const std::string& part)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos)
            out.push_back(line);
    return out;
}

TEST_F(TerrainFiles, PinegullyLoadsWithItsPlaceholdersBlocksAndDecals)
{
    world.copy_sample("pinegully");
    debug_level = 1;
    ASSERT_EQ(load("@pinegully"), 1);
    EXPECT_EQ(t->max_level, 8);
    EXPECT_EQ(t->spacing, 2.0f);
    // A field of level n has 2 * 2^n cells a side and one point more: 512 + 1 = 513 for level 8.
    // At a spacing of 2 the side is 1024.
    EXPECT_EQ(t->grid_size, 513);
    EXPECT_EQ(t->field_size, 1024.0f);
    EXPECT_EQ(t->tile_count, 18);
    EXPECT_EQ(t->change_count, 1);
    EXPECT_EQ(t->refined.size(), 10923u);
    EXPECT_EQ(t->error_tolerance, terrain_detail);

    std::vector<std::string> memory = log_lines_with(log.text(), "texture memory used");
    std::vector<std::string> lines = log_lines_with(log.text(), "texture");
    auto at = [&](const std::string& part) {
        for (size_t k = 0; k < lines.size(); k++)
            if (lines[k].find(part) != std::string::npos)
                return int(k);
        // -1 stands for a line that was not found. The chain of comparisons below would accept it
        // for the very first line, since -1 is less than any index, which is why that one is also
        // checked to be at least 0.
        return -1;
    };
    ASSERT_EQ(memory.size(), 3u);
    EXPECT_LT(at("before ground tiles loaded"), at("after ground tiles loaded"));
    EXPECT_LT(at("after ground tiles loaded"), at("2x2 low detail textures needed for 513x513 field"));
    EXPECT_LT(at("2x2 low detail textures needed"), at("after low detail ground textures"));
    EXPECT_GE(at("before ground tiles loaded"), 0);

    EXPECT_EQ(t->block_count, 2);
    ASSERT_EQ(t->shading_textures.size(), 4u);
    EXPECT_EQ(gl_test_tex_size(t->shading_textures[0], 0), (std::array<int, 2>{512, 512}));
    // Texture 3 is block (1, 1). It covers the 512 - 448 = 64 cells left over, and with two
    // margins of 32 that makes 128.
    EXPECT_EQ(gl_test_tex_size(t->shading_textures[3], 0), (std::array<int, 2>{128, 128}));
    EXPECT_EQ(t->last_block_scale, 1.0f / 128);

    ASSERT_EQ(t->low_textures.size(), 16u);
    // Every bit is set after a load, so all the low-detail textures are still waiting to be built.
    EXPECT_EQ(t->low_texture_dirty, (std::vector<uint8_t>{255, 255}));
    for (unsigned id : t->low_textures)
        EXPECT_NE(id, 0u);

    // Checker cells of 64 >> l texels, white scaled to (1530 - 255 l) / 6.
    EXPECT_EQ(t->detail_size, 64);
    // The division drops the fraction: level 1 gives 1275 / 6 = 212.5, stored as 212, and level 5
    // gives 255 / 6 = 42.5, stored as 42.
    const int brightness[] = {255, 212, 170, 127, 85, 42};
    for (int l = 0; l < terrain_detail_levels; l++) {
        int cell = 64 >> l;
        for (unsigned id : t->detail_textures[size_t(l)]) {
            ASSERT_NE(id, 0u);
            std::vector<uint8_t> p = gl_test_tex_image(id, 0, GL_RGB, 3);
            ASSERT_EQ(p.size(), size_t(64 * 64 * 3));
            auto texel = [&](int x, int y) { return p[size_t((y * 64 + x) * 3)]; };
            EXPECT_EQ(texel(0, 0), 0) << l;
            EXPECT_EQ(texel(cell - 1, 0), 0) << l;
            // At level 0 one cell fills the whole texture and there is no bright cell to look at.
            // Texel (64, 0) would really be the start of the next row, and (0, 64) would lie past
            // the end of the data.
            if (cell < 64) {
                EXPECT_EQ(texel(cell, 0), brightness[l]) << l;
                EXPECT_EQ(texel(0, cell), brightness[l]) << l;
                EXPECT_EQ(texel(cell, cell), 0) << l;
            }
        }
    }

    EXPECT_EQ(t->has_decals, 1);
    EXPECT_EQ(t->decals.size(), 422u);
    // Names and decals are parallel lists, so the same index has to mean the same decal in both.
    EXPECT_EQ(t->decal_names.size(), 422u);
    EXPECT_EQ(t->decal_names[0], "@pinegully/startline.png");
    for (const decal& d : t->decals)
        EXPECT_NE(d.texture, 0u);
    EXPECT_EQ(t->shadows.size(), size_t(513 * 513));
}

TEST_F(TerrainFiles, PinegullyHeightDigestAndShadingAgreeWithTheFiles)
{
    world.copy_sample("pinegully");
    // The digest of the heights is looked for in the log below, and this level is set so that the
    // load reports it.
    debug_level = 2;
    ASSERT_EQ(load("@pinegully"), 1);

    std::string hf = world.installed("pinegully/terrain.hf");
    // The text header ends at the first colon and the raw samples follow. Later bytes may happen
    // to equal a colon too, so the search must run from the front.
    size_t colon = hf.find(':');
    ASSERT_NE(colon, std::string::npos);
    std::string tail = hf.substr(colon + 1);
    ASSERT_EQ(tail.size(), size_t(513 * 513 * 2));
    rmd160_state s;
    rmd160_init(&s);
    rmd160_update(&s, reinterpret_cast<const uint8_t*>(tail.data()), int(tail.size()));
    rmd160_final(&s);
    // Twenty digest bytes make forty digits plus the terminator. Each snprintf writes two digits
    // and a zero that the next one overwrites.
    char hex[41];
    for (int k = 0; k < 20; k++)
        snprintf(hex + 2 * k, 3, "%02x", s.digest[size_t(k)]);
    EXPECT_EQ(log_lines_with(log.text(), hex).size(), 1u);

    // Heights decode from the samples over the stated range.
    float step = (t->max_height - t->min_height) / 65535.0f;
    // Looks at the first sample, one in between and the last, so a shift anywhere in the decoding
    // would show at one of them.
    for (size_t k : {size_t(0), size_t(1000), size_t(513 * 513 - 1)}) {
        // Samples are stored low byte first. The casts to uint8_t matter where char is signed,
        // because a byte of 128 or more would otherwise turn negative and spoil the upper bits.
        unsigned v = uint8_t(tail[2 * k]) | unsigned(uint8_t(tail[2 * k + 1])) << 8;
        EXPECT_FLOAT_EQ(t->heights[k], t->min_height + float(v) * step);
    }

    // The stored shading can only be compared with computed light once the global light is the
    // track's own.
    track_load_lighting("@pinegully/lighting");
    int worst = 0;
    for (int z = 0; z < t->grid_size; z++)
        for (int x = 0; x < t->grid_size; x++) {
            std::array<uint8_t, 3> c;
            terrain_shade_point(*t, x, z, c);
            const uint8_t* stored = &t->shading[size_t(z * t->grid_size + x) * 3];
            for (int k = 0; k < 3; k++)
                worst = std::max(worst, std::abs(int(c[size_t(k)]) - int(stored[k])));
        }
    // One step of difference is allowed per channel, which leaves room for rounding between the
    // stored bytes and the light computed here.
    EXPECT_LE(worst, 1);
}

TEST_F(TerrainFiles, FixtureWithoutGatesLoadsAllLitWithoutDecals)
{
    world.copy_fixture("nogates", "nogates");
    ASSERT_EQ(load("@nogates"), 1);
    EXPECT_EQ(t->grid_size, 129);
    EXPECT_EQ(t->min_height, 0.0f);
    // The range comes from the header and not from the samples: all the heights are 0, yet the
    // maximum stays 10 after loading.
    EXPECT_EQ(t->max_height, 10.0f);
    EXPECT_TRUE(std::all_of(t->heights.begin(), t->heights.end(), [](float h) { return h == 0; }));
    EXPECT_TRUE(std::all_of(t->shadows.begin(), t->shadows.end(), [](uint8_t v) { return v == 0; }));
    // "shading.ppm" holds full intensity: 200 is kept as 100.
    EXPECT_TRUE(std::all_of(t->shading.begin(), t->shading.end(), [](uint8_t v) { return v == 100; }));
    EXPECT_EQ(t->has_decals, 0);
    EXPECT_TRUE(t->decals.empty());
    EXPECT_EQ(t->tile_count, 1);
    EXPECT_EQ(t->low_textures.size(), 1u);
    EXPECT_EQ(t->low_texture_dirty, (std::vector<uint8_t>{255}));
    EXPECT_EQ(t->block_count, 1);
    EXPECT_EQ(t->last_block_scale, 1.0f / 256);  // 128 + 64 rounds up to 256
}

// Each case: a change to a copy of the fixture track, and the console lines
// the failed load prints.
struct refusal {
    // Shown with each failure through SCOPED_TRACE, so the case can be told from the message.
    const char* name;
    // Runs on a copy of the track made for this case alone, so it may overwrite or remove files
    // freely.
    void (*change)(track_world&);
    std::vector<std::string> lines;
};

// Replaces the whole height file. Text without a colon carries no samples, so an accepted header
// sends the loader to terrain.png.
void header(track_world& w, const std::string& text)
{
    w.write("flat/terrain.hf", text);
}

// A refused header is reported twice, first by its parameters and then as a failed read of the
// heights; the order is part of the comparison.
const std::vector<std::string> header_lines = {"Bad height field parameters", "Error reading heights"};

TEST_F(TerrainFiles, DamagedOrMissingFilesAreRefusedAndLeaveNothing)
{
    // Most cases change one thing only. Levels 5 and 13 lie just outside the accepted range, while
    // 6 and 12 serve as good levels elsewhere. The case "12 1e35" has a finite spacing, but 8192
    // cells of it make about 8.2e38, more than a float can hold. The short tail has one byte less
    // than the 129 * 129 * 2 = 33282 that level 6 needs.
    const refusal cases[] = {
        {"unreadable header", [](track_world& w) { header(w, "six four\n"); }, header_lines},
        {"level 5", [](track_world& w) { header(w, "5 4 0 10\n"); }, header_lines},
        {"level 13", [](track_world& w) { header(w, "13 4 0 10\n"); }, header_lines},
        {"spacing 0", [](track_world& w) { header(w, "6 0 0 10\n"); }, header_lines},
        {"spacing -2", [](track_world& w) { header(w, "6 -2 0 10\n"); }, header_lines},
        {"spacing 1e999", [](track_world& w) { header(w, "6 1e999 0 10\n"); }, header_lines},
        {"field too large", [](track_world& w) { header(w, "12 1e35 0 10\n"); }, header_lines},
        {"maximum 1e999", [](track_world& w) { header(w, "6 4 0 1e999\n"); }, header_lines},
        {"min above max", [](track_world& w) { header(w, "6 4 10 0\n"); }, header_lines},
        {"three numbers", [](track_world& w) { header(w, "6 4 0\n"); }, header_lines},
        {"short tail",
         [](track_world& w) { header(w, "6 4 0 10\n:" + std::string(129 * 129 * 2 - 1, '\0')); },
         {"Error reading heights"}},
        {"truncated terrain.png",
         [](track_world& w) {
             // The header is valid and has no samples of its own, so the failure can only come
             // from the cut-off picture.
             header(w, "6 4 0 10\n");
             w.write("flat/terrain.png", read_text(RV_FIXTURE_DIR "/damaged/truncated.png"));
         },
         {"Error reading heights"}},
        {"no terrain.hf", [](track_world& w) { w.remove("flat/terrain.hf"); },
         {"Can't open '@flat/terrain.hf'"}},
        {"bad shading",
         [](track_world& w) { w.write("flat/shading.ppm", "P6\n10 10\n255\n" + std::string(300, 'x')); },
         {"Bad shading dimensions (10x10)"}},
        {"unreadable shading", [](track_world& w) { w.write("flat/shadingx2.ppm", "not a picture"); },
         {"Error reading shading"}},
        {"no shading", [](track_world& w) { w.remove("flat/shading.ppm"); },
         {"Can't open '@flat/shading.ppm'"}},
        {"no materials", [](track_world& w) { w.remove("flat/texturelist"); },
         {"Can't open '@flat/texturelist'"}},
        {"no tilemap", [](track_world& w) { w.remove("flat/tilemap"); },
         {"Can't open '@flat/tilemap'"}},
        {"shadows 100x80", [](track_world& w) { w.write("flat/shadows.pgm", pgm(100, 80, 255)); },
         {"Bad shadow dimensions (100x80)"}},
        {"unreadable shadows", [](track_world& w) { w.write("flat/shadows.pgm", "not a picture"); },
         {"Error reading shadows"}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for every case keeps one case's damage out of the next.
        track_world w;
        w.copy_fixture("flat", "flat");
        c.change(w);
        console_clear();
        // The same record is used for all cases, so each refusal also has to leave it fit for the
        // following load.
        EXPECT_EQ(load("@flat"), 0);
        EXPECT_EQ(console(), c.lines);
        expect_unloaded(*t);
        for (const std::string& line : c.lines)
            EXPECT_EQ(log_lines_with(log.text(), line).size(), 1u) << line;
        track_world::forget();
        // The log starts afresh for each case. Many cases print the same two header lines, so the
        // count of exactly one would fail from the second such case on.
        log_test_reset();
        std::remove(log.path.c_str());
    }
}

TEST_F(TerrainFiles, GeneratedDamagedFixturesAreRefused)
{
    world.copy_fixture("damaged/bad-header", "damaged/bad-header");
    world.copy_fixture("damaged/bad-shading", "damaged/bad-shading");
    EXPECT_EQ(load("@damaged/bad-header"), 0);
    EXPECT_EQ(console(), header_lines);
    // Without this the lines of the first refusal would still be there when the second one is
    // compared.
    console_clear();
    EXPECT_EQ(load("@damaged/bad-shading"), 0);
    EXPECT_EQ(console(), (std::vector<std::string>{"Bad shading dimensions (10x10)"}));
    expect_unloaded(*t);
}

TEST_F(TerrainFiles, HalfIntensityShadingIsPreferredAndKeptAsItIs)
{
    world.copy_fixture("flat", "flat");
    // The flat track also has its full-intensity file, so both are present at this point. 77 would
    // become about half if it were treated as full intensity.
    world.write("flat/shadingx2.ppm", ppm(129, 129, 77));
    ASSERT_EQ(load("@flat"), 1);
    EXPECT_TRUE(std::all_of(t->shading.begin(), t->shading.end(), [](uint8_t v) { return v == 77; }));

    // Without the full-intensity file the other one alone loads.
    world.remove("flat/shading.ppm");
    track_world::forget();
    ASSERT_EQ(load("@flat"), 1);
    EXPECT_EQ(t->shading[0], 77);
}

TEST_F(TerrainFiles, HeightsFromASmallerPictureRepeatItsLastRowAndColumn)
{
    world.copy_fixture("flat", "flat");
    // With the range 0 to 65535 one sample step is a height of exactly 1, so every height can be
    // read as the sample itself.
    world.write("flat/terrain.hf", "6 4 0 65535\n");
    // The field has 129 points a side and the picture only 128, so the last row and column have
    // nothing of their own. The largest sample is 127 + 300 * 127 = 38227, which fits into 16
    // bits.
    grey16_png(world.install / "flat/terrain.png", 128, 128,
               [](int x, int y) { return uint16_t(x + 300 * y); });
    ASSERT_EQ(load("@flat"), 1);
    auto h = [&](int i, int j) { return t->heights[size_t(j * 129 + i)]; };
    EXPECT_EQ(h(5, 7), 5.0f + 2100);
    // Point 128 takes column 127, the last one the picture has.
    EXPECT_EQ(h(128, 7), 127.0f + 2100);
    EXPECT_EQ(h(5, 128), 5.0f + 300 * 127);
    EXPECT_EQ(h(128, 128), 127.0f + 300 * 127);

    // Without the picture the new field is flat at the minimum.
    world.write("flat/terrain.hf", "6 4 -3 10\n");
    world.remove("flat/terrain.png");
    track_world::forget();
    ASSERT_EQ(load("@flat"), 1);
    EXPECT_TRUE(std::all_of(t->heights.begin(), t->heights.end(), [](float v) { return v == -3; }));
}

TEST_F(TerrainFiles, TileBytesStayBelowTheTypeCountAndAShortMapEndsInZeros)
{
    world.copy_fixture("flat", "flat");
    std::string list;
    // Ten entries naming the same picture still count as ten tile types, so the highest valid tile
    // is 9.
    for (int k = 0; k < 10; k++)
        list += "flat/ground.png\n";
    world.write("flat/texturelist", list);
    std::string map(64 * 64, '\3');
    // 200 is above the last type and becomes 9. The byte has to be read as unsigned; as a signed
    // char it would be negative.
    map[0] = char(200);
    // Leaves 100 of the 4096 bytes a level 6 field needs, so entry 99 is the last one from the
    // file.
    map.resize(100);
    world.write("flat/tilemap", map);
    ASSERT_EQ(load("@flat"), 1);
    EXPECT_EQ(t->tile_count, 10);
    EXPECT_EQ(t->tilemap[0], 9);
    EXPECT_EQ(t->tilemap[99], 3);
    EXPECT_EQ(t->tilemap[100], 0);
    EXPECT_EQ(t->tilemap[64 * 64 - 1], 0);

    // No tile types: every tile is 255.
    world.write("flat/texturelist", "");
    track_world::forget();
    ASSERT_EQ(load("@flat"), 1);
    EXPECT_EQ(t->tile_count, 0);
    EXPECT_TRUE(std::all_of(t->tilemap.begin(), t->tilemap.end(), [](uint8_t v) { return v == 255; }));
}

TEST_F(TerrainFiles, DetailSizeFitsTheWindowWithoutFramebufferObjects)
{
    world.copy_fixture("flat", "flat");
    ASSERT_EQ(load("@flat"), 1);
    EXPECT_EQ(t->detail_size, 64);
    EXPECT_EQ(t->framebuffer, 0u);
    EXPECT_EQ(gl_test_tex_size(t->detail_textures[0][0], 0), (std::array<int, 2>{64, 64}));
    EXPECT_EQ(console_count_prefix("Using frame buffer objects"), 0);

    // Checked only here, so the window-sized half of the test always runs, even on a driver
    // without framebuffer objects.
    if (!saved_fbo)
        GTEST_SKIP() << "no framebuffer objects";
    gl_caps.has_framebuffer_object = 1;
    console_clear();
    // Loads over the record that still holds the smaller textures; both the size and the textures
    // have to be replaced.
    ASSERT_EQ(load("@flat"), 1);
    EXPECT_EQ(t->detail_size, 128);
    EXPECT_NE(t->framebuffer, 0u);
    EXPECT_EQ(gl_test_tex_size(t->detail_textures[0][0], 0), (std::array<int, 2>{128, 128}));
    EXPECT_EQ(console_count_prefix("Using frame buffer objects"), 1);
}

TEST_F(TerrainFiles, FreeLeavesNoGlObjectAndReloadingGivesTheSameRecord)
{
    world.copy_sample("pinegully");
    // Turned on where the driver allows it, so that freeing the framebuffer is tested as well.
    if (saved_fbo)
        gl_caps.has_framebuffer_object = 1;
    ASSERT_EQ(load("@pinegully"), 1);
    // The names are collected now because freeing empties the lists that hold them.
    std::vector<unsigned> ids = textures_of(*t);
    unsigned fbo = t->framebuffer;
    // The copy carries the same GL names, and these are deleted by the next call, so afterwards it
    // serves only for comparing plain values.
    auto first = std::make_unique<terrain>(*t);
    terrain_free(t.get());
    expect_unloaded(*t);
    for (unsigned id : ids)
        EXPECT_FALSE(glIsTexture(id)) << id;
    // Without framebuffer objects the extension's function may not be available, so it is called
    // only when a framebuffer was really made.
    if (fbo) {
        EXPECT_FALSE(gl_caps.glIsFramebufferEXT(fbo));
    }
    EXPECT_TRUE(t->refined.empty());
    EXPECT_TRUE(t->shadows.empty());
    EXPECT_TRUE(t->low_texture_dirty.empty());
    for (const std::vector<int>& bucket : t->decal_buckets)
        EXPECT_TRUE(bucket.empty());

    ASSERT_EQ(load("@pinegully"), 1);
    expect_same_ground(*first, *t);
    // The error table, the decal grid and the block count are derived while loading, so they are
    // compared here on top of what the files hold.
    EXPECT_EQ(first->node_error, t->node_error);
    EXPECT_EQ(first->decal_buckets, t->decal_buckets);
    EXPECT_EQ(first->detail_size, t->detail_size);
    EXPECT_EQ(first->block_count, t->block_count);
}

TEST_F(TerrainFiles, SavingAFlatFieldWritesZeroSamplesAndBothShadings)
{
    world.copy_fixture("nogates", "nogates");
    ASSERT_EQ(load("@nogates"), 1);
    // Byte 5 is the third channel of point 1. Doubled it would be 400, so the full-intensity file
    // has to stop at 255, while the half-intensity file keeps 200.
    t->shading[5] = 200;
    ASSERT_EQ(terrain_save(t.get(), "@nogates"), 1);
    // The range is worked out again from the heights when saving. The loaded header said 0 to 10,
    // but the field is flat, so both ends are written as 0.
    EXPECT_EQ(world.saved("nogates/terrain.hf"), "6 4.000000 0.000000 0.000000\n");
    grey16_image png;
    ASSERT_EQ(image_png_read_grey16((world.user / "nogates/terrain.png").c_str(), &png), 1);
    EXPECT_EQ(png.width, 129);
    EXPECT_EQ(png.height, 129);
    EXPECT_TRUE(std::all_of(png.samples.begin(), png.samples.end(), [](uint16_t v) { return v == 0; }));

    std::string head = "P6\n129 129\n255\n";
    // The stored 100 is doubled for the full-intensity file and written unchanged to the other.
    std::string full = head + std::string(129 * 129 * 3, char(200));
    std::string half = head + std::string(129 * 129 * 3, char(100));
    full[head.size() + 5] = char(255);
    half[head.size() + 5] = char(200);
    EXPECT_EQ(world.saved("nogates/shading.ppm"), full);
    EXPECT_EQ(world.saved("nogates/shadingx2.ppm"), half);
    EXPECT_EQ(world.saved("nogates/tilemap"), std::string(64 * 64, '\0'));
    // The track was loaded without decals, so the save must not create an empty decal file.
    EXPECT_FALSE(fs::exists(world.user / "nogates/decals"));
    for (const auto& e : fs::directory_iterator(world.user / "nogates"))
        EXPECT_TRUE(fs::is_regular_file(e.path())) << e.path();
    // The five are terrain.hf, terrain.png, the two shading files and tilemap; a leftover
    // temporary file would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(world.user / "nogates"), {}), 5);

    // Copied after the save and not before it, because the range that the reload brings back is
    // the one written by the save.
    auto saved = std::make_unique<terrain>(*t);
    track_world::forget();
    ASSERT_EQ(load("@nogates"), 1);
    expect_same_ground(*saved, *t);
}

TEST_F(TerrainFiles, PinegullySavedAndReloadedKeepsItsGround)
{
    world.copy_sample("pinegully");
    ASSERT_EQ(load("@pinegully"), 1);
    auto first = std::make_unique<terrain>(*t);
    ASSERT_EQ(terrain_save(t.get(), "@pinegully"), 1);
    std::string hf = world.saved("pinegully/terrain.hf");
    // The installed file carried its samples after a colon. A save leaves only the header there
    // and puts the samples into terrain.png.
    EXPECT_EQ(hf.find(':'), std::string::npos);
    // These four must come out byte for byte the same after another round. The height files are
    // left out, as the heights may move by a rounding step.
    const char* kept[] = {"shading.ppm", "shadingx2.ppm", "tilemap", "decals"};
    std::vector<std::string> once;
    for (const char* name : kept)
        once.push_back(world.saved(std::string("pinegully/") + name));

    track_world::forget();
    ASSERT_EQ(load("@pinegully"), 1);
    // One step of the 16-bit samples over the track's height range, the most that storing and
    // reading back may shift a height.
    float tolerance = (first->max_height - first->min_height) / 65535;
    ASSERT_EQ(t->heights.size(), first->heights.size());
    float worst = 0;
    for (size_t k = 0; k < t->heights.size(); k++)
        worst = std::max(worst, std::abs(t->heights[k] - first->heights[k]));
    EXPECT_LE(worst, tolerance);
    EXPECT_EQ(t->shading, first->shading);
    EXPECT_EQ(t->tilemap, first->tilemap);
    EXPECT_EQ(t->decal_names, first->decal_names);
    ASSERT_EQ(t->decals.size(), first->decals.size());
    for (size_t k = 0; k < t->decals.size(); k++) {
        // Positions are written with six decimals and are much larger than the angles, so their
        // allowance is wider.
        EXPECT_NEAR(t->decals[k].x, first->decals[k].x, 1e-3) << k;
        EXPECT_NEAR(t->decals[k].angle, first->decals[k].angle, 1e-6) << k;
        EXPECT_NEAR(t->decals[k].size, first->decals[k].size, 1e-6) << k;
        EXPECT_NEAR(t->decals[k].aspect, first->decals[k].aspect, 1e-6) << k;
    }

    ASSERT_EQ(terrain_save(t.get(), "@pinegully"), 1);
    for (size_t k = 0; k < std::size(kept); k++)
        EXPECT_EQ(world.saved(std::string("pinegully/") + kept[k]), once[k]) << kept[k];
}

TEST_F(TerrainFiles, ADecalWithoutItsPictureIsKeptOutOfTheGridAndWrittenBack)
{
    world.copy_fixture("flat", "flat");
    // A line holds the position in brackets, then angle, size, aspect and picture name. The second
    // line has extra blanks and short numbers, which the reader must accept and the writer turns
    // into one fixed form.
    world.write("flat/decals", "[512 512] 0.785398 16 0.5 @decals/ring.png\n"
                               "[ 100.5 200.25 ] -1 8 1 @flat/ground.png\n");
    ASSERT_EQ(load("@flat"), 1);
    ASSERT_EQ(t->decals.size(), 2u);
    // No texture marks a decal whose picture could not be loaded. It keeps its place in the list,
    // so names and decals still match by index.
    EXPECT_EQ(t->decals[0].texture, 0u);
    EXPECT_NE(t->decals[1].texture, 0u);
    EXPECT_EQ(t->decal_names, (std::vector<std::string>{"@decals/ring.png", "@flat/ground.png"}));
    EXPECT_FLOAT_EQ(t->decals[1].sin_angle, std::sin(-1.0f));
    EXPECT_FLOAT_EQ(t->decals[1].cos_angle, std::cos(-1.0f));
    int listed0 = 0, listed1 = 0;
    // Buckets hold indices into the decal list, and one decal may appear in several of them, so
    // the count for a good decal is only checked to be above 0.
    for (const std::vector<int>& bucket : t->decal_buckets) {
        listed0 += int(std::count(bucket.begin(), bucket.end(), 0));
        listed1 += int(std::count(bucket.begin(), bucket.end(), 1));
    }
    EXPECT_EQ(listed0, 0);
    EXPECT_GT(listed1, 0);

    ASSERT_EQ(terrain_save(t.get(), "@flat"), 1);
    // The decal without a picture is written back too; dropping it would lose it from the track at
    // the next save.
    EXPECT_EQ(world.saved("flat/decals"),
              "[512.000000 512.000000] 0.785398 16.000000 0.500000 @decals/ring.png\n"
              "[100.500000 200.250000] -1.000000 8.000000 1.000000 @flat/ground.png\n");
}

TEST_F(TerrainFiles, AFailedSaveKeepsTheFilesOnDisk)
{
    world.copy_fixture("flat", "flat");
    ASSERT_EQ(load("@flat"), 1);
    ASSERT_EQ(terrain_save(t.get(), "@flat"), 1);
    std::string hf = world.saved("flat/terrain.hf");
    std::string shading = world.saved("flat/shading.ppm");

    // A folder where the picture goes: the pair is not replaced.
    fs::remove(world.user / "flat/terrain.png");
    // A folder with something inside cannot be replaced by a file, which makes the final step of
    // writing the picture fail.
    fs::create_directories(world.user / "flat/terrain.png/inside");
    // The record now differs from the files, so any file that was written in spite of the failure
    // would show it.
    t->heights[7] = 5;
    t->shading[0] = 1;
    console_clear();
    EXPECT_EQ(terrain_save(t.get(), "@flat"), 0);
    // Only one line is expected, and the shading below is unchanged: the save stops at the first
    // file it cannot write.
    EXPECT_EQ(console(), (std::vector<std::string>{"Can't write 'terrain.png'"}));
    // The header gives the range in which the picture's samples are read. A new header beside an
    // old picture would stretch or shift every height, so the two have to change together or not
    // at all.
    EXPECT_EQ(world.saved("flat/terrain.hf"), hf);
    EXPECT_EQ(world.saved("flat/shading.ppm"), shading);
    EXPECT_TRUE(fs::is_directory(world.user / "flat/terrain.png/inside"));
    int files = 0;
    for (const auto& e : fs::directory_iterator(world.user / "flat"))
        files += fs::is_regular_file(e.path());
    EXPECT_EQ(files, 4);  // terrain.hf, both shadings, tilemap: no temporaries left

    // A failing commit elsewhere reports that file and keeps it.
    fs::remove_all(world.user / "flat/terrain.png");
    // Makes the replacing step itself fail, this time with nothing in the way on disk.
    file_replace_set_fault(1);
    console_clear();
    EXPECT_EQ(terrain_save(t.get(), "@flat"), 0);
    // The fault is a global setting, so it is switched off right after the call; left on, it would
    // reach into later saves.
    file_replace_set_fault(0);
    EXPECT_EQ(console(), (std::vector<std::string>{"Can't write 'terrain.png'"}));
    EXPECT_EQ(world.saved("flat/terrain.hf"), hf);
    // There was no picture before this save, so a failed one must not leave a partly written file
    // under that name.
    EXPECT_FALSE(fs::exists(world.user / "flat/terrain.png"));
}

}  // namespace
