// Terrain shading: the light of a point, the block images and their
// upload, the dithered re-shade; and the checker placeholders.
#include "track/terrain/shading.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/image/mip_image.h"
#include "track/terrain/detail.h"
#include "track/objects/lighting.h"
#include "track/terrain/ground_textures.h"
#include "terrain_fixture.h"
#include "support/test_lcg.h"

#include <cstring>

namespace {

// Checks how points are lit and how the lit bytes reach the block textures. The light is one
// global record, lighting.light, so a test that changes it first declares a saved_light, whose
// destructor puts the old light back even when an ASSERT leaves the test early. The plain tests
// work on small generated fields and compare bytes computed by hand or by a second route. The
// fixtures further down need a GL context and read the textures back.
struct saved_light {
    light_record light = lighting.light;
    ~saved_light() { lighting.light = light; }
};

// Returns one point's three channels by value, so a whole colour can be compared in a single
// EXPECT.
std::array<uint8_t, 3> shade(const terrain& t, int x, int z)
{
    std::array<uint8_t, 3> c{};
    terrain_shade_point(t, x, z, c);
    return c;
}

TEST(TerrainShading, SunAmbientAndShadow)
{
    saved_light keep;
    // The sun stands straight above, so on level ground the product of normal and sun is exactly
    // 1.
    lighting.light.sun_vector = {0, 1, 0};
    lighting.light.sun_color = {1, 1, 1};
    lighting.light.ambient = {0.5f, 0.5f, 0.5f};
    auto flat = terrain_test_field(1, 2, [](int, int) { return 3.0f; });
    // The stored byte is 127.5 times the light, truncated: ambient 0.5 plus sun 1 gives 1.5, and
    // 1.5 * 127.5 = 191.25, stored as 191. The corner point (0, 0) must give the same, although
    // some of its neighbours lie outside the grid.
    EXPECT_EQ(shade(*flat, 2, 2), (std::array<uint8_t, 3>{191, 191, 191}));
    EXPECT_EQ(shade(*flat, 0, 0), (std::array<uint8_t, 3>{191, 191, 191}));
    // A shadow byte of 255 removes the sun entirely and leaves the ambient part: 0.5 * 127.5 =
    // 63.75, stored as 63.
    flat->shadows[size_t(2 * flat->grid_size + 2)] = 255;
    EXPECT_EQ(shade(*flat, 2, 2), (std::array<uint8_t, 3>{63, 63, 63}));

    // Ground facing the unnormalised (1, 1, 1): the product is about 1.73
    // and is limited to 1.
    lighting.light.sun_vector = {1, 1, 1};
    // With a spacing of 2, a fall of 2 per grid step is a slope of 1 along both axes, which points
    // the normal along (1, 1, 1).
    auto facing = terrain_test_field(1, 2, [](int i, int j) { return -2.0f * float(i + j); });
    EXPECT_EQ(shade(*facing, 2, 2), (std::array<uint8_t, 3>{191, 191, 191}));

    // Colour per channel; ground turned away gets ambient only.
    lighting.light.sun_vector = {-1, 0, 0};
    lighting.light.sun_color = {1, 0.5f, 0};
    lighting.light.ambient = {0, 0.25f, 1};
    // The sun lies in the plane of the flat ground, so its product with the normal is 0 and its
    // colour adds nothing. What remains is ambient times 127.5: 0, 31.875 and 127.5, truncated to
    // 0, 31 and 127. The point (1, 1) is used because (2, 2) is still shadowed.
    EXPECT_EQ(shade(*flat, 1, 1), (std::array<uint8_t, 3>{0, 31, 127}));
}

// A shading value of its own for every grid point.
uint8_t pattern(int x, int z, int c)
{
    // Values wrap at 256, for example 20 * 7 + 10 * 13 + 50 = 320 becomes 64, so distant points
    // can share one. Direct neighbours differ by 7 along x and 13 along z, which is enough to show
    // an image that is off by one texel or has its axes swapped.
    return uint8_t((x * 7 + z * 13 + c * 50) & 255);
}

// Writes only the shading array, row by row along z with three bytes per point, and sets no dirty
// flag. Tests can therefore change the data without asking for an upload.
void fill_pattern(terrain* t)
{
    for (int z = 0; z < t->grid_size; z++)
        for (int x = 0; x < t->grid_size; x++)
            for (int c = 0; c < 3; c++)
                t->shading[(size_t(z) * size_t(t->grid_size) + size_t(x)) * 3 + size_t(c)] =
                    pattern(x, z, c);
}

TEST(TerrainShading, BlockImagesHoldTheClampedPointsWithTheirMargins)
{
    auto t = terrain_test_field(9, 1, [](int, int) { return 0.0f; });
    ASSERT_EQ(t->grid_size - 1, 1024);
    EXPECT_EQ(terrain_block_count(9), 3);
    // Blocks start every 448 points and carry a margin of 32 on both sides, which makes 512. The
    // last one has 1024 - 896 = 128 cells left; with the margins that is 192, rounded up to the
    // power of two 256.
    EXPECT_EQ(terrain_block_side(*t, 0), 512);
    EXPECT_EQ(terrain_block_side(*t, 1), 512);
    EXPECT_EQ(terrain_block_side(*t, 2), 256);
    EXPECT_EQ(terrain_block_count(6), 1);
    fill_pattern(t.get());
    int last = t->grid_size - 1;
    struct texel_case {
        int i, j, x, y;
    };
    // The cases cover both ends of the clamp. Block (0, 0) texel (0, 0) would be point -32 and is
    // held at 0, while texel (32, 32) is the true point (0, 0). Block (1, 2) texel (255, 255)
    // would be x = 896 - 32 + 255 = 1119 and is held at 1024, with z = 671.
    const texel_case cases[] = {{0, 0, 0, 0}, {0, 0, 32, 32}, {0, 0, 511, 100}, {1, 2, 0, 0},
                                {1, 2, 255, 255}, {2, 1, 17, 200}, {2, 2, 200, 31}};
    for (const texel_case& c : cases) {
        int w = 0, h = 0;
        std::span<const uint8_t> image = terrain_block_image(t.get(), c.i, c.j, &w, &h);
        // The first index, i, is the block's row along z and gives the height; j is its column
        // along x and gives the width. Blocks in the last row or column are therefore not square.
        EXPECT_EQ(w, terrain_block_side(*t, c.j));
        EXPECT_EQ(h, terrain_block_side(*t, c.i));
        // The span holds the whole mip chain with level 0 first, so level 0 texels can be indexed
        // directly from its start.
        EXPECT_EQ(image.size(), mip_chain_pixels(w, h) * 3);
        int px = std::clamp(448 * c.j - 32 + c.x, 0, last), pz = std::clamp(448 * c.i - 32 + c.y, 0, last);
        for (int ch = 0; ch < 3; ch++)
            EXPECT_EQ(image[(size_t(c.y) * size_t(w) + size_t(c.x)) * 3 + size_t(ch)], pattern(px, pz, ch))
                << c.i << "," << c.j << " texel " << c.x << "," << c.y;
    }
}

TEST(TerrainShading, EveryBlockTexelIsItsClampedPoint)
{
    auto t = terrain_test_field(9, 1, [](int, int) { return 0.0f; });
    fill_pattern(t.get());
    int last = t->grid_size - 1;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            int w = 0, h = 0;
            std::span<const uint8_t> image = terrain_block_image(t.get(), i, j, &w, &h);
            // Mismatches are counted and reported once per block, because a 512 x 512 block has
            // 786432 bytes and a shifted image would otherwise print a failure for nearly all of
            // them.
            int wrong = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    int px = std::clamp(448 * j - 32 + x, 0, last), pz = std::clamp(448 * i - 32 + y, 0, last);
                    for (int ch = 0; ch < 3; ch++)
                        wrong += image[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(ch)] != pattern(px, pz, ch);
                }
            EXPECT_EQ(wrong, 0) << "block " << i << "," << j;
        }
}

TEST(TerrainShading, ManyPointsAtOnceGiveTheLightOfEachAlone)
{
    // Rough ground with shadows, every point including the borders, the
    // light plain, coloured with a negative channel, and far too bright.
    saved_light keep;
    // The fixed seed makes the ground and the shadows the same on every run, so a failing point
    // can be found again.
    test_lcg next{7u};
    auto t = terrain_test_field(3, 2, [&](int, int) { return float(next() % 4000) / 300; });
    // About two thirds of the points are fully lit; the others get some shadow value from 0 to
    // 255, so partial shadow is covered too.
    for (uint8_t& s : t->shadows)
        s = uint8_t(next() % 3 ? 0 : next() % 256);
    struct light_case {
        std::array<float, 3> sun_vector, sun_color, ambient;
    };
    // The third light reaches 1e12 in both directions, far outside the range of int. The result
    // has to be limited while it is still a float, since converting such a value to an integer
    // first is undefined.
    const light_case lights[] = {{{0.3f, 0.9f, 0.1f}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}},
                                 {{-0.5f, 0.6f, 0.6f}, {0.8f, -0.3f, 1.3f}, {0.1f, 0.7f, 0.2f}},
                                 {{1, 1, 1}, {1e12f, 3, -1e12f}, {0.2f, -5, 0.3f}}};
    for (const light_case& l : lights) {
        lighting.light.sun_vector = l.sun_vector;
        lighting.light.sun_color = l.sun_color;
        lighting.light.ambient = l.ambient;
        int n = t->grid_size;
        // Both vectors get their full size here and must not grow afterwards, because each entry
        // of points keeps raw pointers into them.
        std::vector<terrain_light_fan> fans(size_t(n * n));
        std::vector<std::array<uint8_t, 3>> lit(size_t(n * n));
        std::vector<terrain_fan_point> points;
        for (int z = 0; z < n; z++)
            for (int x = 0; x < n; x++)
                points.push_back({x, z, &fans[size_t(z * n + x)], lit[size_t(z * n + x)].data()});
        terrain_shade_fans(*t, points);
        for (int z = 0; z < n; z++)
            for (int x = 0; x < n; x++) {
                ASSERT_EQ(lit[size_t(z * n + x)], shade(*t, x, z)) << x << "," << z;
                terrain_light_fan alone;
                uint8_t c[3];
                terrain_shade_fan(*t, x, z, terrain_fan_all, &alone, c);
                // Comparing bytes asks for bit-identical fans, stricter than comparing floats,
                // which would accept 0 for -0. A batch path that rounds differently fails here
                // even if the final colours agree.
                ASSERT_EQ(std::memcmp(&alone, &fans[size_t(z * n + x)], sizeof alone), 0) << x << "," << z;
            }
    }
}

// How far the sum of the point's normals now lies from the one in `fan`.
double sum_moved(const terrain& t, int x, int z, const terrain_light_fan& fan)
{
    terrain_light_fan now;
    uint8_t c[3];
    terrain_shade_fan(t, x, z, terrain_fan_all, &now, c);
    // The sums are kept in double, so that adding up eight small float differences brings in no
    // noticeable rounding of its own.
    double d[3] = {0, 0, 0};
    for (int k = 0; k < 8; k++)
        for (int m = 0; m < 3; m++)
            d[m] += double(now.normal[k][m]) - double(fan.normal[k][m]);
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

TEST(TerrainShading, TheDriftOfOneCornerIsAllItCanMove)
{
    // On flat ground one corner rising tilts each of its two triangles by
    // all the drift allows (to first order); the two tilts lie at right
    // angles, so their sum moves by 1 / sqrt 2 of the bound.
    auto t = terrain_test_field(1, 2, [](int, int) { return 0.0f; });
    terrain_light_fan fan;
    uint8_t c[3];
    terrain_shade_fan(*t, 2, 2, terrain_fan_all, &fan, c);
    // Rows of delta run along z and columns along x, with the point itself in the middle. Entry
    // [1][2] is therefore the neighbour at x + 1, the same corner (3, 2) whose height is raised on
    // the next line.
    float delta[3][3] = {{0, 0, 0}, {0, 0, 1.0f / 64}, {0, 0, 0}};
    t->heights[size_t(2 * t->grid_size + 3)] = 1.0f / 64;
    double moved = sum_moved(*t, 2, 2, fan);
    EXPECT_LE(moved, terrain_fan_drift(*t, delta));
    // The lower limit keeps the drift from being a needlessly wide bound. 0.7 sits just under 1 /
    // sqrt 2, about 0.7071, which leaves room for the second-order part of the tilt.
    EXPECT_GT(moved, 0.7 * terrain_fan_drift(*t, delta));
}

TEST(TerrainShading, LightStaysInsideItsRangeWhileTheHeightsMove)
{
    // A point's fan is worked out; then, dig after dig, the heights of the
    // point and its neighbours move one way within the dig's limits, one
    // at a time in a random order. The normals' sum never moves further
    // than the drifts so far, and every light on the way lies inside the
    // range of the first fan with the drifts so far, on smooth and rough
    // ground, at the border and in the field, shadowed or not, the light
    // plain or coloured with a negative channel. Heights and moves are
    // multiples of 1/4096, so every sum is exact.
    saved_light keep;
    test_lcg next{2024u};
    struct light_case {
        std::array<float, 3> sun_vector, sun_color, ambient;
    };
    const light_case lights[] = {{{0.3f, 0.9f, 0.1f}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}},
                                 {{-0.5f, 0.6f, 0.6f}, {0.8f, -0.3f, 1.3f}, {0.1f, 0.7f, 0.2f}}};
    int tight = 0, checked = 0;
    for (const light_case& l : lights)
        for (int roughness : {1024, 4096}) {
            lighting.light.sun_vector = l.sun_vector;
            lighting.light.sun_color = l.sun_color;
            lighting.light.ambient = l.ambient;
            // Dividing by 1024 gives heights up to almost 16 and steep slopes; dividing by 4096
            // gives heights below 4 and gentler ones.
            auto t = terrain_test_field(3, 2, [&](int, int) { return float(next() % 16384) / float(roughness); });
            for (uint8_t& s : t->shadows)
                s = uint8_t(next() % 3 ? 0 : next() % 2 ? 255 : next() % 256);
            int wide_low[3], wide_high[3];
            // These limits depend on the current light, so they are read again after each change
            // of it.
            terrain_light_bounds(wide_low, wide_high);
            int n = t->grid_size;
            for (int trial = 0; trial < 400; trial++) {
                int x = int(next() % unsigned(n)), z = int(next() % unsigned(n));
                terrain_light_fan fan;
                uint8_t first[3];
                // The fan is taken once per trial and stays the reference for all six digs,
                // although the heights keep changing underneath it. That is why the drifts have to
                // be added up and not replaced.
                terrain_shade_fan(*t, x, z, terrain_fan_all, &fan, first);
                float drift = 0;
                for (int dig = 0; dig < 6; dig++) {
                    float sign = next() % 2 ? 1.0f : -1.0f;
                    float move[3][3], delta[3][3];
                    for (int k = 0; k < 9; k++) {
                        move[k / 3][k % 3] = sign * float(next() % 64) / 4096;
                        delta[k / 3][k % 3] = std::fabs(move[k / 3][k % 3]);
                    }
                    // A neighbour clamped at the border is the clamped point.
                    for (int k = 0; k < 9; k++) {
                        int cx = std::clamp(x + k % 3 - 1, 0, n - 1), cz = std::clamp(z + k / 3 - 1, 0, n - 1);
                        // Writing in place does not depend on the order, since an entry inside the
                        // grid maps to itself and keeps its value. At x = 0 the left column takes
                        // the middle one; at the corner (0, 0), delta[0][0] takes delta[1][1].
                        delta[k / 3][k % 3] = delta[cz - z + 1][cx - x + 1];
                    }
                    drift += terrain_fan_drift(*t, delta);
                    int low[3], high[3];
                    // The range is fixed before any height of this dig moves, so it has to hold
                    // for every partly finished state checked below.
                    terrain_light_range(fan, drift, low, high);
                    tight += low[0] > wide_low[0] || high[0] < wide_high[0];
                    // Shuffles the nine heights by swapping each place with a random one at or
                    // below it, so every order can occur.
                    int order[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
                    for (int k = 8; k > 0; k--)
                        std::swap(order[k], order[next() % unsigned(k + 1)]);
                    for (int k : order) {
                        int cx = x + k % 3 - 1, cz = z + k / 3 - 1;
                        // Points outside the grid have no stored height to move; their share of
                        // the drift is already that of the clamped point.
                        if (cx < 0 || cz < 0 || cx >= n || cz >= n)
                            continue;
                        t->heights[size_t(cz * n + cx)] += move[k / 3][k % 3];
                        std::array<uint8_t, 3> c = shade(*t, x, z);
                        // The small allowance is for float rounding inside the normals; the
                        // heights themselves are exact.
                        ASSERT_LE(sum_moved(*t, x, z, fan), drift + 1e-4) << trial << " dig " << dig;
                        for (int ch = 0; ch < 3; ch++) {
                            ASSERT_GE(int(c[size_t(ch)]), low[ch]) << trial << " dig " << dig << " channel " << ch;
                            ASSERT_LE(int(c[size_t(ch)]), high[ch]) << trial << " dig " << dig << " channel " << ch;
                            ASSERT_GE(low[ch], wide_low[ch]);
                            ASSERT_LE(high[ch], wide_high[ch]);
                        }
                        checked++;
                    }
                }
            }
        }
    // Most ranges are tighter than the track's darkest to brightest.
    EXPECT_GT(tight, 4 * 400 * 6 / 2);
    // 9600 digs of up to nine moves give at most 86400 checks, fewer at the border. The floor
    // catches a loop that quietly skips its work.
    EXPECT_GT(checked, 50000);
}

TEST(TerrainShading, ReshadeRectStoresTheLightAndFlagsOnlyTheCoreBlocks)
{
    saved_light keep;
    // Only the direction is set here, so the 191 below also relies on the colour and ambient that
    // the light record already holds.
    lighting.light.sun_vector = {0, 1, 0};
    auto t = terrain_test_field(9, 1, [](int, int) { return 0.0f; });
    // No GL textures are created in this test, so the block count and the flags are set by hand: 3
    // x 3 blocks need nine bits, hence two bytes.
    t->block_count = 3;
    t->shading_dirty.assign(2, 0);
    // The limits are inclusive and the negative z is cut off at 0: row 3 and column 450 are lit,
    // row 4 and column 451 are not. Columns 440 to 447 belong to the core of block 0 and 448 to
    // 450 to that of block 1, so two flags are set.
    terrain_reshade_rect(t.get(), 440, -5, 450, 3);
    EXPECT_EQ(t->shading[(size_t(3) * size_t(t->grid_size) + 450) * 3], 191);
    EXPECT_EQ(t->shading[(size_t(4) * size_t(t->grid_size) + 450) * 3], 0);
    EXPECT_EQ(t->shading[(size_t(3) * size_t(t->grid_size) + 451) * 3], 0);
    EXPECT_EQ(t->shading_dirty[0], 0b011);  // blocks (0, 0) and (0, 1)
    EXPECT_EQ(t->shading_dirty[1], 0);
}

struct ShadingUpload : testing::Test {
    std::unique_ptr<terrain> t = terrain_test_field(9, 1, [](int, int) { return 0.0f; });
    int saved_level = ground_texture_level;

    void SetUp() override
    {
        REQUIRE_GL();
        // The pattern has to be in place before the textures are created, because later tests
        // recognise a block that was not uploaded by its old pattern.
        fill_pattern(t.get());
        t->low_texture_dirty.assign(8, 0);  // 8 x 8 low-detail textures
        ASSERT_EQ(terrain_shading_create(t.get()), 1);
    }
    void TearDown() override
    {
        for (unsigned tid : t->shading_textures)
            glDeleteTextures(1, &tid);
        ground_texture_level = saved_level;
    }
};

TEST_F(ShadingUpload, CreateBuildsEveryBlockWithNothingFlagged)
{
    EXPECT_EQ(t->block_count, 3);
    // The scale is one over the side of the last block, which is 256 at this field size.
    EXPECT_EQ(t->last_block_scale, 1.0f / 256);
    EXPECT_EQ(t->upload_cursor, 0);
    for (uint8_t b : t->shading_dirty)
        EXPECT_EQ(b, 0);
    // Textures are numbered row * 3 + column, so number 5 is block (1, 2), 256 wide and 512 high.
    std::vector<uint8_t> level0 = gl_test_tex_image(t->shading_textures[5], 0, GL_RGB, 3);
    int w = 0, h = 0;
    std::span<const uint8_t> image = terrain_block_image(t.get(), 1, 2, &w, &h);
    ASSERT_EQ(level0.size(), size_t(w) * size_t(h) * 3);
    // The comparison runs over the length of level 0 only; the image goes on with its smaller mip
    // levels.
    EXPECT_TRUE(std::equal(level0.begin(), level0.end(), image.begin()));
    EXPECT_EQ(gl_test_tex_size(t->shading_textures[5], 0), (std::array<int, 2>{256, 512}));
}

TEST_F(ShadingUpload, NothingFlaggedUploadsNothing)
{
    // Changes the data without flagging it, so the texture must go on showing the old value.
    t->shading[0] ^= 0xff;
    t->upload_cursor = 4;
    terrain_upload_shading(t.get(), 1);
    EXPECT_EQ(t->upload_cursor, 4);  // every block examined once
    EXPECT_EQ(gl_test_tex_image(t->shading_textures[0], 0, GL_RGB, 3)[0], pattern(0, 0, 0));
    for (uint8_t b : t->low_texture_dirty)
        EXPECT_EQ(b, 0);
}

TEST_F(ShadingUpload, OneFlaggedBlockIsUploadedAndFlagsTheGroundOverItsCore)
{
    ground_texture_level = 4;
    t->camera_cell = {0, 0};
    // The frame number is the stamp that newly flagged detail squares receive, which tells them
    // from the 3 set on the next line.
    t->frame = 7;
    t->detail_pending[5][15] = 3;
    // Every block's data changes but only one gets flagged, so the last check can show that block
    // (0, 0) kept its old texels.
    for (uint8_t& b : t->shading)
        b = uint8_t(255 - b);
    terrain_mark_shading_dirty(t.get(), 500, 600, 500, 600);  // block (1, 1)
    EXPECT_EQ(t->shading_dirty[0], 1 << 4);
    terrain_upload_shading(t.get(), 1);
    EXPECT_EQ(t->shading_dirty[0], 0);
    EXPECT_EQ(t->upload_cursor, 5);

    // Core 448..895 lies on low-detail columns and rows 3..6.
    for (int r = 0; r < 8; r++)
        EXPECT_EQ(t->low_texture_dirty[size_t(r)], r >= 3 && r <= 6 ? 0b01111000 : 0) << r;
    // Level 4 squares are 32 cells: the window at (0, 0) ends at cell 128,
    // short of the core. Level 5 squares are 64 cells: squares 3 (192..256)
    // do not reach 448 either; nothing is pending but the old stamp.
    for (int o = 0; o < terrain_detail_levels; o++)
        for (int s = 0; s < terrain_detail_slots; s++)
            EXPECT_EQ(t->detail_pending[size_t(o)][size_t(s)], o == 5 && s == 15 ? 3 : 0);
    // Moves the detail windows over the changed core. The upload above cleared the block's flag,
    // so it has to be marked again before the next upload.
    t->camera_cell = {500, 600};
    terrain_mark_shading_dirty(t.get(), 500, 600, 500, 600);
    terrain_upload_shading(t.get(), 1);
    // Level 5 window for cell 500: ((500 - 32) >> 6) - 1 = 6, so squares 6..9
    // (cells 384..640); for cell 600: ((600 - 32) >> 6) - 1 = 7, rows 7..10
    // (cells 448..704): columns 6, 7 (ends 448 and 512 reach 448) up to 9
    // (starts 576, 640 <= 895) and every row.
    EXPECT_EQ(t->detail_pending[5][0], 7);
    EXPECT_EQ(t->detail_pending[5][15], 3);  // already pending
    // Level 4: squares from ((500 - 16) >> 5) - 1 = 14, cells 448 on; level 3
    // lies below ground_texture_level.
    EXPECT_EQ(t->detail_pending[4][0], 7);
    EXPECT_EQ(t->detail_pending[3][0], 0);
    std::vector<uint8_t> level0 = gl_test_tex_image(t->shading_textures[4], 0, GL_RGB, 3);
    int w = 0, h = 0;
    std::span<const uint8_t> image = terrain_block_image(t.get(), 1, 1, &w, &h);
    EXPECT_TRUE(std::equal(level0.begin(), level0.end(), image.begin()));
    EXPECT_EQ(gl_test_tex_image(t->shading_textures[0], 0, GL_RGB, 3)[0], pattern(0, 0, 0));
}

TEST(TerrainShading, ReshadePointKeepsTheResidualAndDithersByTheClock)
{
    saved_light keep;
    lighting.light.sun_vector = {0, 1, 0};
    lighting.light.sun_color = {1, 1, 1};
    lighting.light.ambient = {0.5f, 0.5f, 0.5f};
    auto t = terrain_test_field(1, 2, [](int, int) { return 0.0f; });
    uint8_t* p = &t->shading[(size_t(1) * size_t(t->grid_size) + 0) * 3];
    p[0] = 200, p[1] = 150, p[2] = 191;  // residuals 9, -41, 0
    int residual[3];
    // The residual is the stored byte minus the computed light, here 191 in each channel.
    terrain_shading_residual(*t, 0, 1, residual);
    EXPECT_EQ(residual[0], 9);
    EXPECT_EQ(residual[1], -41);
    // With the full weight and the point's own residual the target equals the stored colour, so
    // nothing moves whatever the clock says.
    terrain_reshade_point(t.get(), 0, 1, 1.0f, residual, 12345);
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 150);
    EXPECT_EQ(p[2], 191);

    // clock + x + z = 1: tau = 454 / 4095, about 0.1109. A move of 0.11
    // rounds down, one of 0.112 rounds up.
    const int toward[3] = {10, -40, 1};
    // The targets are the light plus the residual: 191 + 10 = 201, 191 - 40 = 151 and 191 + 1 =
    // 192. Each lies one above the stored byte, so the move before rounding is the weight itself.
    terrain_reshade_point(t.get(), 0, 1, 0.11f, toward, 0);
    EXPECT_EQ(p[0], 200);
    terrain_reshade_point(t.get(), 0, 1, 0.112f, toward, 0);
    EXPECT_EQ(p[0], 201);
    EXPECT_EQ(p[1], 151);
    EXPECT_EQ(p[2], 192);
    // The targets are -809 and 1191, so the result has to be limited to 0 and 255 and must not
    // wrap around.
    const int far[3] = {-1000, 1000, 0};
    terrain_reshade_point(t.get(), 0, 1, 1.0f, far, 0);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
}

struct CheckerTexture : testing::Test {
    // Taken when the fixture is built, before gl_init_extensions, and put back afterwards because
    // the filter cases overwrite a capability that other tests read.
    gl_caps_record saved = gl_caps;
    terrain t;
    void SetUp() override
    {
        REQUIRE_GL();
        gl_init_extensions();
        t.detail_size = 128;
    }
    void TearDown() override { gl_caps = saved; }
};

TEST_F(CheckerTexture, CellsBrightnessAndFilter)
{
    unsigned tid = terrain_checker_texture(t, 64, 255);
    ASSERT_NE(tid, 0u);
    std::vector<uint8_t> p = gl_test_tex_image(tid, 0, GL_RGB, 3);
    ASSERT_EQ(p.size(), size_t(128 * 128 * 3));
    // Reads the first channel only, from rows of 128 texels.
    auto at = [&](int x, int y) { return p[(size_t(y) * 128 + size_t(x)) * 3]; };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(64, 64), 0);
    // A texel is bright when its cell column and cell row add up to an odd number: (64, 0) lies in
    // cell (1, 0), while (64, 64) lies in cell (1, 1) and stays black.
    EXPECT_EQ(at(64, 0), 255);
    EXPECT_EQ(at(0, 127), 255);
    glDeleteTextures(1, &tid);

    tid = terrain_checker_texture(t, 16, 127);
    p = gl_test_tex_image(tid, 0, GL_RGB, 3);
    EXPECT_EQ(at(16, 0), 127);
    EXPECT_EQ(at(15, 0), 0);
    glDeleteTextures(1, &tid);

    struct filter_case {
        int mipmap;
        unsigned framebuffer;
        GLint filter;
    };
    // Either a mipmap capability or a framebuffer is enough for the mipmap filter; only with
    // neither does the texture fall back to nearest.
    const filter_case cases[] = {{0, 0, GL_NEAREST},
                                 {1, 0, GL_LINEAR_MIPMAP_NEAREST},
                                 {0, 1, GL_LINEAR_MIPMAP_NEAREST}};
    for (const filter_case& c : cases) {
        gl_caps.has_generate_mipmap = c.mipmap;
        t.framebuffer = c.framebuffer;
        tid = terrain_checker_texture(t, 8, 255);
        glBindTexture(GL_TEXTURE_2D, tid);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(filter, c.filter) << c.mipmap << " " << c.framebuffer;
        glDeleteTextures(1, &tid);
    }
}

} // namespace
