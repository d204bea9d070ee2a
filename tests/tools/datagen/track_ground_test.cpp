/*
 * Checks the ground files of the sample track against each other: heights, shading, shadows, tile
 * list and tile map. The level in the terrain header sets the scale for the rest, with 2^level
 * tiles a side and twice that plus one height points. Tile names are turned into transition codes,
 * and those codes let the map be checked corner by corner.
 */
#include "data_checks.h"
#include "generated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

const std::string track = "pinegully/";

std::string text(const std::string& name)
{
    std::vector<uint8_t> b = generated_file(name);
    return std::string(b.begin(), b.end());
}

struct height_field {
    int level = 0, n = 0;
    float spacing = 0, lo = 0, hi = 0;
    std::vector<float> h;
    float at(int i, int j) const { return h[(size_t)j * n + i]; }
};

height_field read_heights()
{
    std::vector<uint8_t> b = generated_file(track + "terrain.hf");
    height_field f;
    int used = 0;
    std::string head(b.begin(), b.begin() + std::min<size_t>(b.size(), 200));
    // The result is 4 because %n does not count as a conversion. The space before it skips the
    // newline, so used lands on the ':'.
    EXPECT_EQ(std::sscanf(head.c_str(), "%d %f %f %f %n", &f.level, &f.spacing, &f.lo, &f.hi, &used), 4);
    EXPECT_EQ(head[used], ':') << "heights follow the header in the same file";
    f.n = 2 * (1 << f.level) + 1;
    size_t start = used + 1;
    // This ties the file length to the level: for level 7 there are 257 points a side, which need
    // 132098 bytes after the colon.
    EXPECT_EQ(b.size(), start + (size_t)f.n * f.n * 2);
    f.h.resize((size_t)f.n * f.n);
    // The second condition stops at the end of a short file, so the size check above reports it
    // and the remaining heights stay 0.
    for (size_t p = 0; p < f.h.size() && start + 2 * p + 1 < b.size(); p++) {
        int v = b[start + 2 * p] | b[start + 2 * p + 1] << 8;
        f.h[p] = f.lo + v * (f.hi - f.lo) / 65535;
    }
    return f;
}

// Transition code of a tile name against all names, as the game derives it.
int tile_code(const std::string& name, const std::vector<std::string>& names, int self)
{
    // Finds the plain tile whose name is seg followed by a dot. The two comparisons are needed
    // because the first part of a name keeps its leading slash and the second does not: both
    // "/grass" and "dirt" must match names like "/grass.png" and "/dirt.png".
    auto find = [&](const std::string& seg) {
        for (size_t i = 0; i < names.size(); i++) {
            std::string a = names[i], b = seg + ".";
            if (a.rfind(b, 0) == 0 || ("/" + a.substr(a.find('/') + 1)).rfind("/" + b, 0) == 0)
                return (int)i;
        }
        return -1;
    };
    size_t dash = name.find('-');
    int i = dash == std::string::npos ? -1 : find(name.substr(0, dash));
    // A name with no dash, or with an unknown first part, is a ground of its own, so both types
    // are the tile itself and the corner bits are 0.
    if (i < 0)
        return self << 16 | self << 8;
    std::string rest = name.substr(dash + 1);
    // "alt" and a digit mark another picture of the same ground, so it takes the index of the
    // plain tile and no corner bits.
    if (rest.rfind("alt", 0) == 0 && rest.size() > 3 && std::isdigit((unsigned char)rest[3]))
        return i << 16 | i << 8;
    size_t dash2 = rest.find('-');
    if (dash2 == std::string::npos)
        return -1;
    int j = find(rest.substr(0, dash2));
    if (j < 0)
        return -1;
    // The code packs the first type above bit 16, the second above bit 8 and four corner bits at
    // the bottom. With grass at 0 and dirt at 1, "/grass-dirt-0110.png" gives 1 << 8 | 6 = 262.
    std::string bits = rest.substr(dash2 + 1, 4);
    int v = 0;
    for (char ch : bits) {
        if (ch != '0' && ch != '1')
            return i << 16 | j << 8;
        v = v * 2 + (ch - '0');
    }
    return i << 16 | j << 8 | v;
}

struct tile_table {
    std::vector<std::string> textures;
    std::vector<int> codes;
};

// Reads keyword lines in order; a tile is complete at addtile, which takes the latest texture and
// needs at least one friction line since the addtile before.
tile_table read_tileinfo()
{
    tile_table t;
    std::istringstream in(text(track + "tileinfo"));
    std::string line, current;
    int friction = 0;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string key;
        if (!(w >> key))
            continue;
        if (key == "texture")
            w >> current;
        else if (key == "friction") {
            float v, s;
            EXPECT_TRUE(w >> v >> s) << line;
            friction++;
        } else if (key == "roll_resist") {
            float a, b, s;
            EXPECT_TRUE(w >> a >> b >> s) << line;
        } else if (key == "roost") {
            std::string tok;
            while (w >> tok)
                EXPECT_NE(tok.find('='), std::string::npos) << tok;
        } else if (key == "addtile") {
            EXPECT_GE(friction, 1);
            friction = 0;
            t.textures.push_back(current);
        } else {
            ADD_FAILURE() << "unknown keyword " << key;
        }
    }
    std::vector<std::string> names;
    for (const std::string& tex : t.textures)
        names.push_back(tex.substr(tex.rfind('/')));
    // Codes wait until every texture is read, because a transition may name a ground listed after
    // it.
    for (size_t i = 0; i < names.size(); i++)
        t.codes.push_back(tile_code(names[i], names, (int)i));
    return t;
}

} // namespace

TEST(track_ground, height_field_size_and_spacing)
{
    height_field f = read_heights();
    EXPECT_GE(f.level, 6);
    EXPECT_LE(f.spacing, 4.0f);
    // There are 2 * 2^level gaps between points. With spacing held to 4, level 6 reaches only 512,
    // so the lower limit needs level 7 or more.
    float field = 2 * f.spacing * (1 << f.level);
    EXPECT_GE(field, 1024);
    EXPECT_LE(field, 2048);
    EXPECT_LT(f.lo, f.hi);
    // Rolling ground rises toward the edges: the border is higher on
    // average than the middle.
    double edge = 0, mid = 0;
    for (int i = 0; i < f.n; i++) {
        edge += f.at(i, 0) + f.at(i, f.n - 1) + f.at(0, i) + f.at(f.n - 1, i);
        mid += f.at(i, f.n / 2);
    }
    // edge sums four borders and mid one row, each of n points, so this asks for a border more
    // than 20 higher on average.
    EXPECT_GT(edge / 4, mid + 20 * f.n);
}

TEST(track_ground, shading_and_shadows_cover_the_grid)
{
    height_field f = read_heights();
    picture shading, lit;
    ASSERT_TRUE(pnm_decode(generated_file(track + "shadingx2.ppm"), shading));
    ASSERT_TRUE(pnm_decode(generated_file(track + "shadows.pgm"), lit));
    EXPECT_EQ(shading.w, f.n);
    EXPECT_EQ(shading.h, f.n);
    EXPECT_EQ(shading.channels, 3);
    EXPECT_EQ(lit.w, f.n);
    EXPECT_EQ(lit.h, f.n);
    EXPECT_EQ(lit.channels, 1);
    // Lit from one side: slopes facing the sun and away from it differ, and
    // some ground lies in shadow.
    int dark = 0, bright = 0, shadowed = 0;
    // Both pictures have one pixel for each height point, so p is the same place in each, times 3
    // in the RGB one.
    for (size_t p = 0; p < lit.px.size(); p++) {
        dark += shading.px[p * 3] < 110;
        bright += shading.px[p * 3] > 150;
        shadowed += lit.px[p] < 128;
    }
    EXPECT_GT(dark, 100);
    EXPECT_GT(bright, 100);
    EXPECT_GT(shadowed, 100);
    EXPECT_LT(shadowed, (int)lit.px.size() / 4);
}

TEST(track_ground, tile_transitions_resolve_and_match_their_neighbours)
{
    tile_table t = read_tileinfo();
    ASSERT_GE(t.textures.size(), 4u);
    for (const std::string& tex : t.textures) {
        // The '@' is stripped to get a path below the generated folder.
        ASSERT_EQ(tex[0], '@');
        EXPECT_TRUE(std::filesystem::exists(generated_dir() + "/" + tex.substr(1))) << tex;
    }
    int transitions = 0;
    for (size_t i = 0; i < t.codes.size(); i++) {
        ASSERT_GE(t.codes[i], 0) << t.textures[i];
        transitions += (t.codes[i] & 15) != 0;
    }
    // Four corners give 16 patterns; the two with all corners alike are plain ground, which leaves
    // 14.
    EXPECT_EQ(transitions, 14) << "every mixed corner pattern has a tile";

    height_field f = read_heights();
    int tiles = 1 << f.level;
    std::vector<uint8_t> map = generated_file(track + "tilemap");
    ASSERT_EQ(map.size(), (size_t)tiles * tiles);
    // Ground type at each corner: bit 8 low column and row, 4 high column,
    // 2 high row, 1 both high; set means the code's other type.
    auto corner = [&](int tx, int tz, int bit) {
        int code = t.codes.at(map[(size_t)tz * tiles + tx]);
        // With code 262, bit 4 is set and gives type 1, while bit 8 is clear and gives type 0.
        return (code & bit) ? code >> 8 & 255 : code >> 16 & 255;
    };
    int dirt = 0;
    for (int tz = 0; tz < tiles; tz++)
        for (int tx = 0; tx < tiles; tx++) {
            ASSERT_LT(map[(size_t)tz * tiles + tx], t.codes.size());
            // The first tile's far corner stands for the ground off the course, and corners that
            // differ from it are counted.
            dirt += corner(tx, tz, 1) != corner(0, 0, 1);
            if (tx + 1 < tiles) {
                // Neighbours share an edge, so this tile's high-column corners must equal the
                // low-column corners of the next: 4 meets 8 and 1 meets 2. Between rows, 2 meets 8
                // and 1 meets 4.
                EXPECT_EQ(corner(tx, tz, 4), corner(tx + 1, tz, 8)) << tx << "," << tz;
                EXPECT_EQ(corner(tx, tz, 1), corner(tx + 1, tz, 2)) << tx << "," << tz;
            }
            if (tz + 1 < tiles) {
                EXPECT_EQ(corner(tx, tz, 2), corner(tx, tz + 1, 8)) << tx << "," << tz;
                EXPECT_EQ(corner(tx, tz, 1), corner(tx, tz + 1, 4)) << tx << "," << tz;
            }
        }
    EXPECT_GT(dirt, 1000) << "the course is dirt";
}

TEST(track_ground, desc_names_the_track)
{
    // The comparison takes in the whole file, so the closing newline is required and nothing may
    // follow it.
    EXPECT_EQ(text(track + "desc"), "Pine Gully\n");
}
