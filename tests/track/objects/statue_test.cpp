// Statues: the "statues" file read and written back (lost assets
// included), shapes, placement on the ground and the map search.
#include "objects_fixture.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/core/debug.h"

#include <cmath>

namespace {

using namespace objects_test;
using statue_world = objects_world;

// Comparing a line with the text gives 0 or 1, so the sum is the number of exact matches. A line
// that merely contains the text, or ends in an extra newline, is not counted.
int warnings(const std::string& text)
{
    int n = 0;
    for (const std::string& l : console_lines_since_clear())
        n += l == text;
    return n;
}

// Both forms of the shape column are covered: a statue with a shape file and one without.
TEST_F(statue_world, WriterLines)
{
    std::string shp = write_track_file("block.shp", "1 0 0.5 0 0.5 1 1000 100\n");
    // Statues from this index on belong to the "statues" file. The save starts here, so the index
    // has to be set before the two adds.
    first_file_statue = statues.count;
    track_add_statue(600, 0, 600, 0.5f, "@obj/block.qb", "@obj/block.png", "@objtest/block.shp");
    track_add_statue(10, 1.25f, 20, -3, "@obj/fence.qb", "@obj/fence.png", nullptr);
    // A non-null collision shows that the shape written above was found and read, so its name
    // below comes from a statue that really has a shape.
    ASSERT_TRUE(statues[0].collision);
    ASSERT_EQ(track_save_statues("@objtest"), 1);
    // Numbers come out with six decimals, and the missing shape of the second statue is written as
    // the word null.
    EXPECT_EQ(slurp(track_file("statues")),
              "[600.000000 0.000000 600.000000] 0.500000 @obj/block.qb @obj/block.png @objtest/block.shp\n"
              "[10.000000 1.250000 20.000000] -3.000000 @obj/fence.qb @obj/fence.png null\n");
}

TEST_F(statue_world, LostAssetsAreWrittenBackAsRead)
{
    const std::string text =
        "[600.000000 0.000000 600.000000] 0.500000 @obj/block.qb @obj/block.png @obj/block.shp\n"
        "[1.500000 -0.250000 2.000000] 3.000000 @obj/gone.qb @obj/gone-repeat.png null\n"
        "[5.000000 0.000000 5.000000] 0.000000 @obj/gone.qb @obj/gone.png NULL\n";
    // The extra line has two names where three are needed, so it yields no statue: four lines go
    // in and three statues come out.
    write_track_file("statues", text + "[1 2 3] 4 only-two words\n");
    first_file_statue = statues.count;
    track_load_statues("@objtest/statues");
    ASSERT_EQ(statues.count, 3);
    // A statue whose files are all missing still takes its place in the array with empty handles.
    // Dropping it would lose its line at the next save.
    for (const statue& s : statues) {
        EXPECT_EQ(s.mesh, nullptr);
        EXPECT_EQ(s.texture, 0u);
        EXPECT_EQ(s.collision, nullptr);
    }
    // The lower-case word null becomes a null pointer, while "NULL" is kept as an ordinary file
    // name. That is why the third statue causes a shape warning and the second does not.
    EXPECT_EQ(statues[1].shape_file, nullptr);
    EXPECT_STREQ(statues[2].shape_file, "NULL");
    EXPECT_EQ(warnings("Warning: missing shape file @obj/block.shp"), 1);
    EXPECT_EQ(warnings("Warning: missing shape file NULL"), 1);
    EXPECT_EQ(console_lines_since_clear().size(), size_t(2));  // "null" asks for nothing
    ASSERT_EQ(track_save_statues("@objtest"), 1);
    // The text read back equals the three good lines exactly, so the names must be kept as they
    // were read even when nothing could be loaded from them.
    EXPECT_EQ(slurp(track_file("statues")), text);
}

TEST_F(statue_world, StartGateStatuesAreNeverWritten)
{
    // This statue is added before the boundary is set, so it has index 0 and the boundary becomes
    // 1. The save then writes index 1 alone.
    track_add_statue(1, 0, 1, 0, "@startgate.qb", "@startgate.ppm", "@startgate.shp");
    first_file_statue = statues.count;
    track_add_statue(2, 0, 2, 0, "a.qb", "a.png", nullptr);
    ASSERT_EQ(track_save_statues("@objtest"), 1);
    EXPECT_EQ(slurp(track_file("statues")), "[2.000000 0.000000 2.000000] 0.000000 a.qb a.png null\n");
}

TEST_F(statue_world, StandsOnAndLeansWithTheGround)
{
    // A plane keeps the expected height easy to work out: at x 100 and z 60 it is 25 - 30 + 100 =
    // 95, and the offset of 1.5 puts the statue at 96.5.
    terrain_fill(ground, 6, 4, [](float x, float z) { return 0.25f * x - 0.5f * z + 100; });
    int i = track_add_statue(100, 1.5f, 60, 0.75f, "a.qb", "a.png", nullptr);
    // The reference stays good because no further statue is added while it is in use.
    statue& s = statues[i];
    EXPECT_FLOAT_EQ(s.y, 25 - 30 + 100 + 1.5f);
    float frame[9];
    // The expected rotation is the terrain's own frame at the same point and angle, so the nine
    // numbers must agree element by element.
    terrain_frame_at(frame, 100, 60, 0.75f);
    for (int k = 0; k < 9; k++)
        EXPECT_FLOAT_EQ(s.rotation[k], frame[k]) << k;
    EXPECT_EQ(s.last_contact_tick, 0);

    // Moved by the editor and dropped again.
    s.x = 40;
    s.z = 80;
    s.angle = -1;
    s.y_offset = 0;
    // Changing the fields alone leaves y and the rotation stale. This call works them out again
    // from x, z, angle and y_offset: 10 - 40 + 100 = 70 with no offset.
    track_replace_statue(s);
    EXPECT_FLOAT_EQ(s.y, 10 - 40 + 100);
    terrain_frame_at(frame, 40, 80, -1);
    for (int k = 0; k < 9; k++)
        EXPECT_FLOAT_EQ(s.rotation[k], frame[k]) << k;
}

// The colour texture is tried first, then the "_norm" names, then the "_spec" names. Within each
// kind the name made from the texture comes before the one made from the model.
TEST_F(statue_world, MapCandidatesInOrder)
{
    // With the debug level on every texture that does not open says so,
    // in the order it was tried.
    int saved_debug = debug_level;
    debug_level = 1;
    struct search_case {
        const char* texture;
        const char* model;
        std::vector<std::string> tried;
    };
    // Gives the three lines for one base name in the order the extensions are tried. With
    // "@o/sky", "_norm" and "-repeat" the first name is "@o/sky_norm-repeat.seq".
    auto family = [](const std::string& base, const char* kind, const char* repeat) {
        std::vector<std::string> v;
        for (const char* ext : {".seq", ".png", ".ppm"})
            v.push_back("Can't open texture \"" + base + kind + repeat + ext + "\"");
        return v;
    };
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> v;
        for (auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    // In the first case "-repeat" moves behind "_norm", and the model adds the same base without
    // it, giving 1 + 4 * 3 = 13 lines. "cube.v2.qb" loses only its last extension. In the last
    // case the model has no dot, so only the texture supplies names: 1 + 2 * 3 = 7 lines.
    const search_case cases[] = {
        {"@o/wall-repeat.png", "@o/wall.qb",
         join({{"Can't open texture \"@o/wall-repeat.png\""}, family("@o/wall", "_norm", "-repeat"),
               family("@o/wall", "_norm", ""), family("@o/wall", "_spec", "-repeat"),
               family("@o/wall", "_spec", "")})},
        {"@o/block.png", "@o/cube.v2.qb",
         join({{"Can't open texture \"@o/block.png\""}, family("@o/block", "_norm", ""),
               family("@o/cube.v2", "_norm", ""), family("@o/block", "_spec", ""),
               family("@o/cube.v2", "_spec", "")})},
        {"@o/plain", "@o/model",  // no "." anywhere: no candidates at all
         {"Can't open texture \"@o/plain\""}},
        {"@o/sky-repeat.seq", "@o/plain",
         join({{"Can't open texture \"@o/sky-repeat.seq\""}, family("@o/sky", "_norm", "-repeat"),
               family("@o/sky", "_spec", "-repeat")})},
    };
    for (const search_case& c : cases) {
        // Clearing before each add leaves just this statue's lines, so comparing whole lists
        // checks the order and also that nothing else was tried.
        console_clear();
        track_add_statue(0, 0, 0, 0, c.model, c.texture, nullptr);
        EXPECT_EQ(console_lines_since_clear(), c.tried) << c.texture;
    }
    // The loop uses EXPECT, which carries on after a mismatch, so the level is put back even when
    // a case fails.
    debug_level = saved_debug;
}

TEST_F(statue_world, MapsSkippedWhenShadersLackUnits)
{
    int saved_debug = debug_level;
    // The whole record is copied because the test changes two of its fields, and later tests read
    // the same global.
    gl_caps_record saved = gl_caps;
    debug_level = 1;
    gl_caps.has_fragment_shader = 1;
    // One unit leaves room for the colour texture alone, 1 line. A second adds the three "_norm"
    // names, 1 + 3 = 4, and a third the three "_spec" names, 4 + 3 = 7. The model has no dot and
    // adds none.
    const int units_and_lines[][2] = {{1, 1}, {2, 4}, {3, 7}};
    for (const auto& [units, lines] : units_and_lines) {
        gl_caps.texture_units = units;
        console_clear();
        track_add_statue(0, 0, 0, 0, "@o/m", "@o/t.png", nullptr);
        EXPECT_EQ(console_lines_since_clear().size(), size_t(lines)) << units;
    }
    gl_caps = saved;
    debug_level = saved_debug;
}

TEST_F(statue_world, TextureVariant)
{
    // A suffix longer than the name cannot match, so the answer is 0. The length has to be checked
    // before the end of the name is compared.
    EXPECT_EQ(track_load_texture_variant("a.png", "longer-than-the-name.png", "_b.png"), 0u);
    // Here the suffix is short enough but the name does not end in it.
    EXPECT_EQ(track_load_texture_variant("a.png", ".ppm", "_b.png"), 0u);
    int saved_debug = debug_level;
    debug_level = 1;
    console_clear();
    // The ending "-repeat.png" is cut off and "_norm.seq" put in its place. The result is 0 again,
    // since no such file opens, so the console line is what proves which name was built.
    EXPECT_EQ(track_load_texture_variant("@o/a-repeat.png", "-repeat.png", "_norm.seq"), 0u);
    EXPECT_EQ(console_lines_since_clear().back(), "Can't open texture \"@o/a_norm.seq\"");
    debug_level = saved_debug;
}

TEST_F(statue_world, FailedSaveKeepsTheOldFile)
{
    write_track_file("statues", "old\n");
    track_add_statue(1, 0, 1, 0, "a.qb", "a.png", nullptr);
    // Makes the replacing of the file fail, so the save has to report 0 and leave the earlier
    // contents whole.
    file_replace_set_fault(1);
    EXPECT_EQ(track_save_statues("@objtest"), 0);
    EXPECT_EQ(slurp(track_file("statues")), "old\n");
    EXPECT_EQ(console_lines_since_clear().back(), "Can't write 'statues'\n");
}

TEST(StatueDetail, DistanceCull)
{
    struct cull_case {
        float distance;
        double detail;
        int drawn;
    };
    // The limits for details 0, 5 and 10 fit 20 * detail * detail: 0, 500 and 2000, each still
    // drawn at the limit itself. At 11 that would be 2420, yet a distance of 1e9 is drawn, so
    // above 10 this limit no longer applies.
    const cull_case cases[] = {
        {600, 5, 0}, {500, 5, 1}, {501, 5, 0}, {0, 0, 1}, {1, 0, 0}, {2000, 10, 1},
        {2001, 10, 0}, {1e9f, 11, 1}, {1e9f, 100, 1},
    };
    for (const cull_case& c : cases)
        EXPECT_EQ(statue_within_detail(c.distance, c.detail), c.drawn) << c.distance << " " << c.detail;
}

}  // namespace
