// Ground materials: the "tileinfo" keywords and roost tokens, the legacy
// "texturelist", the empty-tile reset, the curve reading and tile codes.
#include "track/terrain/materials.h"

#include "foundation/image/texture.h"
#include "terrain_fixture.h"
#include "support/scratch_folder.h"

#include <cmath>
#include <filesystem>

namespace {

// Feeds short texts to the two ground material readers and checks what they leave in the terrain.
// A helper writes the text to a scratch file and reads it into `t`, and the test then looks at the
// friction and rolling curves, the roost slots, the tile codes and the console warnings. `t` is
// shared by all reads within one test, so a second read meets what the first one left. The console
// is cleared before each test, so warnings are counted from there.
struct Materials : testing::Test {
    sample_data_folders data;
    scratch_folder folder;
    terrain t;

    void SetUp() override
    {
        REQUIRE_GL();
        console_clear();
    }
    // Reads the text as a "tileinfo".
    void tileinfo(const std::string& text)
    {
        file_handle f = terrain_test_file(folder, "tileinfo", text);
        // A failed ASSERT leaves only this helper; the test that called it goes on with an unread
        // terrain.
        ASSERT_TRUE(f);
        // The result is 1 even for texts with bad lines: these only produce warnings.
        EXPECT_EQ(tileinfo_read(&t, f.get()), 1);
    }
    void texturelist(const std::string& text)
    {
        file_handle f = terrain_test_file(folder, "texturelist", text);
        ASSERT_TRUE(f);
        EXPECT_EQ(texturelist_read(&t, f.get()), 1);
    }
    std::string image(const std::string& name)
    {
        return folder.write(name, ppm_bytes(4, 4, [](int, int) {
            return std::array<uint8_t, 3>{200, 100, 50};
        }));
    }
};

// An empty tile: friction 1.0 and rolling resistance (5, 15) at every speed,
// thrown dirt of the given kind in slot 0 only.
void expect_plain(const terrain& t, int type, int first_roost_kind = 0)
{
    for (float speed : {0.0f, 0.5f, 1.0f, 10.0f, 1000.0f}) {
        EXPECT_EQ(terrain_friction_at(t, type, speed), 1.0f) << type << " at " << speed;
        float roll[2];
        terrain_roll_resist_at(t, type, speed, roll);
        EXPECT_EQ(roll[0], 5.0f);
        EXPECT_EQ(roll[1], 15.0f);
    }
    // A single point makes the curve constant. The remaining points have key 0, which marks them
    // as unused.
    EXPECT_EQ(t.friction_key[size_t(type)][0], 1.0f);
    EXPECT_EQ(t.roll_key[size_t(type)][0], 1.0f);
    for (int k = 1; k < terrain_curve_points; k++) {
        EXPECT_EQ(t.friction_key[size_t(type)][size_t(k)], 0.0f);
        EXPECT_EQ(t.friction_value[size_t(type)][size_t(k)], 1.0f);
    }
    for (int k = 0; k < terrain_roost_slots; k++)
        EXPECT_EQ(t.roost[size_t(type)][size_t(k)].kind, k == 0 ? first_roost_kind : 0);
}

TEST_F(Materials, TextureAndAddtileAloneGiveAPlainTile)
{
    std::string a = image("a.ppm");
    tileinfo("texture " + a + "\naddtile\n");
    ASSERT_EQ(t.tile_count, 1);
    EXPECT_EQ(t.tile_textures[0], tex_load(a.c_str()));
    EXPECT_NE(t.tile_textures[0], 0u);
    expect_plain(t, 0);
    // No "roost" line was given, so the kind stays 0, yet the slot already holds the default
    // values.
    const roost_type& r = t.roost[0][0];
    EXPECT_EQ(r.texture, tex_load("@roost.png"));
    EXPECT_EQ(r.count, 10.0f);
    EXPECT_EQ(r.slip_threshold, 4.0f);
    EXPECT_FLOAT_EQ(r.slow_angle, float(M_PI / 2));
    EXPECT_FLOAT_EQ(r.fast_angle, float(M_PI / 16));
    // The default is stored as it stands, whereas a fade_a=254 token is divided by 128 and stores
    // 1, as RoostTokens checks.
    EXPECT_EQ(r.fade_a, 254);
    EXPECT_EQ(r.a, 255);
}

TEST_F(Materials, FrictionPointsSortByKeyAndTheCurveInterpolatesInSquaredSpeed)
{
    tileinfo("friction 0.8 20\nfriction 1.2 5\nroll_resist 3 4 10\nroll_resist 1 2 2\naddtile\n"
             "friction -1 0\naddtile\n");
    ASSERT_EQ(t.tile_count, 2);
    EXPECT_EQ(t.friction_value[0][0], 1.2f);
    EXPECT_EQ(t.friction_key[0][0], 5.0f);
    EXPECT_EQ(t.friction_value[0][1], 0.8f);
    EXPECT_EQ(t.friction_key[0][1], 20.0f);
    EXPECT_EQ(t.friction_key[0][2], 0.0f);
    EXPECT_EQ(t.friction_value[0][2], 1.0f);
    // t = (100 - 25) / (400 - 25)
    EXPECT_FLOAT_EQ(terrain_friction_at(t, 0, 10), 1.2f + (0.8f - 1.2f) * (75.0f / 375.0f));
    // In plain speed t would be (10 - 5) / (20 - 5) = 1/3 and the friction about 1.07, so this
    // value tells the two readings apart.
    EXPECT_NEAR(terrain_friction_at(t, 0, 10), 1.12f, 1e-6);
    EXPECT_EQ(terrain_friction_at(t, 0, 1), 1.2f);   // below the first point
    EXPECT_EQ(terrain_friction_at(t, 0, 50), 0.8f);  // past the last
    float roll[2];
    // Rolling resistance, unlike friction, interpolates in plain speed: (6 - 2) / (10 - 2) = 0.5.
    // In squares it would be 32 / 96 = 1/3.
    terrain_roll_resist_at(t, 0, 6, roll);  // (1, 2) at 2 .. (3, 4) at 10: t = 0.5
    EXPECT_FLOAT_EQ(roll[0], 2.0f);
    EXPECT_FLOAT_EQ(roll[1], 3.0f);
    terrain_roll_resist_at(t, 0, 20, roll);
    EXPECT_EQ(roll[0], 3.0f);
    EXPECT_EQ(roll[1], 4.0f);

    // A negative friction is limited to 0, and a speed of 0 is raised to 2^-20, since a key of 0
    // would mark the point as unused. Neither gives a warning.
    EXPECT_EQ(t.friction_value[1][0], 0.0f);
    EXPECT_EQ(t.friction_key[1][0], std::ldexp(1.0f, -20));
    EXPECT_EQ(console_count_prefix("tileinfo warning"), 0);
}

TEST_F(Materials, WarningsKeepReadingAndKeepWhatWasGiven)
{
    std::string text;
    // A tile holds eight friction points, so the ninth line gives the first warning.
    for (int k = 0; k < 9; k++)
        text += "friction " + std::to_string(k + 1) + " " + std::to_string(k + 1) + "\n";
    // The room for another point is checked before the numbers, so the nan line and the incomplete
    // one also report too many points. Of the five roosts, the fifth finds the four slots taken.
    text += "friction nan 3\nfriction 1\nroll_resist 1 2\nfrction 1 2\n"
            "roost slip_threshold=x fade_a=inf\nroost\nroost\nroost\nroost\naddtile\n";
    tileinfo(text);
    ASSERT_EQ(t.tile_count, 1);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(t.friction_key[0][size_t(k)], float(k + 1));
    std::vector<std::string> lines = console_lines_since_clear();
    const std::vector<std::string> expected = {
        "tileinfo warning: too many friction points",
        "tileinfo warning: too many friction points",  // the nan line comes after eight
        "tileinfo warning: too many friction points",
        "tileinfo warning: bad roll_resist parameters",
        "tileinfo warning: Unknown identifier 'frction'",
        "tileinfo warning: bad slip_threshold",
        "tileinfo warning: bad fade_a",
        "tileinfo warning: too many roost types",
    };
    std::vector<std::string> warnings;
    // Other console output is passed over and the line ends are cut off, so the comparison covers
    // both the wording and the order of the warnings.
    for (const std::string& l : lines)
        if (l.rfind("tileinfo warning", 0) == 0)
            warnings.push_back(l.substr(0, l.find_last_not_of('\n') + 1));
    EXPECT_EQ(warnings, expected);
    // A number that does not convert leaves 0, not the defaults 4 and 254. The roost itself is
    // kept.
    EXPECT_EQ(t.roost[0][0].slip_threshold, 0.0f);
    EXPECT_EQ(t.roost[0][0].fade_a, 0);
    for (const roost_type& r : t.roost[0])
        EXPECT_EQ(r.kind, 1);
}

TEST_F(Materials, BadFrictionNumbersWarnAsNotConverting)
{
    // With free points left the numbers are looked at, so each of these lines gets the other
    // warning. None stores a point, and the tile keeps its plain curve.
    tileinfo("friction nan 3\nfriction 1 inf\nfriction 1\naddtile\n");
    EXPECT_EQ(console_count_prefix("tileinfo warning: bad friction parameters"), 3);
    expect_plain(t, 0);
}

TEST_F(Materials, RoostTokens)
{
    std::string odd = image("with blank.ppm");
    // splash=1 gives kind 2 and splash=0 kind 1. Colours keep their low 8 bits, so 300 becomes 300
    // - 256 = 44, and fades are divided by 128, so 254 becomes 1. The quotes enclose the whole
    // token, which lets the file name contain a blank.
    tileinfo("roost splash=1 count=20 r=300 fade_a=254\n"
             "roost \"texture=" + odd + "\" g=-1 fade_r=-128 b=1e9 dig=2.5 splash=0\n"
             "roost wobble=1\naddtile\n");
    const roost_type& a = t.roost[0][0];
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.count, 20.0f);
    EXPECT_EQ(a.r, 44);
    EXPECT_EQ(a.fade_a, 1);
    const roost_type& b = t.roost[0][1];
    EXPECT_EQ(b.kind, 1);
    EXPECT_EQ(b.texture, tex_load(odd.c_str()));
    EXPECT_NE(b.texture, 0u);
    EXPECT_EQ(b.g, 255);       // -1 keeps its low 8 bits
    EXPECT_EQ(b.fade_r, 255);  // -128 / 128 = -1
    EXPECT_EQ(b.b, 255);       // limited to 32767 first: 0x7fff
    EXPECT_EQ(b.dig, 2.5f);
    // An unknown parameter costs a warning but not the slot.
    EXPECT_EQ(t.roost[0][2].kind, 1);
    EXPECT_EQ(console_count_prefix("tileinfo warning: unknown roost parameter 'wobble=1'"), 1);
    EXPECT_EQ(t.roost[0][3].kind, 0);
}

TEST_F(Materials, UnstoredTileIsDroppedAndStoringStopsAt256)
{
    std::string text;
    for (int k = 0; k < 260; k++)
        text += "friction 0.5 1\naddtile\n";
    // This misspelt keyword would give a warning if it were read, so the count of 0 below shows
    // that reading ends once 256 tiles are stored.
    text += "frction\n";
    tileinfo(text + "friction 0.5 1\n");
    EXPECT_EQ(t.tile_count, 256);
    EXPECT_EQ(t.friction_value[255][0], 0.5f);
    EXPECT_EQ(console_count_prefix("tileinfo warning"), 0);
}

TEST_F(Materials, TileCodesFromNames)
{
    // The names begin with "/" because tile_name_of keeps the slash of a path.
    const char* names[] = {"/grass.png", "/dirt.png", "/grass-dirt-1001.png", "/grass-alt1.png",
                           "/stone.png"};
    // A code is first type << 16 | second type << 8 | corner bits: grass is 0, dirt is 1 and 1001
    // is binary 9, so 256 + 9 = 265. An "alt" name gets the code of its base type twice, here 0,
    // and -1 means that the name gives no code.
    const int expected[] = {-1, -1, 265, 0, -1};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(tile_name_code(names[k], names), expected[k]) << names[k];

    struct code_case {
        const char* name;
        int code;
    };
    // Only the part before the extension has to match, so "mud" is found although its file is a
    // .jpg.
    const char* types[] = {"grass.png", "dirt.png", "mud.jpg", nullptr};
    const code_case cases[] = {
        {"grass-dirt-0110.png", 0 << 16 | 1 << 8 | 6},
        {"grass-dirt-01", 1 << 8},         // fewer than four corner characters
        {"grass-dirt-", 1 << 8},
        {"grass-dirt-01x1.png", 1 << 8},
        {"dirt-mud-1111.png", 1 << 16 | 2 << 8 | 15},
        {"dirt-alt7.png", 1 << 16 | 1 << 8},
        {"dirt-alt.png", -1},              // "alt" without a digit is a second segment
        {"grass-dirt.png", -1},            // no second "-"
        {"grass-rock-0011.png", -1},       // no type named rock
        {"rock-dirt-0011.png", -1},
        {"grassy-dirt-0011.png", -1},
    };
    for (const code_case& c : cases)
        EXPECT_EQ(tile_name_code(c.name, types), c.code) << c.name;
}

TEST_F(Materials, TileNamesAndCodesOfATileinfo)
{
    std::string text;
    for (const char* n : {"@t/grass.png", "@t/dirt.png", "@t/grass-dirt-1001.png", "@t/grass-alt1.png",
                          "@t/stone.png"})
        text += std::string("texture ") + n + "\naddtile\n";
    text += "addtile\n";  // no texture: its own index
    tileinfo(text);
    ASSERT_EQ(t.tile_count, 6);
    // A tile whose name gives no code stands for itself, with its index k as both types: 1 gives
    // 65536 + 256 = 65792 and 4 gives 262144 + 1024 = 263168.
    const int expected[] = {0, 65792, 265, 0, 263168, 5 << 16 | 5 << 8};
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(t.tile_codes[size_t(k)], expected[k]) << k;
    EXPECT_STREQ(tile_name_of("@t/grass.png"), "/grass.png");
    EXPECT_STREQ(tile_name_of("@grass.png"), "grass.png");
    EXPECT_STREQ(tile_name_of("grass.png"), "grass.png");
}

TEST_F(Materials, PinegullyTileinfo)
{
    file_handle f(file_open("@pinegully/tileinfo", "rb"));
    ASSERT_TRUE(f);
    ASSERT_EQ(tileinfo_read(&t, f.get()), 1);
    ASSERT_EQ(t.tile_count, 18);
    EXPECT_EQ(console_count_prefix("tileinfo warning"), 0);
    EXPECT_EQ(t.tile_codes[0], 0);
    EXPECT_EQ(t.tile_codes[1], 65792);
    EXPECT_EQ(t.tile_codes[2], 0);      // grass-alt1
    EXPECT_EQ(t.tile_codes[3], 65792);  // dirt-alt1
    // Tiles 4 to 17 are the grass and dirt mixtures: type 0, type 1 and corner bits 1 to 14. Bits
    // 0 and 15 do not occur among them.
    for (int bits = 1; bits <= 14; bits++)
        EXPECT_EQ(t.tile_codes[size_t(3 + bits)], 256 + bits);
    for (int k = 0; k < 18; k++)
        EXPECT_NE(t.tile_textures[size_t(k)], 0u) << k;
}

TEST_F(Materials, TexturelistLines)
{
    std::string a = image("a.ppm");
    // "@" goes before the name: an absolute path turns into a data name of
    // the user folder, so the list names its textures relative to it.
    std::string rel = "tiles/a.png";
    std::filesystem::path user = std::filesystem::path(data.home.path) / "Rutvale";
    std::filesystem::create_directories(user / "tiles");
    std::filesystem::copy_file(a, user / rel);
    // Three lines count as tiles. Empty and blank lines are skipped, and blanks around a line and
    // a "\r" at its end do not become part of the name.
    texturelist("  0.9 4 12 " + rel + "\n\n   \n" + rel + "  \r\n0.5 1 2 " + rel + "\r\n");
    // Removed before the first ASSERT, so a failure cannot leave the folder behind. The tex_load
    // below then has no file to read and depends on the texture that the list already loaded.
    std::filesystem::remove_all(user);
    ASSERT_EQ(t.tile_count, 3);
    unsigned tid = tex_load(("@" + rel).c_str());
    ASSERT_NE(tid, 0u);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(t.tile_textures[size_t(k)], tid) << k;
    for (float speed : {0.0f, 1.0f, 100.0f}) {
        EXPECT_EQ(terrain_friction_at(t, 0, speed), 0.9f);
        float roll[2];
        terrain_roll_resist_at(t, 0, speed, roll);
        EXPECT_EQ(roll[0], 4.0f);
        EXPECT_EQ(roll[1], 12.0f);
    }
    // Unlike a bare "addtile", a list line switches on the first roost slot, with the default
    // values.
    EXPECT_EQ(t.roost[0][0].kind, 1);
    EXPECT_EQ(t.roost[0][0].count, 10.0f);
    EXPECT_EQ(t.roost[0][1].kind, 0);
    expect_plain(t, 1, 1);  // no numbers: the whole line is the name
    EXPECT_EQ(terrain_friction_at(t, 2, 3), 0.5f);
    EXPECT_EQ(t.tile_codes[0], 0);
    EXPECT_EQ(t.tile_codes[2], 2 << 16 | 2 << 8);
}

TEST_F(Materials, EmptyListAfterAFullTrackLeavesEmptyTiles)
{
    std::string text;
    // Every tile gets values that differ from the plain ones, so anything left over would show
    // after the second read.
    for (int k = 0; k < 256; k++)
        text += "friction 0.3 2\nroost\naddtile\n";
    tileinfo(text);
    ASSERT_EQ(t.tile_count, 256);
    texturelist("");
    EXPECT_EQ(t.tile_count, 0);
    // The reset reaches all through the arrays, not just the tiles below the new count of 0; the
    // first, a middle and the last tile stand for the rest.
    for (int type : {0, 100, 255}) {
        expect_plain(t, type);
        EXPECT_EQ(t.tile_textures[size_t(type)], 0u);
        EXPECT_EQ(t.tile_codes[size_t(type)], type << 16 | type << 8);
    }
}

} // namespace
