#include "track/terrain/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A loaded-looking record with max level n and spacing s, heights from f(i, j).
std::unique_ptr<terrain> make_field(int n, float s, const std::function<float(int, int)>& f)
{
    auto t = std::make_unique<terrain>();
    t->max_level = n;
    t->grid_size = terrain_grid_size(n);
    t->spacing = s;
    t->tile_size = 2 * s;
    t->field_size = 2 * s * float(1 << n);
    t->heights.resize(size_t(t->grid_size) * size_t(t->grid_size));
    for (int j = 0; j < t->grid_size; j++)
        for (int i = 0; i < t->grid_size; i++)
            t->heights[size_t(j * t->grid_size + i)] = f(i, j);
    return t;
}

// 5 x 5 points, spacing 2. The first two rows hold the cells that the
// height table below works out by hand:
//   row 0: 0 4 2 0 1
//   row 1: 8 6 10 0 1
// cell (0, 0) is even (diagonal (0,0)-(1,1)), cell (1, 0) is odd.
float patch(int i, int j)
{
    static const float rows[5][5] = {
        {0, 4, 2, 0, 1}, {8, 6, 10, 0, 1}, {3, 3, 9, 5, 1}, {2, 2, 2, 2, 2}, {7, 1, 4, 6, 12}};
    return rows[j][i];
}

struct height_case {
    const char* what;
    float x, z, expected;
};

TEST(TerrainHeightAt, TrianglesCornersEdgesAndOutside)
{
    auto t = make_field(1, 2, patch);
    const height_case cases[] = {
        // even cell (0, 0): v <= u is the triangle (1,0), (0,0), (1,1)
        {"even, lower triangle", 1.5f, 1.0f, 4.0f},
        {"even, upper triangle", 0.5f, 1.5f, 5.5f},
        {"even, on the diagonal", 1.0f, 1.0f, 3.0f},
        // odd cell (1, 0): u + v <= 1 is the triangle (1,0), (2,0), (1,1)
        {"odd, lower triangle", 2.5f, 1.0f, 4.5f},
        {"odd, upper triangle", 3.5f, 1.0f, 5.0f},
        {"odd, on the diagonal", 3.0f, 1.0f, 4.0f},
        {"grid point", 2.0f, 0.0f, 4.0f},
        {"grid point inside", 4.0f, 2.0f, 10.0f},
        {"far corner", 8.0f, 8.0f, 12.0f},
        {"edge along x", 1.0f, 0.0f, 2.0f},
        {"edge along z", 0.0f, 1.0f, 4.0f},
        {"left of the field", -5.0f, 1.0f, 4.0f},
        {"before the field", 1.0f, -7.0f, 2.0f},
        {"beyond the far corner", 100.0f, 100.0f, 12.0f},
        {"beyond the near corner", -3.0f, -3.0f, 0.0f},
        {"far beyond the right border", 1e30f, 1.0f, 1.0f},
        {"far before the field in z", 3.0f, -1e30f, 3.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(terrain_height_at(*t, c.x, c.z), c.expected) << c.what;
}

TEST(TerrainHeightAt, NonFiniteCoordinatesGiveBorderHeights)
{
    auto t = make_field(1, 2, patch);
    EXPECT_FLOAT_EQ(terrain_height_at(*t, NAN, NAN), 0.0f);
    EXPECT_FLOAT_EQ(terrain_height_at(*t, INFINITY, 0), 1.0f);
    EXPECT_FLOAT_EQ(terrain_height_at(*t, -INFINITY, 8), 7.0f);
}

TEST(TerrainHeightAt, ContinuousAcrossEveryTriangleEdge)
{
    // Bumpy field; just either side of every diagonal and grid line the
    // heights must agree.
    auto t = make_field(2, 3, [](int i, int j) { return float((i * 7 + j * 13) % 11) - 4.0f; });
    const float e = 1e-3f;
    for (int j = 0; j < 8; j++) {
        for (int i = 0; i < 8; i++) {
            float x0 = float(i) * 3, z0 = float(j) * 3;
            for (float a = 0.1f; a < 1.0f; a += 0.2f) {
                // both diagonals of the cell: z - z0 = a*3 on x - x0 = a*3 or 3 - a*3
                float xs[2] = {x0 + 3 * a, x0 + 3 - 3 * a};
                for (float x : xs) {
                    float z = z0 + 3 * a;
                    EXPECT_NEAR(terrain_height_at(*t, x - e, z + e), terrain_height_at(*t, x + e, z - e), 0.05f);
                    EXPECT_NEAR(terrain_height_at(*t, x + e, z + e), terrain_height_at(*t, x - e, z - e), 0.05f);
                }
                EXPECT_NEAR(terrain_height_at(*t, x0 - e, z0 + 3 * a), terrain_height_at(*t, x0 + e, z0 + 3 * a), 0.05f);
                EXPECT_NEAR(terrain_height_at(*t, x0 + 3 * a, z0 - e), terrain_height_at(*t, x0 + 3 * a, z0 + e), 0.05f);
            }
        }
    }
}

TEST(TerrainHeightAt, ExactOnTiltedPlanes)
{
    auto t = make_field(2, 2.5f, [](int i, int j) { return 3.0f + 0.5f * 2.5f * float(i) - 0.25f * 2.5f * float(j); });
    for (float z = 0.1f; z < 20; z += 0.37f)
        for (float x = 0.1f; x < 20; x += 0.41f)
            EXPECT_NEAR(terrain_height_at(*t, x, z), 3.0f + 0.5f * x - 0.25f * z, 1e-4f) << x << ", " << z;
}

TEST(TerrainNormalAt, TiltedPlaneGivesTheSameNormalInEveryCell)
{
    // Slope 0.5 along x: s^2 * (-0.5, 1, 0) whichever diagonal a cell uses.
    const float s = 2.5f;
    auto t = make_field(2, s, [=](int i, int) { return 1.0f + 0.5f * s * float(i); });
    for (float z = 0.3f; z < 20; z += 1.1f) {
        for (float x = 0.2f; x < 20; x += 0.9f) {
            float n[3];
            terrain_normal_at(*t, x, z, n);
            EXPECT_NEAR(n[0], -0.5f * s * s, 1e-4f);
            EXPECT_NEAR(n[1], s * s, 1e-4f);
            EXPECT_NEAR(n[2], 0.0f, 1e-4f);
        }
    }
}

TEST(TerrainNormalAt, TakesTheTriangleUnderThePoint)
{
    // The four triangles of the hand-worked cells: s^2 (-dh/dx, 1, -dh/dz)
    // with s^2 = 4.
    auto t = make_field(1, 2, patch);
    struct {
        float x, z;
        float n[3];
    } cases[] = {
        {1.5f, 1.0f, {-8, 4, -4}},   // even, (1,0) (0,0) (1,1)
        {0.5f, 1.5f, {4, 4, -16}},   // even, (0,1) (1,1) (0,0)
        {2.5f, 1.0f, {4, 4, -4}},    // odd, (1,0) (2,0) (1,1)
        {3.5f, 1.0f, {-8, 4, -16}},  // odd, (2,1) (1,1) (2,0)
    };
    for (const auto& c : cases) {
        float n[3];
        terrain_normal_at(*t, c.x, c.z, n);
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(n[k], c.n[k]) << c.x << ", " << c.z << " component " << k;
    }
}

TEST(TerrainNormalAt, RidgeFacesAwayOnEachSide)
{
    // A ridge along z at column 2: rising 3 per grid step on the left,
    // falling on the right.
    const float s = 2;
    auto t = make_field(1, s, [](int i, int) { return 10.0f - 3.0f * float(std::abs(i - 2)); });
    struct {
        float x, z, nx;
    } cases[] = {{1.2f, 0.5f, -3 * s}, {3.1f, 1.5f, -3 * s}, {4.9f, 2.5f, 3 * s}, {7.5f, 6.9f, 3 * s}};
    for (const auto& c : cases) {
        float n[3];
        terrain_normal_at(*t, c.x, c.z, n);
        EXPECT_FLOAT_EQ(n[0], c.nx) << c.x;
        EXPECT_FLOAT_EQ(n[1], s * s) << c.x;
        EXPECT_FLOAT_EQ(n[2], 0.0f) << c.x;
    }
}

TEST(TerrainNormalAt, GeneralPlaneBothSlopes)
{
    const float s = 3;
    auto t = make_field(2, s, [=](int i, int j) { return 0.2f * s * float(i) + 0.7f * s * float(j); });
    for (float z = 0.4f; z < 24; z += 1.3f) {
        for (float x = 0.3f; x < 24; x += 1.7f) {
            float n[3];
            terrain_normal_at(*t, x, z, n);
            EXPECT_NEAR(n[0], -0.2f * s * s, 1e-4f);
            EXPECT_NEAR(n[1], s * s, 1e-4f);
            EXPECT_NEAR(n[2], -0.7f * s * s, 1e-4f);
        }
    }
}

TEST(TerrainNormalAt, AtAndBeyondTheBorderFollowsTheContinuedSurface)
{
    // On the far edge and outside the field the clamped corners would give
    // a zero-length leg; the normal is that of the border continued outward:
    // flat across the border, the border's slope along it.
    const float s = 2;
    auto t = make_field(1, s, [=](int i, int j) { return 0.5f * s * float(i) + 0.25f * s * float(j); });
    struct {
        const char* what;
        float x, z;
        float n[3];
    } cases[] = {
        {"on the far x edge", 8.0f, 3.3f, {0, s * s, -0.25f * s * s}},
        {"beyond the far x edge", 50.0f, 3.3f, {0, s * s, -0.25f * s * s}},
        {"before the near z edge", 3.3f, -9.0f, {-0.5f * s * s, s * s, 0}},
        {"beyond a corner", -4.0f, 20.0f, {0, s * s, 0}},
        {"not a number", NAN, NAN, {0, s * s, 0}},
    };
    for (const auto& c : cases) {
        float n[3];
        terrain_normal_at(*t, c.x, c.z, n);
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(n[k], c.n[k]) << c.what << " component " << k;
    }
}

TEST(TerrainHeightSmoothed, SlopeAndRidge)
{
    const float s = 2;
    // On a plane the weights are symmetric about a grid point or a cell
    // centre, so the mean is the plane's height there.
    auto slope = make_field(2, s, [=](int i, int j) { return 5.0f + 0.5f * s * float(i) - 0.2f * s * float(j); });
    struct {
        float x, z, r;
    } plane_cases[] = {{8, 8, 2}, {8, 8, 3.5f}, {7, 9, 2}, {9, 7, 5}};
    for (const auto& c : plane_cases)
        EXPECT_NEAR(terrain_height_smoothed(*slope, c.x, c.z, c.r), 5.0f + 0.5f * c.x - 0.2f * c.z, 1e-4f)
            << c.x << ", " << c.z << " r " << c.r;

    // Ridge top at column 2 (height 10, 7 one step either side). With r = s
    // around grid point (2, 2): the centre weighs 1, its four neighbours
    // (d = r) weigh 1, the four diagonal ones (d = 2 sqrt 2) weigh 2 - sqrt 2.
    auto ridge = make_field(1, s, [](int i, int) { return 10.0f - 3.0f * float(std::abs(i - 2)); });
    const float q = 2.0f - std::sqrt(2.0f);
    const float expected = (10 + 2 * 7 + 2 * 10 + 4 * 7 * q) / (5 + 4 * q);
    EXPECT_NEAR(terrain_height_smoothed(*ridge, 4, 4, 2), expected, 1e-5f);
    EXPECT_LT(terrain_height_smoothed(*ridge, 4, 4, 2), 10.0f);
}

TEST(TerrainHeightSmoothed, ZeroNegativeAndOutside)
{
    auto t = make_field(1, 2, patch);
    // r = 0 keeps only the ring: 0.75 of (0, 0) and 0.25 of (1, 0).
    EXPECT_FLOAT_EQ(terrain_height_smoothed(*t, 0.5f, 0, 0), 1.0f);
    // r = 0 on a grid point is that point's height.
    EXPECT_FLOAT_EQ(terrain_height_smoothed(*t, 4, 2, 0), 10.0f);
    // An empty box: the height of (floor((x - r)/s), floor((z - r)/s)) = (4, 4).
    EXPECT_FLOAT_EQ(terrain_height_smoothed(*t, 5, 5, -4), 12.0f);
    EXPECT_FLOAT_EQ(terrain_height_smoothed(*t, 2, 2, -6), 12.0f);
    // Wholly outside the field every point reads the corner.
    EXPECT_FLOAT_EQ(terrain_height_smoothed(*t, -20, -20, 3), 0.0f);
    EXPECT_FLOAT_EQ(terrain_height_smoothed(*t, 40, 40, 3), 12.0f);
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct frame_axes {
    float u[3], n[3], w[3];
};

frame_axes frame_columns(const std::array<float, 9>& m)
{
    return {{m[0], m[3], m[6]}, {m[1], m[4], m[7]}, {m[2], m[5], m[8]}};
}

TEST(TerrainFrameAt, FlatGround)
{
    auto t = make_field(1, 2, [](int, int) { return 3.0f; });
    current_terrain = t.get();
    std::array<float, 9> m;
    terrain_frame_at(m, 3, 3, 0);
    const std::array<float, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; k++)
        EXPECT_FLOAT_EQ(m[size_t(k)], identity[size_t(k)]) << k;

    // A quarter turn heads along -z; the side axis is then +x.
    terrain_frame_at(m, 3, 3, float(M_PI / 2));
    frame_axes a = frame_columns(m);
    EXPECT_NEAR(a.u[2], -1.0f, 1e-6f);
    EXPECT_NEAR(a.w[0], 1.0f, 1e-6f);
    EXPECT_NEAR(a.n[1], 1.0f, 1e-6f);
    current_terrain = nullptr;
}

TEST(TerrainFrameAt, OrthonormalOnSlopesAndFollowsTheGround)
{
    const float s = 2;
    auto t = make_field(3, s, [=](int i, int j) { return 0.4f * s * float(i) + 0.1f * s * float(j); });
    current_terrain = t.get();
    float up[3] = {-0.4f, 1, -0.1f};
    float len = std::sqrt(dot(up, up));
    for (float& c : up)
        c /= len;
    for (float angle = -3.0f; angle < 3.2f; angle += 0.45f) {
        std::array<float, 9> m;
        terrain_frame_at(m, 7.3f, 11.9f, angle);
        frame_axes a = frame_columns(m);
        EXPECT_NEAR(dot(a.u, a.u), 1, 1e-5f);
        EXPECT_NEAR(dot(a.n, a.n), 1, 1e-5f);
        EXPECT_NEAR(dot(a.w, a.w), 1, 1e-5f);
        EXPECT_NEAR(dot(a.u, a.n), 0, 1e-5f);
        EXPECT_NEAR(dot(a.u, a.w), 0, 1e-5f);
        EXPECT_NEAR(dot(a.n, a.w), 0, 1e-5f);
        // right-handed: u x n = w
        float cx = a.u[1] * a.n[2] - a.u[2] * a.n[1], cy = a.u[2] * a.n[0] - a.u[0] * a.n[2],
              cz = a.u[0] * a.n[1] - a.u[1] * a.n[0];
        EXPECT_NEAR(cx, a.w[0], 1e-5f);
        EXPECT_NEAR(cy, a.w[1], 1e-5f);
        EXPECT_NEAR(cz, a.w[2], 1e-5f);
        // up is the ground normal; forward is the heading made perpendicular
        // to it, so the side axis is square to the heading
        EXPECT_NEAR(dot(a.n, up), 1, 1e-5f) << angle;
        float f[3] = {std::cos(angle), 0, -std::sin(angle)};
        EXPECT_NEAR(dot(a.w, f), 0, 1e-5f) << angle;
        EXPECT_GT(dot(a.u, f), 0.9f) << angle;
    }
    current_terrain = nullptr;
}

TEST(TerrainNodes, LevelOffsetsAndNumbering)
{
    const int offsets[] = {0, 1, 5, 21, 85, 341, 1365};
    for (int d = 0; d < 7; d++)
        EXPECT_EQ(terrain_level_offset(d), offsets[d]);
    EXPECT_EQ(terrain_node_count(0), 1);
    EXPECT_EQ(terrain_node_count(9), (int)((std::pow(4.0, 10) - 1) / 3));
    EXPECT_EQ(terrain_grid_size(6), 129);

    // Every node of levels 0..n has its own index, and together they fill
    // 0..count-1 level by level, rows first.
    const int n = 4;
    std::vector<int> seen(size_t(terrain_node_count(n)), 0);
    int expected = 0;
    for (int d = 0; d <= n; d++) {
        for (int b = 0; b < (1 << d); b++) {
            for (int a = 0; a < (1 << d); a++) {
                int k = terrain_node_index(d, a, b);
                EXPECT_EQ(k, expected++);
                seen[size_t(k)]++;
            }
        }
    }
    for (int c : seen)
        EXPECT_EQ(c, 1);
}

TEST(TerrainRecord, ValueInitialisedIsTheUnloadedState)
{
    auto t = std::make_unique<terrain>();
    EXPECT_EQ(t->camera_cell[0], -1000000);
    EXPECT_EQ(t->camera_cell[1], -1000000);
    EXPECT_EQ(t->detail_size, 128);
    EXPECT_EQ(t->framebuffer, 0u);
    EXPECT_EQ(t->has_decals, 0);
    EXPECT_TRUE(t->heights.empty());
    EXPECT_EQ(t->frame, 0);
}

}  // namespace
