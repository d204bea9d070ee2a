// Flaggers read from "flaggers": the start flagger, the lap board and the
// checkpoint flaggers, short texture lists and gate indices.
#include "objects_fixture.h"

#include "support/gl_test_context.h"
#include "foundation/image/texture.h"

namespace {

using namespace objects_test;

// Writes small "flaggers" texts into a scratch track folder, loads them and checks what the loader
// leaves in the global start flagger, lap board, flagger array and billboard array. The base
// fixture supplies an empty world, and this one adds the textures that the texts name. Billboards
// are taken in file order, so the index stored in each object also tells how far reading got. Gate
// indices are limited while loading, so a test that wants real gates sets up timing before it
// calls load.
class flagger_world : public objects_world {
protected:
    void SetUp() override
    {
        // Must come first: it creates the objtest folder that the pictures below are written into.
        objects_world::SetUp();
        REQUIRE_GL();
        for (const char* name : {"s1", "s2", "s3", "s4", "s5", "lap", "half", "last", "done", "flag", "alert"})
            write_track_file(std::string(name) + ".ppm", ppm_bytes(4, 4, [](int, int) {
                                 return std::array<uint8_t, 3>{200, 100, 50};
                             }));
    }
    // Comparing ids works because loading a path a second time gives the id it got the first time.
    static unsigned id(const char* name) { return tex_load(("@objtest/" + std::string(name) + ".ppm").c_str()); }
    void load(const std::string& text)
    {
        write_track_file("flaggers", text);
        track_load_flaggers("@objtest/flaggers");
    }
};

// The trailing space lets a test append texture names directly. The first two triples come back as
// a and b, 6 as the billboard height and 1.5 as walk_time.
const char* start_line = "[1 0 2] [3 0 4] 6 0.5 1.5 ";
const char* lap_line = "[10 0.5 20] 8 0.5 ";

TEST_F(flagger_world, StartFlaggerWithOneTexture)
{
    load(std::string(start_line) + "@objtest/s1.ppm\n");
    const start_flagger& s = track_start_flagger;
    ASSERT_EQ(s.billboard, 0);
    // The start flagger has five texture slots; those the list does not fill stay 0.
    EXPECT_EQ(s.textures, (std::array<unsigned, 5>{id("s1"), 0, 0, 0, 0}));
    EXPECT_NE(s.textures[0], 0u);
    EXPECT_EQ(s.a, (std::array<float, 3>{1, 0, 2}));
    EXPECT_EQ(s.b, (std::array<float, 3>{3, 0, 4}));
    EXPECT_FLOAT_EQ(s.walk_time, 1.5f);
    EXPECT_FLOAT_EQ(billboards[0].height, 6);
    EXPECT_EQ(billboards[0].texture, id("s1"));
    // The text ends before a lap board, so its index keeps the "none" value of -1.
    EXPECT_EQ(track_lap_board.billboard, -1);
    EXPECT_EQ(track_lap_board.textures, (std::array<unsigned, 4>{}));
    EXPECT_EQ(flaggers.count, 0);
    EXPECT_EQ(billboards.count, 1);
}

TEST_F(flagger_world, ShortListsLeaveTheNextLineWhole)
{
    // A texture list may run over a line break: s1 and s2 are followed by s3 on the next line. It
    // stops at the "[" of the lap line with two slots still free, and that bracket must stay
    // unread or the lap board would lose its position.
    load(std::string(start_line) + "@objtest/s1.ppm @objtest/s2.ppm\n@objtest/s3.ppm\n" + lap_line +
         "@objtest/lap.ppm @objtest/half.ppm\n"
         "[30 0 40] 6 0.5 -3 2 99 -1 @objtest/flag.ppm @objtest/alert.ppm\n"
         "[50 0 60] 6 0.5 0 0 0 0 @objtest/flag.ppm\n");
    EXPECT_EQ(track_start_flagger.textures, (std::array<unsigned, 5>{id("s1"), id("s2"), id("s3"), 0, 0}));
    ASSERT_EQ(track_lap_board.billboard, 1);
    EXPECT_EQ(track_lap_board.textures, (std::array<unsigned, 4>{id("lap"), id("half"), 0, 0}));
    EXPECT_FLOAT_EQ(billboards[1].x, 10);
    EXPECT_FLOAT_EQ(billboards[1].y_offset, 0.5f);
    ASSERT_EQ(flaggers.count, 1);  // the last one lacks its alert texture
    const flagger& f = flaggers[0];
    EXPECT_EQ(f.billboard, 2);
    EXPECT_EQ(f.normal_texture, id("flag"));
    EXPECT_EQ(f.alert_texture, id("alert"));
    // With a gate count of 0 even the plausible index 2 from the text becomes -1.
    EXPECT_EQ(f.gates, (std::array<int, 4>{-1, -1, -1, -1}));  // no timing
    EXPECT_EQ(billboards.count, 4);  // the incomplete flagger's billboard stays
}

TEST_F(flagger_world, GateIndicesNameExistingGates)
{
    // Set before loading, because the indices are limited against this count as they are read.
    timing.gate_count = 10;
    load(std::string(start_line) + "@objtest/s1.ppm\n" + lap_line + "@objtest/lap.ppm\n" +
         "[30 0 40] 6 0.5 -3 2 99 -1 @objtest/flag.ppm @objtest/alert.ppm\n"
         "[31 0 41] 6 0.5 9 10 0 -2 @objtest/flag.ppm @objtest/alert.ppm\n");
    ASSERT_EQ(flaggers.count, 2);
    // Indices are held to -1..gate_count - 1, here -1..9: -3 rises to -1, 99 drops to 9, and 2 and
    // -1 pass unchanged.
    EXPECT_EQ(flaggers[0].gates, (std::array<int, 4>{-1, 2, 9, -1}));
    // 10 is one past the last gate and becomes 9; -2 becomes -1.
    EXPECT_EQ(flaggers[1].gates, (std::array<int, 4>{9, 9, 0, -1}));
}

TEST_F(flagger_world, MalformedStartsLeaveDefaults)
{
    // An empty text, a start line with a texture name where walk_time belongs, and a start line
    // with no texture. In the last one the lap line is well formed, yet it is not used either: a
    // bad start ends the reading.
    const std::string cases[] = {"", "[1 0 2] [3 0 4] 6 0.5\n@objtest/s1.ppm\n",
                                 std::string(start_line) + "\n" + lap_line + "@objtest/lap.ppm\n"};
    for (const std::string& text : cases) {
        load(text);
        EXPECT_EQ(track_start_flagger.billboard, -1) << text;
        EXPECT_EQ(track_lap_board.billboard, -1) << text;
        EXPECT_EQ(billboards.count, 0) << text;
    }
    track_load_flaggers("@objtest/missing");
    EXPECT_EQ(track_start_flagger.billboard, -1);
    EXPECT_FLOAT_EQ(track_start_flagger.walk_time, 1.0f);
}

TEST_F(flagger_world, Pinegully)
{
    // Replaces the scratch installation folder set by the base fixture; the two resets below make
    // the new value take effect.
    setenv("RV_HOME", RV_RUN_DIR, 1);
    data_folders_test_reset();
    file_index_test_reset();
    // Gates go first. With none loaded every index would be -1 and the range check further down
    // would prove nothing.
    ASSERT_EQ(track_load_timing_gates((pinegully_dir + "/timing_gates").c_str()), 1);
    int before = billboards.count;
    track_load_flaggers((pinegully_dir + "/flaggers").c_str());
    for (unsigned t : track_start_flagger.textures)
        EXPECT_NE(t, 0u);
    for (unsigned t : track_lap_board.textures)
        EXPECT_NE(t, 0u);
    EXPECT_EQ(track_start_flagger.billboard, before);
    EXPECT_EQ(track_lap_board.billboard, before + 1);
    ASSERT_EQ(flaggers.count, 8);
    for (const flagger& f : flaggers) {
        EXPECT_NE(f.normal_texture, 0u);
        EXPECT_NE(f.alert_texture, 0u);
        for (int g : f.gates)
            EXPECT_TRUE(g >= -1 && g < timing.gate_count) << g;
    }
    // One billboard each for the start flagger and the lap board, plus eight flaggers.
    EXPECT_EQ(billboards.count, before + 10);
}

}  // namespace
