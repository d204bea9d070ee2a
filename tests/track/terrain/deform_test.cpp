// Ground deformation: shares that sum to the amount, the kernel's reach,
// the border, a locked terrain and the shading it keeps.
#include "track/terrain/deform.h"

#include "track/objects/lighting.h"
#include "track/terrain/shading.h"
#include "terrain_fixture.h"
#include "support/test_lcg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

// The plain way: every point of the kernel keeps the residuals of its nine
// neighbours over its own height change, then takes its tint, each light
// computed afresh.
void reference_deform(terrain* t, float x, float z, float amount, int race_clock)
{
    static constexpr int tint[3] = {-32, -64, -64};
    if (amount == 0)
        return;
    auto kernel = [](float d) {
        float q = d / 2;
        return d > 2 ? 0.0f : 1 - 3 * q * q + 2 * q * q * q;
    };
    float limit = float(t->grid_size + 4);
    float fx = std::clamp(x / t->spacing, -limit, 2 * limit);
    float fz = std::clamp(z / t->spacing, -limit, 2 * limit);
    int ix = int(std::floor(fx)), iz = int(std::floor(fz));
    float w[4][4], sum = 0;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            float dx = fx - float(ix - 1 + c), dz = fz - float(iz - 1 + r);
            w[r][c] = kernel(std::sqrt(dx * dx + dz * dz));
            sum += w[r][c];
        }
    int n = t->grid_size;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            int i = ix - 1 + c, j = iz - 1 + r;
            float share = w[r][c] / sum;
            int residual[9][3];
            for (int k = 0; k < 9; k++)
                terrain_shading_residual(*t, i + k % 3 - 1, j + k / 3 - 1, residual[k]);
            if (i >= 0 && i < n && j >= 0 && j < n && !t->locked) {
                float& h = t->heights[size_t(j) * size_t(n) + size_t(i)];
                h += amount * share;
                t->max_height = std::max(t->max_height, h);
                t->min_height = std::min(t->min_height, h);
            }
            for (int k = 0; k < 9; k++)
                terrain_reshade_point(t, i + k % 3 - 1, j + k / 3 - 1, 1.0f, residual[k], race_clock);
            terrain_reshade_point(t, i, j, share / 16, tint, race_clock);
        }
}

// Digs and lands at random on `a` and, the plain way, on its copy `b`,
// unlocked then locked: heights and bytes agree after every call.
// `amount_scale` gives the scale of one call's amount.
template <class Next, class Scale>
void dig_both_ways(terrain* a, terrain* b, int digs, Next& next, Scale amount_scale)
{
    for (int locked = 0; locked < 2; locked++) {
        a->locked = b->locked = locked;
        for (int k = 0; k < digs; k++) {
            float x = float(next() % 4400) / 100 - 4, z = float(next() % 4400) / 100 - 4;
            float amount = float(int(next() % 2001) - 1000);
            amount /= amount_scale();
            terrain_deform(a, x, z, amount, k);
            reference_deform(b, x, z, amount, k);
            ASSERT_EQ(a->heights, b->heights) << k;
            ASSERT_EQ(a->shading, b->shading) << k;
        }
    }
    EXPECT_EQ(a->min_height, b->min_height);
    EXPECT_EQ(a->max_height, b->max_height);
}

TEST_F(Deform, GivesTheBytesOfThePlainWayEverywhere)
{
    // Rough ground, stored shading spread over the whole byte range (so the
    // clamps at 0 and 255 act), digs and landings inside, at the borders,
    // outside, tiny and large, then the same on a locked terrain.
    test_lcg next{12345u};
    std::unique_ptr<terrain> a = terrain_test_field(3, 2, [&](int, int) { return float(next() % 4000) / 400; });
    for (uint8_t& b : a->shading)
        b = uint8_t(next() % 8 < 3 ? (next() % 2) * 255 : next() % 256);
    for (uint8_t& s : a->shadows)
        s = uint8_t(next() % 256);
    terrain b = *a;
    dig_both_ways(a.get(), &b, 3000, next, [&] { return next() % 2 ? 1000 : 1e6f; });
}

// Stored shading near the computed light, as on a track, so that most
// digs keep every byte clear of 0 and 255 while some come close: some
// residuals put a byte at, or one past, 0 or 255 for the darkest or
// brightest light, and some points are worn ruts whose residual is about
// the dirt tint. A fully shadowed point has the darkest light.
template <class Next>
std::unique_ptr<terrain> lit_ground(Next& next, float roughness)
{
    std::unique_ptr<terrain> a = terrain_test_field(3, 2, [&](int, int) { return float(next() % 4000) / roughness; });
    for (uint8_t& s : a->shadows)
        s = uint8_t(next() % 4 ? 0 : next() % 2 ? 255 : next() % 256);
    int low[3], high[3];
    terrain_light_bounds(low, high);
    static constexpr int rut[3] = {-32, -64, -64};
    for (int z = 0; z < a->grid_size; z++)
        for (int x = 0; x < a->grid_size; x++) {
            uint8_t c[3];
            terrain_shade_point(*a, x, z, c);
            bool worn = next() % 4 == 0;
            for (int k = 0; k < 3; k++) {
                int edge = int(next() % 3) - 1;
                int v = worn            ? int(c[k]) + rut[k] + int(next() % 5) - 2
                        : next() % 50   ? int(c[k]) + int(next() % 17) - 8
                        : next() % 3    ? int(next() % 2) * 255
                        : next() % 2    ? int(c[k]) - low[k] + edge
                                        : int(c[k]) + 255 - high[k] + edge;
                a->shading[(size_t(z) * size_t(a->grid_size) + size_t(x)) * 3 + size_t(k)] =
                    uint8_t(std::clamp(v, 0, 255));
            }
        }
    return a;
}

struct light_case {
    std::array<float, 3> sun_color, ambient;
};
// The light once plain and once with a colour that darkens a channel.
constexpr light_case lit_ground_lights[] = {{{1, 1, 1}, {0.5f, 0.5f, 0.5f}},
                                            {{0.8f, -0.3f, 1.3f}, {0.1f, 0.7f, 0.2f}}};

TEST_F(Deform, GivesTheBytesOfThePlainWayOnLitGround)
{
    test_lcg next{99u};
    for (const light_case& l : lit_ground_lights) {
        lighting.light.sun_color = l.sun_color;
        lighting.light.ambient = l.ambient;
        std::unique_ptr<terrain> a = lit_ground(next, 1000);
        terrain b = *a;
        dig_both_ways(a.get(), &b, 1500, next, [&] { return next() % 4 ? 4000 : 1e6f; });
    }
}

TEST_F(Deform, RunsOfDigsGiveTheBytesOfThePlainWay)
{
    // Runs of 1 to 40 digs and landings crowded round a spot, as a wheel
    // and its dirt make them, on smooth and on rough lit ground, unlocked
    // and locked: the heights agree after every dig, the bytes when the
    // run ends. Most digs are a wheel's (up to 0.25 ft), some far larger.
    // Runs overlap the runs before them, whose lights they may reuse.
    test_lcg next{4321u};
    for (const light_case& l : lit_ground_lights)
        for (float roughness : {4000.0f, 500.0f}) {
            lighting.light.sun_color = l.sun_color;
            lighting.light.ambient = l.ambient;
            std::unique_ptr<terrain> a = lit_ground(next, roughness);
            for (size_t k = 0; k < a->heights.size(); k += 7)  // a share of 0 turns them to +0
                a->heights[k] = -0.0f;
            terrain b = *a;
            for (int run = 0; run < 300; run++) {
                a->locked = b.locked = run % 10 == 9;
                if (run % 100 == 50)  // the sun moves: no light of the last runs holds
                    lighting.light.sun_vector = {0.3f, 0.9f, 0.1f + 0.05f * float(run / 100)};
                float cx = float(next() % 4800) / 100 - 6, cz = float(next() % 4800) / 100 - 6;
                int digs = 1 + int(next() % 40), clock = int(next() % 1000);
                {
                    terrain_dig_run digging(a.get());
                    for (int k = 0; k < digs; k++) {
                        float x = cx + float(int(next() % 601) - 300) / 100;
                        float z = cz + float(int(next() % 601) - 300) / 100;
                        float amount = float(int(next() % 2001) - 1000) / (next() % 8 ? 4000 : 100);
                        terrain_deform(&digging, x, z, amount, clock + k % 3);
                        reference_deform(&b, x, z, amount, clock + k % 3);
                        ASSERT_EQ(a->heights, b.heights) << run << " " << k;
                    }
                }
                ASSERT_EQ(a->shading, b.shading) << run;
            }
            EXPECT_EQ(a->min_height, b.min_height);
            EXPECT_EQ(a->max_height, b.max_height);
        }
}

} // namespace
