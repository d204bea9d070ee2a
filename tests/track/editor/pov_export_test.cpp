// The POV-Ray export: identifiers, the scene text of a loaded track, a
// failed write, and a real render of the export when povray is installed.
#include "track/editor/pov_export.h"

#include "loaded_track.h"
#include "track/editor/editor_save.h"
#include "track/objects/billboard.h"
#include "track/objects/statue.h"

#include <cstdlib>

namespace {

using editor_test::loaded_track;

TEST(PovIdentifier, FromFileNames)
{
    // The name is cut at its last '.' and starts at its last '/', which itself becomes '_'; that
    // is where the underscore of "_tuff_block" comes from. Without a folder a leading '@' is
    // dropped, a leading digit gets a '_' in front, and other characters that can't stand in an
    // identifier become '_'.
    const std::pair<const char*, const char*> cases[] = {
        {"@models/tuff-block.qb", "_tuff_block"},
        {"3dtree.qb", "_3dtree"},
        {"x.y.qb", "x_y"},
        {"@tree", "tree"},
        {"a/b.c/9 x", "_9_x"},       // the last '/' starts it; no '.' after it
        {"@edtest/tree.png", "_tree"},
    };
    for (auto [name, id] : cases)
        EXPECT_EQ(pov_identifier(name), id) << name;
}

struct PovExport : loaded_track {
    // Reads the flat track's export; the tests on "nogates" read theirs by path.
    std::string pov() const { return world.saved("flat/track.pov"); }
};

// The flat track: four start-gate statues of one model, the particle pool
// and one tinted tree of the track's own.
TEST_F(PovExport, FlatTrackScene)
{
    install("flat");
    ASSERT_EQ(load("flat"), 1);
    ASSERT_EQ(statues.count, 4);
    // Added after the load, so it is the last billboard, which the tail below relies on. Its tint
    // must not show up in the exported name, "_ground".
    track_add_billboard(200, 0.5f, 100, 4, 0.5f, "#ff8000#@flat/ground.png");
    ASSERT_EQ(pov_export_track(terrain_instance), 1);
    std::string text = pov();

    size_t mesh = text.find("#declare startgate = mesh2 {\n");
    ASSERT_EQ(mesh, 0u) << text.substr(0, 300);
    // Four statues share the model, yet its mesh may be declared just once.
    EXPECT_EQ(text.find("#declare startgate", mesh + 1), std::string::npos);
    size_t u = text.find("#declare statues = union {\n");
    ASSERT_NE(u, std::string::npos);
    // The text up to the matrix is the same for all four statues, so counting it counts the
    // objects.
    const std::string object =
        "\tobject {\n\t\tstartgate\n\t\ttexture { uv_mapping pigment { image_map { ppm "
        "\"startgate.ppm\"} } scale <1,-1,1> }\n\t\tmatrix <";
    int objects = 0;
    for (size_t at = text.find(object, u); at != std::string::npos; at = text.find(object, at + 1))
        objects++;
    EXPECT_EQ(objects, 4);

    const statue& s = statues[0];
    char place[128];
    // Printed with %f from the same values as the export, so the text can be matched exactly.
    std::snprintf(place, sizeof place, "\t\ttranslate <%f,%f,%f>\n\t}\n", double(s.x), double(s.y),
                  double(s.z));
    EXPECT_NE(text.find(place, u), std::string::npos) << place;

    // The tail begins with the brace that closes the statues. Its union holds the tree alone, so
    // the particle pool's billboards must be left out of the export. The tree's height is read
    // from the billboard because it includes the ground under it.
    char tail[512];
    std::snprintf(tail, sizeof tail,
                  "}\n#declare billboards = union {\nobject {\n\t_ground()\n\ttranslate "
                  "<200.000000,%f,100.000000>\n}\n}\n#declare ground = height_field {\n\tpng "
                  "\"terrain.png\"\n\tscale <1, 1, -1>\n\ttranslate <0, 0, 1>\n\tscale "
                  "<512.000000,%f,512.000000>\n\ttranslate <0,%f,0>\n}\n",
                  double(billboards[billboards.count - 1].y),
                  double(terrain_instance.max_height - terrain_instance.min_height),
                  double(terrain_instance.min_height));
    // Keeps the subtraction below from wrapping around when the export is too short.
    ASSERT_GT(text.size(), std::strlen(tail));
    EXPECT_EQ(text.substr(text.size() - std::strlen(tail)), tail);
}

// The start-gate matrix is the statue's frame, column by column.
TEST_F(PovExport, MatrixIsTheFrameByColumns)
{
    install("nogates");
    ASSERT_EQ(load("nogates"), 1);
    // The track has no statues of its own, so this one is statues[0]. It has to be turned: with an
    // unturned frame, rows and columns would read the same and a transposed matrix would pass.
    track_add_statue(100, 0, 100, 0.5f, "@startgate.qb", "@nogates/ground.png", nullptr);
    ASSERT_EQ(pov_export_track(terrain_instance), 1);
    const float* r = statues[0].rotation;
    char m[256];
    std::snprintf(m, sizeof m, "\t\tmatrix <%f,%f,%f,%f,%f,%f,%f,%f,%f,0,0,0>\n", double(r[0]),
                  double(r[3]), double(r[6]), double(r[1]), double(r[4]), double(r[7]),
                  double(r[2]), double(r[5]), double(r[8]));
    std::string text = world.saved("nogates/track.pov");
    EXPECT_NE(text.find(m), std::string::npos) << text.substr(text.find("union"));
    // The picture keeps its folder but loses the '@'.
    EXPECT_NE(text.find("image_map { png \"nogates/ground.png\"}"), std::string::npos);
}

TEST_F(PovExport, WithoutStatuesOnlyBillboardsAndGround)
{
    install("nogates");
    ASSERT_EQ(load("nogates"), 1);
    ASSERT_EQ(pov_export_track(terrain_instance), 1);
    std::string text = world.saved("nogates/track.pov");
    // rfind from position 0 tests how the text starts. The union of billboards is declared even
    // when empty, while that of statues is left out altogether.
    EXPECT_EQ(text.rfind("#declare billboards = union {\n}\n#declare ground = height_field {\n", 0), 0u)
        << text;
}

TEST_F(PovExport, FailedWriteKeepsTheOldFileAndSaysSo)
{
    install("nogates");
    ASSERT_EQ(load("nogates"), 1);
    // Nothing has been saved yet, so the folder for the old file is made here.
    fs::create_directories(world.user / "nogates");
    // The stream is a temporary, closed at the end of the statement, so "old" is on disk before
    // the export runs.
    std::ofstream(world.user / "nogates/track.pov") << "old";
    // Makes the file replacement fail; TearDown sets the fault back to 0.
    file_replace_set_fault(1);
    // Cleared so that the line found below can only come from this export.
    console_clear();
    EXPECT_EQ(pov_export_track(terrain_instance), 0);
    EXPECT_TRUE(console_has("Can't write 'track.pov'")) << console_line_back(0);
    EXPECT_EQ(world.saved("nogates/track.pov"), "old");
}

int povray_on_path()
{
    // The shell's status is 0 when it finds the command; its output is thrown away.
    return std::system("command -v povray >/dev/null 2>&1") == 0;
}

// The saved folder with the export renders in a scene of the track
// maker's own, run from that folder with the data folder as a library path.
TEST_F(PovExport, RendersInAScene)
{
    if (!povray_on_path())
        GTEST_SKIP() << "povray is not installed";
    install("flat");
    ASSERT_EQ(load("flat"), 1);
    track_add_billboard(200, 0.5f, 200, 4, 0.5f, "@flat/ground.png");
    terrain_instance.heights[size_t(64 * terrain_instance.grid_size + 64)] = 20;  // a height range
    // The save writes the "terrain.png" that the exported ground reads, so both must be in the
    // folder before the render.
    ASSERT_EQ(editor_save_track(&terrain_instance), 1);
    ASSERT_EQ(pov_export_track(terrain_instance), 1);
    fs::path folder = world.user / "flat";
    // The export calls _ground() while the billboards union is being read, so the macro must be
    // defined before the include.
    std::ofstream(folder / "scene.pov")
        << "camera { location <256, 200, -100> look_at <256, 0, 256> }\n"
           "light_source { <0, 1000, 0> color rgb 1 }\n"
           "#macro _ground() sphere { <0, 2, 0>, 2 pigment { rgb <0, 1, 0> } } #end\n"
           "#include \"track.pov\"\n"
           "object { statues }\nobject { billboards }\n"
           "object { ground pigment { rgb 0.5 } }\n";
    // The cd lets "track.pov" and "terrain.png" be found by their bare names, and +L finds the
    // start gate's picture in the installation folder. The && makes a failed cd fail the whole
    // command. The picture is kept to 32 x 24 to render quickly, and -D opens no window.
    std::string cmd = "cd '" + folder.string() + "' && povray +Iscene.pov +Oscene.png +FN +W32 +H24 -D " +
                      "+L'" + world.install.string() + "' >povray.log 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << read_text((folder / "povray.log").string());
    // A PNG starts with the byte 0x89 and then these three letters.
    EXPECT_EQ(read_text((folder / "scene.png").string()).substr(1, 3), "PNG");
}

}  // namespace
