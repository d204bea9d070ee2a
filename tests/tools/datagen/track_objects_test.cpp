/*
 * Checks the generated files that place objects on the track, together with the models, shapes and
 * pictures they name. The placement files are split into words with their brackets blanked, and
 * the tests then check word counts, number ranges and positions. Words that name data files go
 * through one helper, which looks for them under the generated directory. Models and shapes are
 * also parsed number by number, and a last test walks the whole directory to measure its pictures.
 */
#include "data_checks.h"
#include "generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

std::string text(const std::string& name)
{
    std::vector<uint8_t> b = generated_file(name);
    return std::string(b.begin(), b.end());
}

// "@name" (optionally after a "#rrggbb#" tint) names a file of the data.
void expect_data_file(std::string name)
{
    // The tint is eight characters long, so its second '#' sits at index 7 and "#ff8000#@a.png"
    // becomes "@a.png". The size test keeps index 7 inside the name.
    if (name.size() >= 8 && name[0] == '#' && name[7] == '#')
        name = name.substr(8);
    // A failed ASSERT returns from this helper only; the calling test goes on with its next check.
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(name[0], '@') << name;
    EXPECT_TRUE(std::filesystem::exists(generated_dir() + "/" + name.substr(1))) << name;
}

std::vector<std::string> lines(const std::string& name)
{
    std::istringstream in(text(name));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            out.push_back(l);
    return out;
}

// Numbers and words of a line with its brackets taken out.
std::vector<std::string> words(std::string line)
{
    for (char& c : line)
        if (c == '[' || c == ']')
            c = ' ';
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

bool is_number(const std::string& s)
{
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    // strtod stops at the first character it can't use, so "12a" leaves end on the 'a' and fails.
    // An empty string leaves end on the terminator and would pass without the first test.
    return !s.empty() && *end == 0;
}

int gate_count()
{
    std::string s = text("pinegully/timing_gates");
    size_t a = s.find("checkpoints:"), b = s.find("firstlap:");
    std::string part = s.substr(a, b - a);
    // The heading's own newline is taken off: "checkpoints:", two gate lines, then "firstlap:"
    // hold 3 newlines and give 2. This relies on one gate per line and no blank lines between the
    // headings.
    return (int)std::count(part.begin(), part.end(), '\n') - 1;
}

void check_shape(const std::string& name)
{
    std::istringstream in(text(name.substr(1)));
    int n = -1;
    ASSERT_TRUE(in >> n) << name;
    EXPECT_GT(n, 0);
    for (int i = 0; i < n; i++) {
        float v[7];
        for (float& x : v)
            ASSERT_TRUE(in >> x) << name << " sphere " << i;
        EXPECT_GT(v[3], 0);
        EXPECT_GT(v[5], 0);
    }
}

void check_model(const std::string& name)
{
    std::istringstream in(text(name.substr(1)));
    std::string magic;
    in >> magic;
    EXPECT_EQ(magic, "QB1") << name;
    int meshes = 0;
    float shin, alpha, r, g, b;
    int v, f;
    // The loop ends when no further mesh header can be read. At a proper end the stream has
    // reached eof, while a stray word stops the read earlier, which the eof check below reports.
    while (in >> shin >> alpha >> r >> g >> b >> v >> f) {
        meshes++;
        for (int i = 0; i < v; i++) {
            float x[8];
            for (float& q : x)
                ASSERT_TRUE(in >> q);
            EXPECT_NEAR(x[3] * x[3] + x[4] * x[4] + x[5] * x[5], 1.0f, 1e-4f);
        }
        // Three indices per face, counted from 0 within this mesh's own v vertices and not across
        // the whole model.
        for (int i = 0; i < 3 * f; i++) {
            int k = -1;
            ASSERT_TRUE(in >> k);
            EXPECT_GE(k, 0);
            EXPECT_LT(k, v);
        }
    }
    EXPECT_TRUE(in.eof()) << name << " has trailing data";
    EXPECT_GE(meshes, 1);
}

} // namespace

TEST(track_objects, billboards_stand_in_the_field_with_their_pictures)
{
    auto ls = lines("pinegully/billboards");
    EXPECT_GT(ls.size(), 200u);
    for (const std::string& l : ls) {
        auto w = words(l);
        // An ASSERT, so that a short line leaves the test before w[5] is indexed.
        ASSERT_EQ(w.size(), 6u) << l;
        for (int i = 0; i < 5; i++)
            EXPECT_TRUE(is_number(w[i])) << l;
        EXPECT_GE(std::stod(w[0]), 0);
        EXPECT_LE(std::stod(w[0]), 1024);
        EXPECT_GE(std::stod(w[2]), 0);
        EXPECT_LE(std::stod(w[2]), 1024);
        expect_data_file(w[5]);
    }
}

TEST(track_objects, statues_name_models_textures_and_shapes)
{
    auto ls = lines("pinegully/statues");
    EXPECT_GT(ls.size(), 20u);
    // Sets, so that a model or shape shared by many statues is parsed once.
    std::set<std::string> models, shapes;
    for (const std::string& l : ls) {
        auto w = words(l);
        ASSERT_EQ(w.size(), 7u) << l;
        for (int i = 0; i < 4; i++)
            EXPECT_TRUE(is_number(w[i])) << l;
        for (int i = 4; i < 7; i++)
            expect_data_file(w[i]);
        models.insert(w[4]);
        shapes.insert(w[6]);
    }
    // The start gate's files are added by hand and so are checked whether or not a statue names
    // them.
    models.insert("@startgate.qb");
    shapes.insert("@startgate.shp");
    expect_data_file("@startgate.ppm");
    for (const std::string& m : models)
        check_model(m);
    for (const std::string& s : shapes)
        check_shape(s);
}

TEST(track_objects, flaggers_follow_the_file_layout)
{
    auto w = words(text("pinegully/flaggers"));
    int gates = gate_count();
    // The whole file is one run of words, and i moves through it record by record. A file that
    // ends too early makes w.at throw, which fails the test instead of reading past the end.
    size_t i = 0;
    // Start flagger: two points, height, aspect, walk time, five pictures.
    for (int k = 0; k < 9; k++)
        ASSERT_TRUE(is_number(w.at(i++)));
    for (int k = 0; k < 5; k++)
        expect_data_file(w.at(i++));
    // Lap board: point, height, aspect, four pictures.
    for (int k = 0; k < 5; k++)
        ASSERT_TRUE(is_number(w.at(i++)));
    for (int k = 0; k < 4; k++)
        expect_data_file(w.at(i++));
    int marshals = 0;
    // Each remaining record takes 11 words: 5 numbers, 4 gate numbers and 2 pictures. The two
    // records before them take 14 and 9, so a file with the required 6 marshals has at least 23 +
    // 66 = 89 words.
    while (i < w.size()) {
        for (int k = 0; k < 5; k++)
            ASSERT_TRUE(is_number(w.at(i++)));
        for (int k = 0; k < 4; k++) {
            int g = std::stoi(w.at(i++));
            // -1 is accepted beside the real gate numbers 0 to gates - 1.
            EXPECT_GE(g, -1);
            EXPECT_LT(g, gates);
        }
        expect_data_file(w.at(i++));
        expect_data_file(w.at(i++));
        marshals++;
    }
    EXPECT_GE(marshals, 6);
}

TEST(track_objects, decals_and_lighting_parse)
{
    for (const std::string& l : lines("pinegully/decals")) {
        auto w = words(l);
        ASSERT_EQ(w.size(), 6u) << l;
        for (int i = 0; i < 5; i++)
            EXPECT_TRUE(is_number(w[i])) << l;
        EXPECT_GT(std::stod(w[3]), 0);
        expect_data_file(w[5]);
    }
    const std::set<std::string> triples = {"sun_vector", "sun_color", "ambient", "global_ambient"};
    // Counts the flare_element lines since the last flare. A flare_vector or flare_point line
    // closes the group, which must hold 1 to 8 elements, and sets the count back to 0 for the next
    // one.
    int elements = 0, flares = 0;
    bool fog = false;
    for (const std::string& l : lines("pinegully/lighting")) {
        auto w = words(l);
        const std::string& key = w[0];
        if (triples.count(key)) {
            ASSERT_EQ(w.size(), 4u) << l;
        } else if (key.rfind("sky_", 0) == 0) {
            ASSERT_EQ(w.size(), 2u) << l;
            expect_data_file(w[1]);
        } else if (key == "flare_element") {
            ASSERT_EQ(w.size(), 8u) << l;
            expect_data_file(w[7]);
            elements++;
        } else if (key == "flare_vector" || key == "flare_point") {
            ASSERT_EQ(w.size(), 4u) << l;
            EXPECT_LE(elements, 8);
            EXPECT_GT(elements, 0);
            elements = 0;
            flares++;
        } else if (key == "fog") {
            ASSERT_EQ(w.size(), 5u) << l;
            EXPECT_GT(std::stod(w[4]), 0);
            fog = true;
        } else {
            ADD_FAILURE() << "unknown keyword " << key;
        }
    }
    EXPECT_EQ(elements, 0) << "elements after the last flare are lost";
    EXPECT_GE(flares, 1);
    EXPECT_TRUE(fog);
}

TEST(track_objects, textures_have_power_of_two_sides)
{
    int pictures = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(generated_dir())) {
        if (!e.is_regular_file())
            continue;
        std::string p = e.path().string();
        picture pic;
        std::vector<uint8_t> b = read_bytes(p);
        bool ok = p.ends_with(".png") ? png_decode(b, pic) : p.ends_with(".ppm") ? pnm_decode(b, pic) : false;
        if (!ok)
            continue;
        if (p.ends_with("numbers.png") || p.ends_with("numbers-condensed.png") || p.ends_with("shadingx2.ppm"))
            continue; // pixels only, or sized by the grid
        pictures++;
        // Clearing the lowest set bit leaves 0 for a power of two: 256 & 255 is 0, but 96 & 95 is
        // 64.
        EXPECT_EQ(pic.w & (pic.w - 1), 0) << p;
        EXPECT_EQ(pic.h & (pic.h - 1), 0) << p;
    }
    // Files that aren't pictures or don't decode are skipped above, so this count keeps the loop
    // from passing with hardly anything measured.
    EXPECT_GT(pictures, 40);
    for (const char* sky : {"@sky-n.ppm", "@sky-e.ppm", "@sky-s.ppm", "@sky-w.ppm", "@sky-u.ppm", "@sky-env.ppm",
                            "@roost.png", "@pinegully/map.png"})
        expect_data_file(sky);
}
