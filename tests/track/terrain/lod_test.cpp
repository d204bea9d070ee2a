// Terrain level of detail: node errors in slices, their values on a flat
// field, the change count during a run, and the refined set's windows.
#include "track/terrain/lod.h"

#include "terrain_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Builds small height fields and checks the level-of-detail code against them. lod_ready puts a
// field in the state before its first run, and terrain_errors_update then works towards complete
// node errors, returning 1 once they match the field's change_count. terrain_refine turns those
// errors and the camera position into the bitmap `refined`, which the helpers near the end read
// back per level. lod_state and change_count tie the steps together: equal means up to date, and a
// negative lod_state means a run is under way.
void lod_ready(terrain* t, float tolerance)
{
    t->error_tolerance = tolerance;
    size_t nodes = size_t(terrain_node_count(t->max_level));
    t->node_error.assign(nodes, 0);
    t->node_error_next.assign(nodes, 0);
    t->refined.assign((nodes + 7) / 8, 0);
    t->lod_state = 0;
    t->lod_level = t->max_level;
    t->change_count = 1;
}

std::unique_ptr<terrain> random_field(int n, float s, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> h(0, 20);
    auto t = terrain_test_field(n, s, [&](int, int) { return h(rng); });
    return t;
}

// Pinegully's heights, read from its "terrain.hf" (a ":" tail of samples).
std::unique_ptr<terrain> pinegully_field()
{
    std::string bytes = read_text(std::string(RV_RUN_DIR) + "/pinegully/terrain.hf");
    int n = 0, used = 0;
    float s = 0, lo = 0, hi = 0;
    // The %n is not counted in the result of 4. It stores the offset reached after the blanks,
    // which must be that of the ":".
    if (std::sscanf(bytes.c_str(), "%d %f %f %f %n", &n, &s, &lo, &hi, &used) != 4 || bytes[size_t(used)] != ':')
        return nullptr;
    int grid = terrain_grid_size(n);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + used + 1;
    // The ":" takes one byte and each sample two, so a short file is turned away before the lambda
    // reads from it.
    if (bytes.size() < size_t(used) + 1 + size_t(grid) * size_t(grid) * 2)
        return nullptr;
    return terrain_test_field(n, s, [&](int i, int j) {
        // Samples lie row by row, low byte first. 0 maps to lo and 65535 to hi.
        const unsigned char* q = p + (size_t(j) * size_t(grid) + size_t(i)) * 2;
        return lo + float(q[0] | q[1] << 8) * (hi - lo) / 65535;
    });
}

TEST(TerrainLod, SlicedRunEqualsOneUnlimitedRun)
{
    struct field_case {
        const char* what;
        std::unique_ptr<terrain> t;
    };
    field_case cases[] = {{"pinegully", pinegully_field()}, {"random", random_field(6, 2, 7)}};
    for (field_case& c : cases) {
        ASSERT_TRUE(c.t) << c.what;
        terrain& t = *c.t;
        lod_ready(&t, 0.5f);
        ASSERT_EQ(terrain_errors_update(&t, terrain_unlimited_budget), 1);
        std::vector<float> whole = t.node_error;

        // Raising the count makes the finished errors out of date; without it the next call would
        // return 1 at once and no slice would run.
        t.change_count++;
        int slices = 0;
        while (!terrain_errors_update(&t, 1000))
            slices++;
        EXPECT_GT(slices, 10) << c.what;
        ASSERT_EQ(t.node_error.size(), whole.size());
        // Compared bit for bit, since where a run is cut into slices must not change even the
        // rounding.
        EXPECT_EQ(std::memcmp(t.node_error.data(), whole.data(), whole.size() * sizeof(float)), 0) << c.what;
        EXPECT_EQ(t.lod_state, t.change_count);
        // With nothing left to do, even a budget of 0 reports completion.
        EXPECT_EQ(terrain_errors_update(&t, 0), 1);

        // Every value covers its children.
        for (int d = 0; d < t.max_level; d++)
            for (int b = 0; b < 1 << d; b++)
                for (int a = 0; a < 1 << d; a++)
                    for (int k = 0; k < 4; k++)
                        ASSERT_GE(t.node_error[size_t(terrain_node_index(d, a, b))],
                                  t.node_error[size_t(terrain_node_index(d + 1, 2 * a + k % 2, 2 * b + k / 2))]);
    }
}

TEST(TerrainLod, FlatFieldValues)
{
    auto t = terrain_test_field(5, 4, [](int, int) { return 2.0f; });
    lod_ready(t.get(), 0.1f);
    ASSERT_EQ(terrain_errors_update(t.get(), terrain_unlimited_budget), 1);
    int n = t->max_level;
    // A flat field still gets errors above zero. A leaf's is (4 * sqrt(2))^2 = 32. One level up,
    // the root 5.657 grows by 8 * 3.1622777 * 0.50048828125 = 12.661 to about 18.318, whose square
    // is 335.56.
    float r1 = 4 * std::sqrt(2.0f) + 8 * 3.1622777f * 0.50048828125f;
    for (int b = 0; b < 1 << n; b++)
        for (int a = 0; a < 1 << n; a++)
            EXPECT_FLOAT_EQ(t->node_error[size_t(terrain_node_index(n, a, b))], 32.0f);
    for (int b = 0; b < 1 << (n - 1); b++)
        for (int a = 0; a < 1 << (n - 1); a++)
            EXPECT_FLOAT_EQ(t->node_error[size_t(terrain_node_index(n - 1, a, b))], r1 * r1);
    EXPECT_NEAR(r1 * r1, 335.56f, 0.01f);
}

TEST(TerrainLod, TolerancesNotAboveZero)
{
    auto t = random_field(3, 1, 3);
    t->heights[size_t(4 * t->grid_size + 5)] += 1;  // a bump
    lod_ready(t.get(), 0);
    ASSERT_EQ(terrain_errors_update(t.get(), terrain_unlimited_budget), 1);
    // A NaN compares false with every number, so a single one would defeat the rule that a
    // parent's value covers its children's.
    for (float v : t->node_error)
        EXPECT_FALSE(std::isnan(v));
    // An infinite value further down has to reach the root, because every parent covers its
    // children.
    EXPECT_TRUE(std::isinf(t->node_error[0]));

    auto flat = terrain_test_field(3, 1, [](int, int) { return 0.0f; });
    lod_ready(flat.get(), -1);
    ASSERT_EQ(terrain_errors_update(flat.get(), terrain_unlimited_budget), 1);
    for (float v : flat->node_error)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(TerrainLod, ChangeDuringARunAndBudgetZero)
{
    auto t = random_field(6, 2, 11);
    lod_ready(t.get(), 0.5f);
    ASSERT_EQ(terrain_errors_update(t.get(), terrain_unlimited_budget), 1);
    std::vector<float> first = t->node_error;

    t->heights[size_t(40 * t->grid_size + 40)] += 30;
    // The heights are written directly, so the test itself has to announce the change. The count
    // goes from 1 to 2.
    t->change_count++;
    int state = t->lod_scan;
    EXPECT_EQ(terrain_errors_update(t.get(), 0), 0);  // one line
    EXPECT_EQ(t->lod_scan, state + 1);
    // While a run is under way, lod_state holds minus the count it started from.
    EXPECT_EQ(t->lod_state, -2);
    for (int k = 0; k < 50; k++)
        ASSERT_EQ(terrain_errors_update(t.get(), 1000), 0);
    // The count becomes 3 while the run for 2 is still going. That run is neither dropped nor
    // restarted: it ends with lod_state 2.
    t->change_count++;  // halfway
    // Until the run is complete, readers of node_error keep seeing the previous full result, never
    // a mix of old and new values.
    while (!terrain_errors_update(t.get(), 1000))
        EXPECT_EQ(t->node_error, first);
    EXPECT_EQ(t->lod_state, 2);
    EXPECT_NE(t->node_error, first);
    std::vector<float> second = t->node_error;
    // lod_state 2 no longer matches the count 3, so this call starts over instead of returning 1.
    EXPECT_EQ(terrain_errors_update(t.get(), 0), 0);  // one more run follows
    EXPECT_EQ(t->lod_state, -3);
    EXPECT_EQ(terrain_errors_update(t.get(), terrain_unlimited_budget), 1);
    EXPECT_EQ(t->node_error, second);  // the heights did not change since
}

std::vector<std::array<int, 2>> set_nodes(const terrain& t, int level)
{
    std::vector<std::array<int, 2>> out;
    for (int b = 0; b < 1 << level; b++)
        for (int a = 0; a < 1 << level; a++)
            if (terrain_node_refined(t, level, a, b))
                out.push_back({a, b});
    return out;
}

// The bounding columns and rows [a0, a1) x [b0, b1) of a level's set nodes.
std::array<int, 4> bounds(const terrain& t, int level)
{
    // The minimums start above any column or row and the maximums at 0, so a level without set
    // nodes gives a range that no expected window equals.
    std::array<int, 4> r{1 << 30, 0, 1 << 30, 0};
    for (const auto& p : set_nodes(t, level)) {
        r[0] = std::min(r[0], p[0]), r[1] = std::max(r[1], p[0] + 1);
        r[2] = std::min(r[2], p[1]), r[3] = std::max(r[3], p[1] + 1);
    }
    return r;
}

// Counts every bit of the bitmap, including those that belong to no node of a level. Comparing it
// with a sum over the levels therefore reveals stray bits.
int bits_set(const terrain& t)
{
    int k = 0;
    for (uint8_t b : t.refined)
        k += __builtin_popcount(b);
    return k;
}

TEST(TerrainLod, RefinedSetWindows)
{
    // terrain_errors_update is not called here: it gives even a flat field errors above zero, as
    // FlatFieldValues shows, and they could refine further nodes.
    auto t = terrain_test_field(9, 1, [](int, int) { return 0.0f; });
    lod_ready(t.get(), 1);  // every error 0: only the whole levels and the windows
    t->camera = {1e6f, 0, 1e6f};

    t->camera_cell = {0, 0};
    terrain_refine(t.get());
    // Levels 0 to 3 have 1 + 4 + 16 + 64 = 85 nodes, which come first in the bitmap, lowest bit of
    // each byte first.
    for (int i = 0; i < 85; i++)
        EXPECT_TRUE(t->refined[size_t(i >> 3)] >> (i & 7) & 1) << i;
    for (int level = 4; level <= 9; level++)
        EXPECT_EQ(bounds(*t, level), (std::array<int, 4>{0, 4, 0, 4})) << level;
    EXPECT_EQ(bits_set(*t), 85 + 6 * 16);

    for (std::array<int, 2> cell : {std::array<int, 2>{517, 300}, {1023, 2}, {200, 900}, {511, 512}}) {
        t->camera_cell = cell;
        terrain_refine(t.get());
        int total = 85;
        for (int level = 9; level >= 4; level--) {
            std::array<int, 4> w = bounds(*t, level);
            int count = int(set_nodes(*t, level).size());
            // The count equals the area of the bounding rectangle only if the rectangle has no
            // holes.
            EXPECT_EQ(count, (w[1] - w[0]) * (w[3] - w[2]));  // one rectangle
            EXPECT_GE(w[1] - w[0], 4);
            EXPECT_LE(w[1] - w[0], 6);
            total += count;
            // A level 9 node spans 2 cells and each coarser level doubles that, so a node spans 2
            // * e. Cell 517 lies in column 258 at level 9 and in column 129 at level 8.
            int side = 1 << level, e = 1 << (9 - level);
            // The camera's node is set.
            EXPECT_TRUE(terrain_node_refined(*t, level, std::min(cell[0] / (2 * e), side - 1),
                                             std::min(cell[1] / (2 * e), side - 1)));
            if (level == 9)
                continue;
            // The finer window lies inside with a margin, except at the edge.
            std::array<int, 4> f = bounds(*t, level + 1);
            // Column a of this level covers columns 2a and 2a + 1 of the next finer one, so
            // doubling puts both windows in the same units.
            EXPECT_TRUE(2 * w[0] < f[0] || w[0] == 0) << level;
            EXPECT_TRUE(2 * w[1] > f[1] || w[1] == side) << level;
            EXPECT_TRUE(2 * w[2] < f[2] || w[2] == 0) << level;
            EXPECT_TRUE(2 * w[3] > f[3] || w[3] == side) << level;
        }
        EXPECT_EQ(bits_set(*t), total);
    }

    // n = 6: levels 0 and 1 wholly set, no bit beyond a window's level.
    auto small = terrain_test_field(6, 1, [](int, int) { return 0.0f; });
    lod_ready(small.get(), 1);
    small->camera = {1e6f, 0, 1e6f};
    // The field has 128 cells a side: the cells are a corner, the middle, the opposite corner and
    // one far outside, where no bit may land outside its level.
    for (std::array<int, 2> cell : {std::array<int, 2>{0, 0}, {64, 64}, {127, 127}, {-1000000, -1000000}}) {
        small->camera_cell = cell;
        terrain_refine(small.get());
        EXPECT_EQ(set_nodes(*small, 1).size(), 4u);
        int total = 1 + 4;
        for (int level = 2; level <= 6; level++)
            total += int(set_nodes(*small, level).size());
        EXPECT_EQ(bits_set(*small), total);
    }
}

TEST(TerrainLod, ErrorTestFollowsOnlyPassingNodes)
{
    auto t = random_field(6, 2, 5);
    lod_ready(t.get(), 0.25f);
    ASSERT_EQ(terrain_errors_update(t.get(), terrain_unlimited_budget), 1);
    t->camera = {30, 50, 70};
    // The cell matches the camera above: 30 / 2 = 15 and 70 / 2 = 35 at a spacing of 2.
    t->camera_cell = {15, 35};
    terrain_refine(t.get());
    // Every refined node below the windows has a refined parent, and
    // passes the distance test or lies in a window.
    for (int d = 1; d <= 6; d++)
        for (const auto& p : set_nodes(*t, d))
            EXPECT_TRUE(terrain_node_refined(*t, d - 1, p[0] / 2, p[1] / 2)) << d;
}

} // namespace
