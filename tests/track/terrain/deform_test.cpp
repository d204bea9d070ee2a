// Ground deformation: shares that sum to the amount, the kernel's reach,
// the border, a locked terrain and the shading it keeps.
#include "track/terrain/deform.h"

#include "track/objects/lighting.h"
#include "track/terrain/shading.h"
#include "terrain_fixture.h"

#include <cmath>

namespace {

struct Deform : testing::Test {
    light_record saved = lighting.light;
    std::unique_ptr<terrain> t = terrain_test_field(3, 2, [](int i, int j) { return float(i % 3 + j); });

    void SetUp() override
    {
        lighting.light.sun_vector = {0.3f, 0.9f, 0.1f};
        // Stored shading = computed light + a residual of its own per point.
        for (int z = 0; z < t->grid_size; z++)
            for (int x = 0; x < t->grid_size; x++) {
                uint8_t c[3];
                terrain_shade_point(*t, x, z, c);
                for (int k = 0; k < 3; k++)
                    stored(x, z)[k] = uint8_t(c[k] + (x + 2 * z + k) % 5);
            }
    }
    void TearDown() override { lighting.light = saved; }

    uint8_t* stored(int x, int z) { return &t->shading[(size_t(z) * size_t(t->grid_size) + size_t(x)) * 3]; }
    float h(int i, int j) const { return t->heights[size_t(j) * size_t(t->grid_size) + size_t(i)]; }
    double total() const
    {
        double s = 0;
        for (float v : t->heights)
            s += v;
        return s;
    }
};

TEST_F(Deform, SharesSumToTheAmountAndReachTwoSteps)
{
    double before = total();
    std::vector<float> old = t->heights;
    terrain_deform(t.get(), 8.0f, 6.0f, 0.5f, 100);  // grid point (4, 3)
    EXPECT_NEAR(total() - before, 0.5, 1e-5);
    EXPECT_EQ(t->edited, 1);
    float centre = h(4, 3) - old[size_t(3 * t->grid_size + 4)];
    for (int j = 0; j < t->grid_size; j++)
        for (int i = 0; i < t->grid_size; i++) {
            float d = h(i, j) - old[size_t(j * t->grid_size + i)];
            EXPECT_LE(d, centre);
            int di = std::abs(i - 4), dj = std::abs(j - 3);
            if (di * di + dj * dj >= 4) {
                EXPECT_EQ(d, 0.0f) << i << "," << j;
            } else {
                EXPECT_GT(d, 0.0f) << i << "," << j;
            }
        }
    EXPECT_GE(t->max_height, h(4, 3));

    before = total();
    terrain_deform(t.get(), 5.3f, 9.1f, -0.25f, 100);
    EXPECT_NEAR(total() - before, -0.25, 1e-5);
    EXPECT_LE(t->min_height, *std::min_element(t->heights.begin(), t->heights.end()));
}

TEST_F(Deform, AtTheBorderOnlyInsidePointsChange)
{
    std::vector<float> old = t->heights;
    terrain_deform(t.get(), 0.5f, 32.0f, 1.0f, 7);  // near grid point (0, 16), a corner
    double added = total() - [&] {
        double s = 0;
        for (float v : old)
            s += v;
        return s;
    }();
    EXPECT_GT(added, 0.3);
    EXPECT_LT(added, 1.0);  // the outside shares are lost
    for (int j = 0; j < t->grid_size; j++)
        for (int i = 0; i < t->grid_size; i++)
            if (i > 2 || j < 15) {
                EXPECT_EQ(h(i, j), old[size_t(j * t->grid_size + i)]);
            }
}

TEST_F(Deform, LockedKeepsTheHeightsWhileTheGroundDarkens)
{
    t->locked = 1;
    std::vector<float> old = t->heights;
    int before = 0, after = 0;
    for (int k = 0; k < 3; k++)
        before += stored(4, 3)[k];
    for (int n = 0; n < 200; n++)
        terrain_deform(t.get(), 8.0f, 6.0f, 0.5f, n);
    for (int k = 0; k < 3; k++)
        after += stored(4, 3)[k];
    EXPECT_EQ(t->heights, old);
    EXPECT_EQ(t->edited, 0);
    EXPECT_LT(after, before);
}

TEST_F(Deform, KeepsTheResidualOfPointsAround)
{
    // Far from the kernel's centre the tint is tiny; points around it get
    // their new light plus their old residual.
    int residual[3];
    terrain_shading_residual(*t, 7, 5, residual);
    terrain_deform(t.get(), 12.0f, 8.0f, 0.3f, 3);  // grid point (6, 4)
    int now[3];
    terrain_shading_residual(*t, 7, 5, now);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(now[k], residual[k], 1) << k;
}

TEST_F(Deform, NothingHappensForZeroOrNotFinite)
{
    std::vector<float> heights = t->heights;
    std::vector<uint8_t> shading = t->shading;
    const float cases[][3] = {{8, 6, 0}, {8, 6, NAN}, {NAN, 6, 1}, {8, INFINITY, 1}, {8, 6, INFINITY}};
    for (const auto& c : cases)
        terrain_deform(t.get(), c[0], c[1], c[2], 1);
    EXPECT_EQ(t->heights, heights);
    EXPECT_EQ(t->shading, shading);
    EXPECT_EQ(t->edited, 0);
    // Far outside: no height changes, no out-of-range access.
    terrain_deform(t.get(), -1e30f, 1e30f, 1.0f, 1);
    EXPECT_EQ(t->heights, heights);
}

} // namespace
