// Ground textures: compositing read back from its target in both paths
// (back buffer and framebuffer object), the slot order, scrolling, and the
// two seams (the ATI work-around, a failing framebuffer).
#include "track/terrain/ground_textures.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/image/mip_image.h"
#include "foundation/image/texture.h"
#include "track/terrain/detail.h"
#include "track/terrain/decal_grid.h"
#include "track/terrain/mesh.h"
#include "track/terrain/shading.h"
#include "terrain_fixture.h"

#include <cmath>
#include <functional>
#include <random>

namespace {

using rgba = std::array<uint8_t, 4>;

// Each test runs against the back buffer (parameter 0) and a framebuffer object (parameter 1). The
// globals a test changes are saved on construction and put back in TearDown. Ids in `textures`
// belong to the fixture, while those in the terrain's own arrays are deleted through `t`.
struct Compositing : testing::TestWithParam<int> {
    gl_caps_record saved_caps = gl_caps;
    int saved_level = ground_texture_level;
    std::unique_ptr<terrain> t;
    std::vector<unsigned> textures;

    void SetUp() override
    {
        REQUIRE_GL();
        gl_init_extensions();
        ASSERT_TRUE(gl_caps.has_framebuffer_object);
        console_clear();
        // 0 holds the work-around off so that both paths draw whole decals whatever the driver; 1
        // forces it on and -1, set again in TearDown, ends the forcing.
        terrain_test_force_ati(0);
    }
    void TearDown() override
    {
        terrain_test_force_ati(-1);
        terrain_test_fail_framebuffer(0);
        for (unsigned tid : textures)
            glDeleteTextures(1, &tid);
        // TearDown also runs when SetUp or the test body stopped early, so there may be no terrain
        // yet. The tile textures are not deleted here, as they are already in `textures`.
        if (t) {
            for (unsigned tid : t->shading_textures)
                glDeleteTextures(1, &tid);
            for (auto& level : t->detail_textures)
                glDeleteTextures(GLsizei(level.size()), level.data());
            glDeleteTextures(GLsizei(t->low_textures.size()), t->low_textures.data());
            if (t->framebuffer)
                gl_caps.glDeleteFramebuffersEXT(1, &t->framebuffer);
        }
        // This has to follow the framebuffer's deletion, which is called through a pointer held in
        // gl_caps.
        gl_caps = saved_caps;
        ground_texture_level = saved_level;
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glViewport(0, 0, gl_test_width, gl_test_height);
    }

    // A field of max level n, spacing 1, one tile type, shading `shade`
    // everywhere, ground textures of `size` texels; the framebuffer object
    // when the test runs with it.
    void field(int n, int size, uint8_t shade, unsigned tile)
    {
        // The shading is filled before terrain_shading_create, because tests composite right after
        // this call without another upload. A shade of 128 leaves a tile's colour as it is and 64
        // halves it. A failed ASSERT here only leaves this helper, not the calling test.
        t = terrain_test_field(n, 1, [](int, int) { return 0.0f; });
        std::fill(t->shading.begin(), t->shading.end(), shade);
        t->tile_textures[0] = tile;
        t->detail_size = size;
        // With the parameter at 0 the framebuffer id stays 0, and that is what selects the back
        // buffer path.
        if (GetParam())
            gl_caps.glGenFramebuffersEXT(1, &t->framebuffer);
        ASSERT_EQ(terrain_shading_create(t.get()), 1);
    }

    // Makes a texture from a function of the texel position. The buffer has room for the whole mip
    // chain: level 0 is written first and image_build_mips fills the rest behind it. With 3
    // channels the alpha that f returns is dropped.
    unsigned image(int w, int h, int channels, const std::function<rgba(int, int)>& f)
    {
        std::vector<uint8_t> chain(mip_chain_pixels(w, h) * size_t(channels));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                rgba c = f(x, y);
                for (int k = 0; k < channels; k++)
                    chain[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(k)] = c[size_t(k)];
            }
        image_build_mips(chain.data(), w, h, channels);
        unsigned tid = tex_create(chain, w, h, channels);
        textures.push_back(tid);
        return tid;
    }
    // One colour throughout, so the expected result does not depend on which texel is sampled or
    // on the mip level. The alpha counts only when channels is 4.
    unsigned solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, int channels = 3)
    {
        return image(16, 16, channels, [=](int, int) { return rgba{r, g, b, a}; });
    }
    unsigned target()
    {
        unsigned tid = terrain_checker_texture(*t, 4, 255);
        textures.push_back(tid);
        return tid;
    }
    std::vector<uint8_t> read(unsigned tid) { return gl_test_tex_image(tid, 0, GL_RGB, 3); }
    // The whole grid is marked dirty before the upload, since writing to t->shading directly tells
    // the terrain nothing about what changed.
    void reshade(uint8_t shade)
    {
        std::fill(t->shading.begin(), t->shading.end(), shade);
        terrain_mark_shading_dirty(t.get(), 0, 0, t->grid_size - 1, t->grid_size - 1);
        terrain_upload_shading(t.get(), 0);
    }
};

// Keeps the largest channel difference and checks it once, so a wrong picture gives one failure
// rather than thousands. An empty read has to fail first: with no pixels the worst difference
// would stay 0 and pass.
void expect_everywhere(const std::vector<uint8_t>& p, std::array<int, 3> c, int tolerance)
{
    ASSERT_FALSE(p.empty());
    int worst = 0;
    for (size_t i = 0; i < p.size(); i += 3)
        for (int k = 0; k < 3; k++)
            worst = std::max(worst, std::abs(int(p[i + size_t(k)]) - c[size_t(k)]));
    EXPECT_LE(worst, tolerance) << c[0] << " " << c[1] << " " << c[2];
}

TEST_P(Compositing, TileUnderShadingDecalsAndTheDepthMask)
{
    field(6, 32, 128, solid(200, 100, 50));
    unsigned tid = target();
    // The last three arguments are the square's first tile in x and z and its tiles per side. A
    // tile is two cells wide, so this square covers cells 6..8 by 10..12.
    terrain_composite(t.get(), tid, 3, 5, 1);
    expect_everywhere(read(tid), {200, 100, 50}, 1);
    EXPECT_EQ(t->composite_quads, 1);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);

    reshade(64);
    terrain_composite(t.get(), tid, 0, 0, 64);
    // Shade 64 is half of the neutral 128, so 200, 100, 50 becomes 100, 50, 25.
    expect_everywhere(read(tid), {100, 50, 25}, 1);
    // The counter runs on across calls. A field of level 6 has 64 tiles per side, so the second
    // call covers it whole and adds one quad per tile.
    EXPECT_EQ(t->composite_quads, 1 + 64 * 64);

    // A half-transparent decal over the whole square.
    reshade(128);
    t->has_decals = 1;
    t->decals = {{solid(0, 0, 255, 128, 4), 1, 1, 0.3f, 10, 1, std::sin(0.3f), std::cos(0.3f)}};
    decal_grid_rebuild(t.get());
    t->composite_quads = 0;
    terrain_composite(t.get(), tid, 0, 0, 1);
    float a = 128.0f / 255;
    // Ordinary blending with a = 0.502: red 200 * 0.498 = 99.6 gives 100, green gives 50, and blue
    // 50 * 0.498 + 128 = 152.9 gives 153.
    expect_everywhere(read(tid), {int(200 * (1 - a) + 0.5f), int(100 * (1 - a) + 0.5f), int(50 * (1 - a) + 255 * a + 0.5f)}, 2);
    // One quad for the tile and one for the decal.
    EXPECT_EQ(t->composite_quads, 2);
}

TEST_P(Compositing, TilesSampleTheirInnerFourteenSixteenths)
{
    field(6, 64, 128, 0);
    // The colour encodes the position: red is four times the texel's column and green four times
    // its row, so a pixel read back tells where the tile was sampled. The largest value, 4 * 63 =
    // 252, still fits a byte.
    t->tile_textures[0] = image(64, 64, 3, [](int x, int y) { return rgba{uint8_t(4 * x), uint8_t(4 * y), 0, 255}; });
    unsigned tid = target();
    terrain_composite(t.get(), tid, 0, 0, 1);
    std::vector<uint8_t> p = read(tid);
    ASSERT_EQ(p.size(), size_t(64 * 64 * 3));
    auto red = [&](int x, int y) { return int(p[(size_t(y) * 64 + size_t(x)) * 3]); };
    auto green = [&](int x, int y) { return int(p[(size_t(y) * 64 + size_t(x)) * 3 + 1]); };
    // Texel 4 .. 60 of 64: red 4x runs from about 16 to about 236.
    EXPECT_NEAR(red(0, 10), 16, 2);
    // 64 pixels span 56 texels, 0.875 texel each. The last pixel's centre is at 60 - 0.4375 =
    // 59.56, which is 59.06 counted from texel centres, and times 4 that is 236.
    EXPECT_NEAR(red(63, 10), 236, 2);
    EXPECT_NEAR(green(10, 0), 16, 2);
    EXPECT_NEAR(green(10, 63), 236, 2);
}

TEST_P(Compositing, ShadingStripsSampleTheirBlockFromItsMargin)
{
    field(9, 64, 64, solid(200, 100, 50));
    // Grid columns from 448 on (block 1's core) hold 128, those before 64.
    for (int z = 0; z < t->grid_size; z++)
        for (int x = 448; x < t->grid_size; x++)
            for (int c = 0; c < 3; c++)
                t->shading[(size_t(z) * size_t(t->grid_size) + size_t(x)) * 3 + size_t(c)] = 128;
    terrain_mark_shading_dirty(t.get(), 0, 0, t->grid_size - 1, t->grid_size - 1);
    terrain_upload_shading(t.get(), 0);
    unsigned tid = target();
    // Tile 224 starts at cell 448 and 32 tiles span 64 cells, one pixel per cell. The full tile
    // colour up to the left edge shows that no shading from the columns before 448 leaks in.
    terrain_composite(t.get(), tid, 224, 10, 32);  // cells 448 .. 512
    expect_everywhere(read(tid), {200, 100, 50}, 1);
    terrain_composite(t.get(), tid, 192, 10, 32);  // cells 384 .. 448: 64 up to the last column
    std::vector<uint8_t> p = read(tid);
    EXPECT_NEAR(p[(size_t(5) * 64 + 0) * 3], 100, 1);
    // Pixel 62 lies between grid columns 446 and 447, both 64, hence half of 200. Pixel 63 lies
    // between 447 and 448, where 64 blends into 128, so it is not checked.
    EXPECT_NEAR(p[(size_t(5) * 64 + 62) * 3], 100, 1);
}

// Draws the same decal whole and in pieces and compares the two pictures. The gradient makes a
// misplaced or wrongly mapped piece visible, which a plain colour would hide.
TEST_P(Compositing, AtiWorkAroundDrawsLargeDecalsInPiecesWithTheSameImage)
{
    field(9, 64, 128, solid(20, 40, 60));
    t->has_decals = 1;
    unsigned gradient = image(64, 64, 4, [](int x, int y) {
        return rgba{uint8_t(4 * x), uint8_t(4 * y), uint8_t(255 - 4 * x), 200};
    });
    for (float size : {400.0f, 900.0f}) {
        t->decals = {{gradient, 100, 90, 0.4f, size, 0.8f, std::sin(0.4f), std::cos(0.4f)}};
        decal_grid_rebuild(t.get());
        unsigned tid = target();
        terrain_test_force_ati(0);
        EXPECT_EQ(terrain_decal_subdivision(t->decals[0]), 1);
        terrain_composite(t.get(), tid, 0, 0, 64);
        std::vector<uint8_t> plain = read(tid);
        terrain_test_force_ati(1);
        // The subdivision is per side, so 2 means 4 pieces and 4 means 16. Size 400 gives pieces
        // of 200 and size 900 pieces of 225.
        EXPECT_EQ(terrain_decal_subdivision(t->decals[0]), size < 512 ? 2 : 4);  // 4 or 16 sub-quads
        terrain_composite(t.get(), tid, 0, 0, 64);
        std::vector<uint8_t> pieces = read(tid);
        ASSERT_EQ(plain.size(), pieces.size());
        // Clipping the pieces to the square rounds their texture
        // coordinates a little differently from the whole decal's: a
        // sample or two may land 2 away.
        int worst = 0, beyond_one = 0;
        for (size_t i = 0; i < plain.size(); i++) {
            int d = std::abs(int(plain[i]) - int(pieces[i]));
            worst = std::max(worst, d);
            beyond_one += d > 1;
        }
        EXPECT_LE(worst, 2) << size;
        EXPECT_LE(beyond_one, 4) << size;
    }
    // Sizes on both sides of each threshold. The result is the smallest power of two that brings a
    // piece down to 256 or less: 512 / 2 = 256 still fits, while 513 needs 4. This relies on the
    // work-around still being forced on by the loop above.
    const float sizes[] = {256, 257, 512, 513, 1024, 1025};
    const int expected[] = {1, 2, 2, 4, 4, 8};
    for (int k = 0; k < 6; k++) {
        decal d{1, 0, 0, 0, sizes[k], 1, 0, 1};
        EXPECT_EQ(terrain_decal_subdivision(d), expected[k]) << sizes[k];
    }
}

// The load state of the ground textures: checker placeholders in every
// slot, every low-detail texture flagged.
void load_textures(terrain* t)
{
    for (int o = 0; o < terrain_detail_levels; o++)
        for (unsigned& tid : t->detail_textures[size_t(o)])
            tid = terrain_checker_texture(*t, 64 >> o, (1530 - 255 * o) / 6);
    // One low-detail texture covers 64 tiles per side, so level 8 has 4 per side and 16 in total.
    // max_level must be at least 6, or the shift count is negative.
    int low = 1 << (t->max_level - 6);
    t->low_textures.resize(size_t(low * low));
    for (unsigned& tid : t->low_textures)
        tid = terrain_checker_texture(*t, 16, 0);
    // One bit per texture, rounded up to whole bytes. With fewer than eight textures the spare
    // high bits are set as well and have no texture behind them.
    t->low_texture_dirty.assign((t->low_textures.size() + 7) / 8, 255);
}

TEST_P(Compositing, SlotOrderAfterLoadThenOldestPending)
{
    ground_texture_level = 3;
    field(8, 16, 128, solid(10, 20, 30));
    load_textures(t.get());
    t->camera = {300, 0, 200};
    std::vector<std::array<int, 2>> order;
    // Each call fills one slot, so levels 5, 4 and 3 take 3 * 16 = 48 calls. The extra call shows
    // that nothing below ground_texture_level follows.
    for (int call = 0; call < 3 * 16 + 1; call++) {
        auto before = t->detail_valid;
        terrain_update_textures(t.get());
        // The low-detail textures do not share the one-per-call limit: the first call clears all
        // their flags.
        if (call == 0) {
            for (uint8_t b : t->low_texture_dirty)
                EXPECT_EQ(b, 0);
        }
        for (int o = 0; o < terrain_detail_levels; o++)
            for (int s = 0; s < terrain_detail_slots; s++)
                if (t->detail_valid[size_t(o)][size_t(s)] != before[size_t(o)][size_t(s)])
                    order.push_back({o, s});
    }
    std::vector<std::array<int, 2>> expected;
    for (int o = 5; o >= 3; o--)
        for (int s = 0; s < 16; s++)
            expected.push_back({o, s});
    EXPECT_EQ(order, expected);
    EXPECT_EQ(t->camera_cell, (std::array<int, 2>{300, 200}));
    // The tile under the camera, (150, 100), now shows level 3.
    EXPECT_EQ(terrain_node_texture_level(*t, 8, 150, 100), 3);
    // For camera cell 300 the level 5 window starts at square 3, cell 192, so tile 0 is outside it
    // and falls back to the low-detail level, 6.
    EXPECT_EQ(terrain_node_texture_level(*t, 8, 0, 255), 6);

    // A pending entry holds a frame number, with 0 for nothing pending, and the lowest number is
    // refreshed first. Slots {3, 2} and {5, 1} tie at 3, and the finer level is expected to win.
    t->detail_pending[4][7] = 5;
    t->detail_pending[3][2] = 3;
    t->detail_pending[5][1] = 3;
    t->detail_pending[1][0] = 1;  // below ground_texture_level: never chosen
    t->detail_valid[3][2] = 1;
    std::vector<std::array<int, 2>> refreshed;
    // One call more than there are slots to refresh, so a wrong pick of the level 1 slot would
    // show up in the list.
    for (int call = 0; call < 4; call++) {
        auto before = t->detail_pending;
        terrain_update_textures(t.get());
        for (int o = 0; o < terrain_detail_levels; o++)
            for (int s = 0; s < terrain_detail_slots; s++)
                if (t->detail_pending[size_t(o)][size_t(s)] != before[size_t(o)][size_t(s)])
                    refreshed.push_back({o, s});
    }
    EXPECT_EQ(refreshed, (std::vector<std::array<int, 2>>{{3, 2}, {5, 1}, {4, 7}}));
    EXPECT_EQ(t->detail_pending[1][0], 1);
}

TEST_P(Compositing, ScrollingKeepsSlotsOnTheirGround)
{
    ground_texture_level = 6;  // no compositing: only the scrolling shows
    field(8, 16, 128, solid(10, 20, 30));
    load_textures(t.get());
    t->low_texture_dirty.assign(t->low_texture_dirty.size(), 0);
    t->camera = {300, 0, 300};
    terrain_update_textures(t.get());
    for (int o = 0; o < terrain_detail_levels; o++)
        for (int s = 0; s < terrain_detail_slots; s++)
            EXPECT_EQ(t->detail_valid[size_t(o)][size_t(s)], 0);  // no old window
    // Nothing is composited at this ground level, so the flags are set by hand; any that drop to 0
    // afterwards were cleared by the scroll.
    for (auto& level : t->detail_valid)
        level.fill(1);
    auto ids = t->detail_textures;
    // Level 5 window: ((300 - 32) >> 6) - 1 = 3; at cell 364 it is 4.
    t->camera = {364, 0, 300};
    terrain_update_textures(t.get());
    for (int k = 0; k < 4; k++)
        for (int l = 0; l < 4; l++) {
            size_t s = size_t(4 * k + l);
            // The window moved one square along x, so column l now shows the ground that column l
            // + 1 showed. Column 3 has new ground and must be composited again.
            EXPECT_EQ(t->detail_valid[5][s], l < 3 ? 1 : 0) << k << "," << l;
            if (l < 3) {
                EXPECT_EQ(t->detail_textures[5][s], ids[5][s + 1]);  // same square, same id
            }
        }
    std::vector<unsigned> all(t->detail_textures[5].begin(), t->detail_textures[5].end());
    std::sort(all.begin(), all.end());
    std::vector<unsigned> was(ids[5].begin(), ids[5].end());
    std::sort(was.begin(), was.end());
    // The order differs but the set of ids is the same: the column that left the window hands its
    // textures to the one that entered.
    EXPECT_EQ(all, was);  // nothing made or deleted

    // At the corner every window is (0, 0): moving within it changes nothing.
    t->camera = {0.5f, 0, 0.5f};
    terrain_update_textures(t.get());
    // The jump to the corner invalidated slots, so the flags are set again before the small move
    // that should leave them alone.
    for (auto& level : t->detail_valid)
        level.fill(1);
    ids = t->detail_textures;
    // Cell 4 is the last one before the finest window moves: level 0 gives ((4 - 1) >> 1) - 1 = 0,
    // while cell 5 would give 1.
    t->camera = {4.9f, 0, 3.2f};
    terrain_update_textures(t.get());
    for (int o = 0; o < terrain_detail_levels; o++)
        for (int s = 0; s < terrain_detail_slots; s++) {
            EXPECT_EQ(t->detail_valid[size_t(o)][size_t(s)], 1);
            EXPECT_EQ(t->detail_textures[size_t(o)][size_t(s)], ids[size_t(o)][size_t(s)]);
        }
}

TEST_P(Compositing, LevelsWithoutAWindowAreNeverComposited)
{
    ground_texture_level = 0;
    field(6, 16, 128, solid(10, 20, 30));
    load_textures(t.get());
    t->camera = {60, 0, 60};
    // Levels 4 to 0 need 5 * 16 = 80 calls. The three left over would reach level 5 if it were
    // ever chosen.
    for (int call = 0; call < 5 * 16 + 3; call++)
        terrain_update_textures(t.get());
    for (int s = 0; s < terrain_detail_slots; s++) {
        // The field is 128 cells wide and a level 5 square 64, too few squares for a window of
        // four per side.
        EXPECT_EQ(t->detail_valid[5][size_t(s)], 0);  // n = 6: two squares per side
        EXPECT_EQ(t->detail_valid[0][size_t(s)], 1);
    }
}

TEST_P(Compositing, GroundLevelSixCompositesNoSlot)
{
    ground_texture_level = 6;
    field(7, 16, 128, solid(10, 20, 30));
    load_textures(t.get());
    t->camera = {100, 0, 100};
    for (int call = 0; call < 5; call++)
        terrain_update_textures(t.get());
    for (const auto& level : t->detail_valid)
        for (int v : level)
            EXPECT_EQ(v, 0);
    // Only the low four bits stand for textures here; load_textures set the other four too, so
    // they are masked out.
    EXPECT_EQ(t->low_texture_dirty[0] & 0x0f, 0);  // four low-detail textures
}

TEST_P(Compositing, FailingFramebufferAndNoWorkAroundUnderMesa)
{
    gl_test_log log;
    // Ends the forcing from SetUp so that the driver's own identity decides; the log is opened
    // before this to catch any message.
    terrain_test_force_ati(-1);
    ground_texture_level = 5;
    field(7, 16, 128, solid(10, 20, 30));
    load_textures(t.get());
    t->low_texture_dirty.assign(t->low_texture_dirty.size(), 0);
    terrain_test_fail_framebuffer(1);
    t->camera = {100, 0, 100};
    terrain_update_textures(t.get());
    // The slot is composited even though the framebuffer reports an error. Only the framebuffer
    // path prints the message, and the count starts from the console_clear in SetUp.
    EXPECT_EQ(t->detail_valid[5][0], 1);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    EXPECT_EQ(console_count_prefix("Framebuffer error 8cdd"), GetParam() ? 1 : 0);
    EXPECT_EQ(log.text().find("Working around ATI Radeon X1270 bug"), std::string::npos);
}

// The composited texture's smaller levels are what GL's generation makes
// from its level 0, in both paths.
TEST_P(Compositing, SmallerLevelsAreGeneratedFromLevelZero)
{
    std::mt19937 rng(3);
    field(6, 64, 128, image(16, 16, 3, [&](int, int) {
              return rgba{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
          }));
    for (uint8_t& s : t->shading)
        s = uint8_t(64 + rng() % 128);
    terrain_mark_shading_dirty(t.get(), 0, 0, t->grid_size - 1, t->grid_size - 1);
    terrain_upload_shading(t.get(), 0);
    unsigned tid = target();
    terrain_composite(t.get(), tid, 8, 4, 4);
    GLint pack = 4, unpack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    // Rows of the smallest RGB levels are 6 and 3 bytes long, and the default alignment of 4 would
    // pad them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> level0 = read(tid);
    unsigned reference = 0;
    glGenTextures(1, &reference);
    textures.push_back(reference);
    glBindTexture(GL_TEXTURE_2D, reference);
    // Must be set before the upload, since it is the upload of level 0 that triggers the
    // generation.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, level0.data());
    for (int level = 1; level <= 6; level++) {
        std::vector<uint8_t> got = gl_test_tex_image(tid, level, GL_RGB, 3);
        // Checking the size as well keeps two empty reads from passing as equal.
        EXPECT_EQ(got.size(), size_t(64 >> level) * size_t(64 >> level) * 3);
        EXPECT_EQ(got, gl_test_tex_image(reference, level, GL_RGB, 3)) << level;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
}

INSTANTIATE_TEST_SUITE_P(Paths, Compositing, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& p) {
                             return p.param ? "Framebuffer" : "BackBuffer";
                         });

} // namespace
