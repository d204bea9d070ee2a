// The decal grid: buckets, sorted inserts, removal, queries, rebuild, and
// the ground textures a decal flags.
#include "track/terrain/decal_grid.h"

#include "track/terrain/detail.h"
#include "terrain_fixture.h"

#include <cmath>

namespace {

decal make_decal(float x, float z, float angle, float size, float aspect)
{
    return {1, x, z, angle, size, aspect, std::sin(angle), std::cos(angle)};
}

// A field 1024 ft across (n = 9, spacing 1): buckets 128 ft wide.
std::unique_ptr<terrain> decal_field()
{
    auto t = terrain_test_field(9, 1, [](int, int) { return 0.0f; });
    t->has_decals = 1;
    t->low_texture_dirty.assign(8, 0);
    return t;
}

std::vector<int> ids(const std::vector<int>& v)
{
    return v;
}

TEST(DecalGrid, EdgeCases)
{
    auto t = decal_field();
    float hx = 0, hz = 0;
    decal_half_extents(make_decal(0, 0, float(M_PI / 4), 2, 1), &hx, &hz);
    EXPECT_NEAR(hx, 1.41421f, 1e-5);
    EXPECT_NEAR(hz, 1.41421f, 1e-5);

    struct grid_case {
        const char* what;
        std::vector<decal> decals;
        std::array<float, 4> query;  // x0, z0, x1, z1
        std::vector<int> expected;
    };
    const grid_case cases[] = {
        {"straddling a bucket line: listed in both, returned once",
         {make_decal(128, 50, 0, 4, 1)}, {100, 40, 150, 60}, {0}},
        {"inserts keep ascending order",
         {make_decal(10, 10, 0, 1, 1), make_decal(20, 20, 0, 1, 1), make_decal(30, 30, 0, 1, 1)},
         {0, 0, 100, 100}, {0, 1, 2}},
        {"a query wholly outside the field returns the nearest corner bucket",
         {make_decal(5, 1000, 0, 1, 1), make_decal(1020, 1020, 0, 1, 1), make_decal(500, 1000, 0, 2, 1)},
         {-500, 2000, -400, 2100}, {0}},
        {"beyond the far corner",
         {make_decal(5, 5, 0, 1, 1), make_decal(1020, 1020, 0, 1, 1), make_decal(2000, 3000, 0, 2, 1)},
         {1500, 1500, 1600, 1600}, {1, 2}},
        {"a query over several buckets merges them",
         {make_decal(5, 5, 0, 1, 1), make_decal(300, 5, 0, 1, 1), make_decal(5, 300, 0, 1, 1),
          make_decal(300, 300, 0, 1, 1), make_decal(600, 600, 0, 1, 1)},
         {0, 0, 300, 300}, {0, 1, 2, 3}},
        {"not-finite coordinates land in a border bucket",
         {make_decal(NAN, 5, 0, 1, 1)}, {0, 0, 1, 1}, {0}},
    };
    for (const grid_case& c : cases) {
        t->decals = c.decals;
        decal_grid_rebuild(t.get());
        EXPECT_EQ(ids(decal_grid_query(t.get(), c.query[0], c.query[1], c.query[2], c.query[3])), c.expected)
            << c.what;
    }

    // One bucket holds 5, 2, 9 inserted in that order as 2, 5, 9.
    t->decals.assign(10, make_decal(60, 60, 0, 1, 1));
    for (std::vector<int>& b : t->decal_buckets)
        b.clear();
    for (int i : {5, 2, 9})
        decal_grid_insert(t.get(), i);
    EXPECT_EQ(t->decal_buckets[0], (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(&decal_grid_query(t.get(), 50, 50, 70, 70), &t->decal_buckets[0]);  // no copy
    decal_grid_remove(t.get(), 7);  // not held
    EXPECT_EQ(t->decal_buckets[0], (std::vector<int>{2, 5, 9}));
    decal_grid_remove(t.get(), 5);
    EXPECT_EQ(t->decal_buckets[0], (std::vector<int>{2, 9}));

    // The editor deletes decal 3 of 10: those behind move down by one.
    t->decals.clear();
    for (int i = 0; i < 10; i++)
        t->decals.push_back(make_decal(float(100 * i + 10), 10, 0, 1, 1));
    t->decals.erase(t->decals.begin() + 3);
    decal_grid_rebuild(t.get());
    EXPECT_EQ(ids(decal_grid_query(t.get(), 400, 0, 500, 20)), (std::vector<int>{3, 4}));  // x 410, 510
    EXPECT_TRUE(t->decal_buckets[2].empty());  // x 310 was decal 3
    EXPECT_EQ(t->decal_buckets[1], (std::vector<int>{2}));  // x 210
}

TEST(DecalGrid, FlagsExactlyTheTexturesItsCellsOverlap)
{
    int saved = ground_texture_level;
    ground_texture_level = 3;
    auto t = decal_field();
    t->frame = 9;
    t->camera_cell = {500, 500};
    // Cells 250..262 by 380..388.
    t->decals = {make_decal(256, 384, 0, 8, 1.5f)};
    t->decal_buckets = {};
    decal_grid_insert(t.get(), 0);
    for (int r = 0; r < 8; r++)
        EXPECT_EQ(t->low_texture_dirty[size_t(r)], r == 2 || r == 3 ? 0b0110 : 0) << r;
    // Level 5 window for cell 500: ((500 - 32) >> 6) - 1 = 6, squares of 64
    // cells from 384: row 0 covers 384..448 and touches 388; columns hold
    // 384.. and miss 262. Level 4: ((500 - 16) >> 5) - 1 = 14, from 448.
    // Level 3: ((500 - 8) >> 4) - 1 = 29, from 464.
    for (int o = 0; o < terrain_detail_levels; o++)
        for (int s = 0; s < terrain_detail_slots; s++)
            EXPECT_EQ(t->detail_pending[size_t(o)][size_t(s)], 0) << o << " " << s;

    t->camera_cell = {260, 384};
    t->decals[0] = make_decal(256, 384, 0, 8, 1.5f);
    decal_grid_remove(t.get(), 0);
    // Level 5: u = ((260 - 32) >> 6) - 1 = 2 (cells 128..384, squares of 64:
    // 128, 192, 256, 320), v = ((384 - 32) >> 6) - 1 = 4 (256, 320, 384, 448).
    // Cells 250..262 meet columns 1 (192..256) and 2 (256..320); rows
    // 380..388 meet rows 1 (320..384) and 2 (384..448).
    std::vector<int> pending5;
    for (int s = 0; s < 16; s++)
        if (t->detail_pending[5][size_t(s)])
            pending5.push_back(s);
    EXPECT_EQ(pending5, (std::vector<int>{5, 6, 9, 10}));
    EXPECT_EQ(t->detail_pending[5][5], 9);
    for (int s = 0; s < 16; s++)
        EXPECT_EQ(t->detail_pending[2][size_t(s)], 0);  // below ground_texture_level
    ground_texture_level = saved;
}

} // namespace
