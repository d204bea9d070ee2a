// The ".qb" reader on small QB1, QB2 and legacy files, good and damaged.
#include "foundation/model/model_internal.h"

#include "model_fixture.h"

#include <cmath>

namespace {

// A triangle in the x-y plane laid out so that u runs along +x.
const char* const triangle_vertices =
    "0 0 0  0 0 1  0 0\n"
    "1 0 0  0 0 1  1 0\n"
    "0 1 0  0 0 1  0 1\n";

// The version word must be followed by whitespace, here a newline; the header of the first submesh
// starts right after it.
std::string qb1(const std::string& body)
{
    return "QB1\n" + body;
}

// The header numbers are shininess, alpha, red, green, blue, vertex count and face count. The
// counts stay at 3 and 1 whatever `faces` holds, so a caller can pass a bad index such as "0 1 3"
// without disturbing the rest of the layout.
std::string lit_submesh(const char* faces = "0 1 2\n")
{
    return std::string("16 0.5 0.2 0.3 0.4 3 1\n") + triangle_vertices + faces;
}

// The negative shininess is what marks a submesh as reflective. Its alpha of 0.5 is then kept by
// the reader, unlike the 0.5 in lit_submesh.
std::string env_submesh()
{
    return std::string("-1 0.5 1 1 1 3 1\n") + triangle_vertices + "0 1 2\n";
}

// Follows the owning `next` links from the head. A null model gives 0, so the result can be
// compared with read_case::submeshes without a check first.
int submesh_count(const model* m)
{
    int n = 0;
    for (; m; m = m->next.get())
        n++;
    return n;
}

struct read_case {
    const char* label;
    std::string text;
    int submeshes;  // 0: no model
};

// Damage in the first submesh leaves no model, while damage in a later one ends the chain there
// and keeps what came before.
TEST(ModelRead, GoodAndDamagedFiles)
{
    // With 3 vertices the valid face indices are 0 to 2, so 3 and -1 are both refused. In the case
    // with a bad index in the second of three submeshes the count is 1, not 2: the good third one
    // is not picked up after the damage. An empty submesh with counts 0 0 is valid and still
    // counts.
    const read_case cases[] = {
        {"qb1 one lit", qb1(lit_submesh()), 1},
        {"qb1 lit then env", qb1(lit_submesh() + env_submesh()), 2},
        {"qb1 trailing partial header ends the model", qb1(lit_submesh() + "16 1 1"), 1},
        {"qb1 no submesh", "QB1\n", 0},
        {"qb1 first submesh missing a number", qb1("16 1 1 1 1 3 1\n0 0 0 0 0 1 0 0\n"), 0},
        {"qb1 second submesh missing a face number",
         qb1(lit_submesh() + "16 1 1 1 1 3 1\n" + triangle_vertices + "0 1\n"), 1},
        {"qb1 face index past the vertices", qb1(lit_submesh("0 1 3\n")), 0},
        {"qb1 negative face index", qb1(lit_submesh("0 -1 2\n")), 0},
        {"qb1 bad index in the second submesh drops it",
         qb1(lit_submesh() + lit_submesh("2 1 7\n") + lit_submesh()), 1},
        {"qb1 negative vertex count", qb1("16 1 1 1 1 -3 1\n"), 0},
        {"qb1 huge vertex count", qb1("16 1 1 1 1 2000000000 1\n"), 0},
        {"qb1 huge face count", qb1(std::string("16 1 1 1 1 3 2000000000\n") + triangle_vertices), 0},
        {"qb1 empty submesh then one", qb1("16 1 1 1 1 0 0\n" + lit_submesh()), 2},
        {"unknown version", "QB3\n" + lit_submesh(), 0},
        {"qb without version", "QBx\n", 0},
        {"qb2 without skeleton", "QB2\n2\n", 0},
        {"qb2 negative bones", "QB2 -1 skel\n" + lit_submesh(), 0},
        {"qb2 too many bones", "QB2 100000 skel\n" + lit_submesh(), 0},
        {"qb2 zero bones is rigid", "QB2 0 skel\n" + lit_submesh(), 1},
        {"legacy good", std::string("3 1\n") + triangle_vertices + "0 1 2\n", 1},
        {"legacy missing last face number", std::string("3 1\n") + triangle_vertices + "0 1\n", 0},
        {"legacy bad face index", std::string("3 1\n") + triangle_vertices + "0 1 5\n", 0},
        {"legacy negative count", "-3 1\n", 0},
        {"empty file", "", 0},
        {"text", "hello world\n", 0},
    };
    scratch_folder dir;
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each case so that the count of lines below covers this one read.
        console_clear();
        std::string path = dir.write("m.qb", c.text);
        std::unique_ptr<model> m = model_read(path.c_str());
        EXPECT_EQ(submesh_count(m.get()), c.submeshes);
        if (m) {
            EXPECT_EQ(m->path, path);
        } else {
            // Every file that opens but holds no model says so once.
            EXPECT_EQ(console_lines_since_clear().size(), 1u);
        }
    }
}

// A file that can't be opened also gives null but writes no line, which sets it apart from a
// damaged file.
TEST(ModelRead, MissingFileIsSilent)
{
    console_clear();
    EXPECT_EQ(model_read("/nonexistent/rv/none.qb"), nullptr);
    EXPECT_TRUE(console_lines_since_clear().empty());
}

// Uses one lit and one reflective submesh so that both treatments of alpha show up in the same
// model.
TEST(ModelRead, SubmeshValuesAndReflectiveAlpha)
{
    scratch_folder dir;
    std::string path = dir.write("m.qb", qb1(lit_submesh() + env_submesh()));
    std::unique_ptr<model> m = model_read(path.c_str());
    ASSERT_TRUE(m);
    // The head's own shininess is 16, so this 1 can come only from the reflective submesh behind
    // it.
    EXPECT_EQ(m->has_env, 1);  // the head stands for every submesh
    EXPECT_FLOAT_EQ(m->shininess, 16);
    EXPECT_FLOAT_EQ(m->alpha, 1);  // the file's alpha counts only when reflective
    EXPECT_FLOAT_EQ(m->r, 0.2f);
    EXPECT_FLOAT_EQ(m->g, 0.3f);
    EXPECT_FLOAT_EQ(m->b, 0.4f);
    EXPECT_EQ(m->vertex_count, 3);
    EXPECT_EQ(m->face_count, 1);
    EXPECT_EQ(m->bone_count, 0);
    EXPECT_TRUE(m->weights.empty());
    EXPECT_EQ(m->faces, (std::vector<int>{0, 1, 2}));
    // v is stored turned: 0 0, 1 0, 0 1 become 0 1, 1 1, 0 0.
    EXPECT_EQ(m->uvs, (std::vector<float>{0, 1, 1, 1, 0, 0}));
    // A borrowed pointer: the submesh is owned by `m` through `next` and lives as long as it does.
    const model* e = m->next.get();
    EXPECT_EQ(e->has_env, 1);
    EXPECT_FLOAT_EQ(e->shininess, -1);
    EXPECT_FLOAT_EQ(e->alpha, 0.5f);
}

// The legacy form has no version word and no header beyond the two counts, so shininess, colour
// and alpha take fixed values. The leading blanks check that the reader skips space before the
// first number.
TEST(ModelRead, LegacyDefaults)
{
    scratch_folder dir;
    std::string path =
        dir.write("m.qb", std::string("  3 1\n") + triangle_vertices + "0 1 2\n");
    std::unique_ptr<model> m = model_read(path.c_str());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->next, nullptr);
    EXPECT_FLOAT_EQ(m->shininess, 32);
    EXPECT_FLOAT_EQ(m->r * m->g * m->b * m->alpha, 1);
    EXPECT_EQ(m->has_env, 0);
    EXPECT_EQ(m->bone_count, 0);
}

// Each vertex line ends with one weight per bone, and the reader scales them to a sum of 1: 3 1
// becomes 0.75 0.25, and 0 2 becomes 0 1. A vertex whose weights are all zero can't be scaled and
// gets equal shares, 0.5 0.5.
TEST(ModelRead, BoneWeightsAreNormalisedAndRestPoseKept)
{
    scratch_folder dir;
    std::string path = dir.write("m.qb",
                                 "QB2 2 rider\n"
                                 "8 1 1 1 1 3 1\n"
                                 "0 0 0  0 0 1  0 0  3 1\n"
                                 "1 0 0  0 0 1  1 0  0 0\n"
                                 "0 1 0  0 0 1  0 1  0 2\n"
                                 "0 1 2\n");
    std::unique_ptr<model> m = model_read(path.c_str());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->bone_count, 2);
    EXPECT_EQ(m->weights, (std::vector<float>{0.75f, 0.25f, 0.5f, 0.5f, 0, 1}));
    // A model with bones holds two copies of its vectors: 3 vertices by 3 numbers by 2 is 18. The
    // texture coordinates are not doubled and stay at 3 by 2. These sizes are asserted because the
    // loop below indexes up to 17.
    ASSERT_EQ(m->positions.size(), 18u);
    ASSERT_EQ(m->normals.size(), 18u);
    ASSERT_EQ(m->tangents.size(), 18u);
    EXPECT_EQ(m->uvs.size(), 6u);
    // Straight after reading, the two halves are equal; element i and element i + 9 are the same
    // number of the same vertex.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(m->positions[i], m->positions[i + 9]);
        EXPECT_EQ(m->normals[i], m->normals[i + 9]);
        EXPECT_EQ(m->tangents[i], m->tangents[i + 9]);
    }
}

// Two bones need two weights on each vertex line. The second vertex has one and the text ends
// there, so the first submesh is incomplete and no model comes back.
TEST(ModelRead, QbWithMissingWeightIsDamaged)
{
    scratch_folder dir;
    std::string path = dir.write("m.qb",
                                 "QB2 2 rider\n"
                                 "8 1 1 1 1 3 1\n"
                                 "0 0 0  0 0 1  0 0  3 1\n"
                                 "1 0 0  0 0 1  1 0  0\n");
    EXPECT_EQ(model_read(path.c_str()), nullptr);
}

}  // namespace
