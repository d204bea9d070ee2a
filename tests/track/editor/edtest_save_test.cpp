// Saving and exporting the edtest track from the editor: an unedited save
// gives back what was read, a stroke lands in "terrain.png" only, an
// undone stroke saves as no edit, and the export's exact text.
#include "editor_world.h"
#include "foundation/files/stream.h"
#include "foundation/image/image.h"
#include "foundation/model/model.h"
#include "track/objects/statue.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

using namespace editor_test;

// The order matters: StrokeChangesOnlyTheHeights compares the first five entries by index, so the
// files that hold no ground samples must stay in front of the terrain and shading ones.
const char* const saved_files[] = {"billboards", "statues", "decals", "tilemap", "timing_gates",
                                   "terrain.hf", "terrain.png", "shading.ppm", "shadingx2.ppm"};

struct EdtestSave : editor_world {
    // Saves with the 's' key and returns the bytes of each file in the order of saved_files, so
    // that two saves can be compared with ==. The status check is an EXPECT because an ASSERT
    // can't be used in a function that returns a value.
    std::vector<std::string> save_all()
    {
        type('s');
        EXPECT_EQ(status(), "Saved!");
        std::vector<std::string> out;
        for (const char* f : saved_files)
            out.push_back(world.saved(std::string("edtest/") + f));
        return out;
    }
    // The height sample at column i, row j of the saved "terrain.png". Samples lie 4 ft apart, so
    // world (256, 256) is sample (64, 64). A picture that can't be read has no samples and gives 0
    // instead of an index past the end.
    uint16_t sample(int i, int j) const
    {
        grey16_image g;
        EXPECT_EQ(image_png_read_grey16((world.user / "edtest/terrain.png").c_str(), &g), 1);
        return g.samples.empty() ? 0 : g.samples[size_t(j * g.width + i)];
    }
};

// The pixel bytes of a PPM, found by stepping past three line ends.
std::string after_header(const std::string& ppm)
{
    // "P6\n129 129\n255\n"
    size_t at = 0;
    // For the header above, at goes 3, 11, 15. When no line end is found, npos + 1 wraps to 0, so
    // an empty string comes back empty and substr doesn't throw.
    for (int k = 0; k < 3; k++)
        at = ppm.find('\n', at) + 1;
    return ppm.substr(at);
}

TEST_F(EdtestSave, UneditedSaveGivesBackWhatWasRead)
{
    open("edtest");
    std::vector<std::string> first = save_all();
    for (const char* f : {"billboards", "statues", "decals", "tilemap"})
        EXPECT_EQ(world.saved(std::string("edtest/") + f), world.installed(std::string("edtest/") + f)) << f;
    EXPECT_EQ(world.saved("edtest/terrain.hf"), "6 4.000000 -5.000000 45.000000\n");
    // Three bytes for each of the 129 x 129 ground samples.
    EXPECT_EQ(after_header(world.saved("edtest/shading.ppm")), std::string(129 * 129 * 3, char(200)));
    EXPECT_EQ(after_header(world.saved("edtest/shadingx2.ppm")), std::string(129 * 129 * 3, char(100)));

    // The digest is taken after one save and reload, then compared after a second round: saving
    // what was loaded has to change neither the bytes nor the digest.
    ASSERT_EQ(load("edtest"), 1);
    auto digest = track_digest;
    EXPECT_EQ(save_all(), first);
    ASSERT_EQ(load("edtest"), 1);
    EXPECT_EQ(track_digest, digest);
}

TEST_F(EdtestSave, StrokeChangesOnlyTheHeights)
{
    open("edtest");
    std::vector<std::string> plain = save_all();
    stroke(256, 256);
    std::vector<std::string> edited = save_all();
    // The heights run from -5 to 45 ft, 50 ft spread over 16 bits, so 8 ft above the bottom is 8 /
    // 50 * 65535 = 10486. One second of the stroke raises its centre by that much, sample 73 (36
    // ft away) by half of it, 5243, and sample 80 (64 ft away) not at all.
    EXPECT_EQ(sample(64, 64), 10486);
    EXPECT_EQ(sample(73, 64), 5243);
    EXPECT_EQ(sample(80, 64), 0);
    for (size_t k = 0; k < 5; k++)
        EXPECT_EQ(edited[k], plain[k]) << saved_files[k];

    // Undone, it saves as no edit at all.
    type(8);
    // All nine files are compared here, heights and shading included, not just the first five.
    EXPECT_EQ(save_all(), plain);
}

TEST_F(EdtestSave, UnwritableHeightsFailTheSaveAndKeepTheGround)
{
    open("edtest");
    // A copy, so the stroke below doesn't change it.
    std::vector<float> loaded = heights();
    // A folder standing under the file's name makes writing "terrain.png" fail while the other
    // files can still be written.
    fs::create_directories(world.user / "edtest/terrain.png");
    stroke(256, 256);
    console_clear();
    type('s');
    EXPECT_EQ(status(), "Save failed!");
    EXPECT_TRUE(console_has("Can't write 'terrain.png'"));
    // The failure of one file doesn't keep these two from being written.
    EXPECT_TRUE(fs::exists(world.user / "edtest/billboards"));
    EXPECT_TRUE(fs::exists(world.user / "edtest/statues"));
    // The folder has to go before the reload, which then must find the heights as first loaded:
    // the stroke was in memory only.
    fs::remove(world.user / "edtest/terrain.png");
    ASSERT_EQ(load("edtest"), 1);
    EXPECT_EQ(heights(), loaded);
}

// The panel's Save row (row 17) saves as 's' does, and says so either way.
TEST_F(EdtestSave, PanelSaveRowReportsTheOutcome)
{
    open("edtest");
    stroke(256, 256);
    // Rows are 16 pixels high, so 17 * 16 + 8 = 280 is the middle of row 17. The window is set
    // directly because point_at takes world coordinates and would add 64 to x.
    auto click_save = [] {
        editor_set_window(640, 512, 16, 17 * 16 + 8);
        EXPECT_EQ(editor_panel_click(), 1);
    };
    fs::create_directories(world.user / "edtest/terrain.png");
    click_save();
    EXPECT_EQ(status(), "Save failed!");
    fs::remove(world.user / "edtest/terrain.png");
    // The second click saves the same stroke without a new edit, so a failed save must leave the
    // edit in memory.
    click_save();
    EXPECT_EQ(status(), "Saved!");
    // Unedited ground is stored as 0 here, so any other value shows that the stroke reached the
    // file.
    EXPECT_NE(sample(64, 64), 0);
}

// The matrix line's nine numbers.
std::vector<double> numbers_of(const std::string& line)
{
    std::vector<double> v;
    // Starts after the '<'; without one, npos + 1 is 0 and the whole line is read.
    std::string s = line.substr(line.find('<') + 1);
    std::replace(s.begin(), s.end(), ',', ' ');
    std::istringstream in(s);
    double x;
    // Stops at nine, before the three zeros that end the matrix. A shorter or malformed line gives
    // fewer numbers, which the caller's size check catches.
    while (v.size() < 9 && in >> x)
        v.push_back(x);
    return v;
}

// Walks through the export from its first byte to its last: at marks how far the text has been
// matched, and each check moves it on, so nothing unexpected can stand between two parts.
TEST_F(EdtestSave, ExportText)
{
    open("edtest");
    // The export's ground names "terrain.png", which is written by the save.
    type('s');
    EXPECT_EQ(type('p'), 1);
    EXPECT_EQ(status(), "Pov!");
    std::string text = world.saved("edtest/track.pov");

    // The mesh as the model writes it, declared once for both statues.
    ASSERT_TRUE(statues[0].mesh);
    fs::path mesh_file = world.root / "mesh.txt";
    data_file* f = file_open(mesh_file.c_str(), "wb");
    ASSERT_TRUE(f);
    model_export_pov(statues[0].mesh, f);
    // Closed before it is read back, so that no bytes are left in the stream's buffer.
    file_close(f);
    std::string decl = "#declare _block = " + read_text(mesh_file.string());
    ASSERT_EQ(text.substr(0, decl.size()), decl);
    size_t at = decl.size();

    // Matches one statue's object at at and moves at past it. An ASSERT in here leaves just the
    // lambda; at then stays where it was and the checks after it fail too.
    auto expect_statue = [&](const char* texture, const char* place, const statue& s) {
        std::string head = std::string("\tobject {\n\t\t_block\n\t\ttexture { uv_mapping pigment { image_map { ") +
                           texture + "} } scale <1,-1,1> }\n\t\tmatrix <";
        ASSERT_EQ(text.compare(at, head.size(), head), 0) << text.substr(at, 200);
        size_t end = text.find('\n', at + head.size());
        // Starts one character early, on the '<' that ends head, because numbers_of looks for it.
        std::vector<double> m = numbers_of(text.substr(at + head.size() - 1, end - at - head.size() + 1));
        const float* r = s.rotation;
        // The matrix lists the rotation by columns: elements 0, 3, 6 first, then 1, 4, 7 and 2, 5,
        // 8.
        const double want[9] = {r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8]};
        ASSERT_EQ(m.size(), 9u);
        for (size_t k = 0; k < 9; k++)
            EXPECT_NEAR(m[k], want[k], 1e-6) << k;
        // The last seven characters of the line and its line end: the matrix moves nothing, since
        // the place follows in a translate of its own.
        EXPECT_EQ(text.substr(end - 7, 8), ",0,0,0>\n");
        at = end + 1;
        ASSERT_EQ(text.compare(at, std::strlen(place), place), 0) << text.substr(at, 80);
        at += std::strlen(place);
    };
    const std::string union_head = "#declare statues = union {\n";
    ASSERT_EQ(text.compare(at, union_head.size(), union_head), 0);
    at += union_head.size();
    // Both statues name the one mesh but each has its own picture, whose ppm or png keyword goes
    // with the file's extension.
    expect_statue("ppm \"edtest/fence.ppm\"", "\t\ttranslate <300.000000,-5.000000,100.000000>\n\t}\n", statues[0]);
    expect_statue("png \"edtest/bark.png\"", "\t\ttranslate <320.000000,-5.000000,100.000000>\n\t}\n", statues[1]);
    // Compared up to the end of the text, so nothing may follow the ground. Its y scale is the
    // height range, 45 - -5 = 50, and it is then lowered to -5.
    EXPECT_EQ(text.substr(at),
              "}\n"
              "#declare billboards = union {\nobject {\n\t_tree()\n\ttranslate <200.000000,-4.500000,200.000000>\n}\n}\n"
              "#declare ground = height_field {\n\tpng \"terrain.png\"\n\tscale <1, 1, -1>\n\ttranslate <0, 0, 1>\n"
              "\tscale <512.000000,50.000000,512.000000>\n\ttranslate <0,-5.000000,0>\n}\n");
}

}  // namespace

namespace {

using namespace editor_test;
using EdtestTiles = editor_world;

// Dirt painted at radius 1 on tile (31, 31); its neighbours take the
// grass-dirt tiles whose corners touch it, as the saved bytes show.
TEST_F(EdtestTiles, PaintedTileAndItsNeighboursAreSaved)
{
    open("edtest");
    editor_set_mode(editor_mode::tilemap_edit);
    editor.tile_type = 1;
    editor.radius_px = 1;
    stroke(252, 252);
    type('s');
    std::string map = world.saved("edtest/tilemap");
    ASSERT_EQ(map.size(), 64u * 64u);
    auto tile = [&](int x, int z) { return int(uint8_t(map[size_t(z * 64 + x)])); };
    EXPECT_EQ(tile(31, 31), 1);
    const int expected[3][3] = {{2, 4, 3}, {6, 1, 11}, {5, 13, 9}};
    for (int dz = 0; dz < 3; dz++)
        for (int dx = 0; dx < 3; dx++)
            EXPECT_EQ(tile(30 + dx, 30 + dz), expected[dz][dx]) << dx << "," << dz;
}

}  // namespace
