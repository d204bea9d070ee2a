// Tile painting: the painted disc, its neighbours' transition tiles, the
// variants of one code and a locked terrain.
#include "track/editor/tile_paint.h"

#include "loaded_track.h"

namespace {

using editor_test::loaded_track;

// The flat track (64 x 64 tiles of 8 ft) with types 0 grass and 1 dirt,
// and 2..15 the grass-dirt transitions whose corner bits are type - 1.
struct TilePaint : loaded_track {
    terrain& t = terrain_instance;
    void SetUp() override
    {
        loaded_track::SetUp();
        install("nogates");
        ASSERT_EQ(load("nogates"), 1);
        t.tile_count = 16;
        t.tile_codes[0] = 0;
        t.tile_codes[1] = 1 << 16 | 1 << 8;
        for (int k = 2; k < 16; k++)
            t.tile_codes[size_t(k)] = 1 << 8 | (k - 1);
    }
    int tile(int x, int z) const { return t.tilemap[size_t(z * 64 + x)]; }
};

TEST_F(TilePaint, NeighboursTakeTheirTransitionTiles)
{
    editor_tiles_paint_disc(&t, 252, 252, 1, 1);
    EXPECT_EQ(tile(31, 31), 1);
    const int expected[3][3] = {{2, 4, 3}, {6, 1, 11}, {5, 13, 9}};
    for (int dz = 0; dz < 3; dz++)
        for (int dx = 0; dx < 3; dx++)
            EXPECT_EQ(tile(30 + dx, 30 + dz), expected[dz][dx]) << dx << "," << dz;
    EXPECT_EQ(tile(29, 31), 0);
    EXPECT_EQ(t.edited, 1);

    // Painting grass back restores the field: every corner is grass again.
    editor_tiles_paint_disc(&t, 252, 252, 1, 0);
    for (int dz = 0; dz < 3; dz++)
        for (int dx = 0; dx < 3; dx++)
            EXPECT_EQ(tile(30 + dx, 30 + dz), 0);
}

TEST_F(TilePaint, WithoutAMatchingTileTheNeighbourStays)
{
    t.tile_count = 3;  // only grass, dirt and the 0001 corner
    editor_tiles_paint_disc(&t, 252, 252, 1, 1);
    EXPECT_EQ(tile(31, 31), 1);
    EXPECT_EQ(tile(30, 30), 2);
    EXPECT_EQ(tile(31, 30), 0);
    EXPECT_EQ(tile(32, 32), 0);
}

TEST_F(TilePaint, VariantsOfOneCodeAreChosenAtRandom)
{
    t.tile_codes[3] = t.tile_codes[1];  // a second dirt
    t.tile_count = 4;
    int seen[4] = {};
    for (int k = 0; k < 64; k++) {
        editor_tiles_paint_disc(&t, 252, 252, 1, 1);
        seen[tile(31, 31)]++;
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_EQ(seen[1] + seen[3], 64);
}

TEST_F(TilePaint, LockedTerrainKeepsItsTiles)
{
    t.locked = 1;
    editor_tiles_paint_disc(&t, 252, 252, 30, 1);
    for (uint8_t b : t.tilemap)
        ASSERT_EQ(b, 0);
    EXPECT_EQ(t.edited, 0);
}

TEST_F(TilePaint, DiscCoversTheTilesWithinItsRadius)
{
    editor_tiles_paint_disc(&t, 100, 100, 20, 1);
    for (int z = 0; z < 64; z++)
        for (int x = 0; x < 64; x++) {
            float d = std::hypot(float(x * 8 + 4) - 100, float(z * 8 + 4) - 100);
            if (d <= 20) {
                EXPECT_EQ(tile(x, z), 1) << x << "," << z;
            } else if (d > 32) {
                EXPECT_EQ(tile(x, z), 0) << x << "," << z;
            }
        }
}

}  // namespace
