// The model cache: loading once, case mismatches, the LOD chain and the
// purge by generation.
#include "foundation/model/model.h"

#include "foundation/core/debug.h"
#include "model_fixture.h"

namespace {

// The second line ends with the vertex and face counts, 3 and 1. Each vertex line holds position,
// normal and texture coordinates, and the last line the face's indices.
const char* const triangle =
    "QB1\n8 1 1 1 1 3 1\n0 0 0 0 0 1 0 0\n1 0 0 0 0 1 1 0\n0 1 0 0 0 1 0 1\n0 1 2\n";

struct model_cache_fixture : testing::Test {
    scratch_folder dir;
    int saved_generation = model_generation;
    int saved_debug = debug_level;
    void SetUp() override { console_clear(); }
    void TearDown() override
    {
        model_generation = saved_generation;
        debug_level = saved_debug;
    }
};

TEST_F(model_cache_fixture, LoadsOnceAndWarnsOnCaseMismatch)
{
    std::string path = dir.write("Bike.qb", triangle);
    model* a = model_load(path.c_str());
    ASSERT_TRUE(a);
    EXPECT_STREQ(model_name(a), path.c_str());
    EXPECT_EQ(model_load(path.c_str()), a);
    EXPECT_TRUE(console_lines_since_clear().empty());
    std::string other = dir.path + "/bike.QB";
    // The other spelling reaches the same model, so callers share one pointer; the single warning
    // quotes the name as asked for, not as stored.
    EXPECT_EQ(model_load(other.c_str()), a);
    std::vector<std::string> lines = console_lines_since_clear();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Warning: case mismatch on '" + other + "'");
    EXPECT_EQ(model_load((dir.path + "/none.qb").c_str()), nullptr);
}

TEST_F(model_cache_fixture, ChainsTheLevelOfDetailFilesInDigitOrder)
{
    // Written out of order, so that the chain must follow the digit and not the order of creation.
    // All levels must exist before the head is loaded, because that load builds the chain.
    dir.write("m_lod3.qb", triangle);
    dir.write("m_lod1.qb", triangle);
    dir.write("m_lod2.qb", "QB1\n");  // no model: skipped
    model* m = model_load(dir.write("m.qb", triangle).c_str());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->lod_index, 0);
    ASSERT_TRUE(m->next_lod);
    EXPECT_EQ(m->next_lod->lod_index, 1);
    ASSERT_TRUE(m->next_lod->next_lod);
    // The index keeps the digit from the file name, not the place in the chain: the third model
    // has 3, as the unusable level 2 leaves a gap.
    EXPECT_EQ(m->next_lod->next_lod->lod_index, 3);
    EXPECT_EQ(m->next_lod->next_lod->next_lod, nullptr);
    EXPECT_EQ(m->next_lod->next_lod->path, dir.path + "/m_lod3.qb");
}

TEST_F(model_cache_fixture, PurgeKeepsGenerationZeroUntilAskedForAgain)
{
    debug_level = 1;
    model_generation = 0;
    std::string early = dir.write("early.qb", triangle);
    std::string first = dir.write("first.qb", triangle);
    ASSERT_TRUE(model_load(early.c_str()));
    model_generation = 1;
    ASSERT_TRUE(model_load(first.c_str()));
    // Nothing goes: the early model has stamp 0, which is spared, and the other has the current
    // stamp 1.
    model_purge();
    EXPECT_TRUE(console_lines_since_clear().empty());

    // Next set-up: only the early model is asked for again.
    model_generation = 2;
    // A repeated request changes the stamp from 0 to 2, which ends the protection. Textures differ
    // here: one loaded in generation 0 stays permanent even when asked for again.
    ASSERT_TRUE(model_load(early.c_str()));
    model_purge();
    std::vector<std::string> lines = console_lines_since_clear();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "deleting model " + first);

    // The early model now carries the stamp and goes like any other.
    console_clear();
    model_generation = 3;
    // The early model's stamp 2 no longer matches 3. It is the only line expected, as the other
    // model went in the purge before.
    model_purge();
    lines = console_lines_since_clear();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "deleting model " + early);
}

}  // namespace
