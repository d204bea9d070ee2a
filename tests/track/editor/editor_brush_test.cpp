// The height brushes: exact heights after held strokes, Smooth's carried
// disc sums against a full recount, Smudge, Snap, the gradients and a
// locked terrain.
#include "editor_fixture.h"

#include <cmath>
#include <random>

namespace {

using EditorBrush = editor_fixture;

// The centre climbs 8 in all, from -5 to 3. The weight falls evenly from 1 at 8 ft to 0 at 64 ft,
// so column 73, 36 ft out, gets (64 - 36) / 56 = 0.5 and rises by 4 to -1.
TEST_F(EditorBrush, RaiseHeldOneSecondRisesOnceWithTheFallOff)
{
    int changes = field->change_count;
    press(320, 256);
    // The first application comes on the first step after the press and the others follow 32 steps
    // apart, so 128 steps hold four.
    steps(128);
    EXPECT_EQ(field->change_count, changes + 4);  // four applications
    EXPECT_FLOAT_EQ(height(64, 64), 3);
    EXPECT_FLOAT_EQ(height(66, 64), 3);   // at the inner radius
    EXPECT_FLOAT_EQ(height(73, 64), -1);  // weight 0.5
    EXPECT_FLOAT_EQ(height(80, 64), -5);  // at the outer radius
    EXPECT_FLOAT_EQ(height(64, 73), -1);
    EXPECT_EQ(editor.undo_pending, 1);
    EXPECT_STREQ(editor.status, "Update needed!");
    EXPECT_EQ(field->edited, 1);
}

// Lowering takes 8 off the centre, from -5 to -13, except under raise_only, which refuses any
// change downwards.
TEST_F(EditorBrush, LowerFollowsTheSubMode)
{
    struct sub_case {
        editor_sub_mode sub;
        float centre;
    };
    for (sub_case c : {sub_case{editor_sub_mode::raise_only, -5}, {editor_sub_mode::assign, -13},
                       {editor_sub_mode::lower_only, -13}}) {
        // Each case needs fresh ground at -5; otherwise the strokes would add up.
        SetUp();
        editor.mode = editor_mode::lower;
        editor.sub_mode = c.sub;
        press(320, 256);
        steps(128);
        EXPECT_FLOAT_EQ(height(64, 64), c.centre) << int(c.sub);
    }
}

TEST_F(EditorBrush, SmoothAveragesTheDiscWithBorderSamplesRepeated)
{
    // One sample of 9 on flat ground makes each mean easy to read: it is 9 times the number of
    // hits, divided by the sample count.
    auto spike_field = [](int at) {
        return [at](int i, int j) { return i == at && j == 32 ? 9.0f : 0.0f; };
    };
    // Strength 1: the row's three samples.
    open(6, 4, spike_field(32));
    editor.mode = editor_mode::smooth;
    editor.strength = 1;
    // Pixel (192, 128) is world (128, 128), which is grid point (32, 32) at 4 ft spacing.
    press(64 + 128, 128);
    steps(1);
    EXPECT_FLOAT_EQ(height(31, 32), 3);
    EXPECT_FLOAT_EQ(height(32, 32), 3);
    EXPECT_FLOAT_EQ(height(33, 32), 3);
    // At strength 1 the disc is a single row, so the row next to the spike never reads it.
    EXPECT_FLOAT_EQ(height(32, 31), 0);

    // At column 0 the sample left of the border is the border again.
    open(6, 4, spike_field(0));
    editor.mode = editor_mode::smooth;
    editor.strength = 1;
    press(64, 128);
    steps(1);
    // Column 0 reads columns 0, 0 and 1, so the spike counts twice: 18 / 3 = 6. Column 1 reads it
    // once.
    EXPECT_FLOAT_EQ(height(0, 32), 6);
    EXPECT_FLOAT_EQ(height(1, 32), 3);

    // Strength 2: 3 rows of 5 samples.
    open(6, 4, spike_field(32));
    editor.mode = editor_mode::smooth;
    editor.strength = 2;
    // The corner points checked below lie about 8.9 ft from the centre, so full weight has to
    // reach further than the 8 ft seen in the Raise test.
    editor.focus = 0.25f;
    press(64 + 128, 128);
    steps(1);
    // Each of these 15 points has the spike in its disc exactly once: 9 / 15 = 0.6. Two rows or
    // three columns away the disc misses it.
    for (int j = 31; j <= 33; ++j)
        for (int i = 30; i <= 34; ++i)
            EXPECT_NEAR(height(i, j), 0.6f, 1e-5) << i << " " << j;
    EXPECT_FLOAT_EQ(height(32, 30), 0);
    EXPECT_FLOAT_EQ(height(35, 32), 0);
}

// The disc mean counted sample by sample, indices limited to the grid.
float recount(const std::vector<float>& h, int n, int c, int x, int z)
{
    double sum = 0;
    int count = 0;
    for (int j = -(c - 1); j <= c - 1; ++j) {
        // Half the width of row j, rounded to whole samples. For c = 7 and j = 6, sqrt(13) = 3.6
        // gives 4, so the row has 9 samples.
        int w = int(std::nearbyint(std::sqrt(float(c * c - j * j))));
        for (int i = x - w; i <= x + w; ++i) {
            // An index past the border reads the border sample again and still counts, so the
            // divisor is the same everywhere on the grid.
            sum += h[size_t(std::clamp(z + j, 0, n - 1)) * size_t(n) + size_t(std::clamp(i, 0, n - 1))];
            ++count;
        }
    }
    return float(sum / count);
}

TEST_F(EditorBrush, SmoothCarriedSumsMatchAFullRecount)
{
    // The fixed seed gives the same ground on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-50, 50);
    std::vector<float> ground(size_t(terrain_grid_size(6)) * size_t(terrain_grid_size(6)));
    for (float& v : ground)
        v = value(rng);
    int n = terrain_grid_size(6);
    // The middle, the left and right borders, two opposite corners and a spot near the top edge,
    // so that the discs run over the border on different sides.
    const std::array<float, 2> spots[] = {{320, 256}, {64, 256}, {64 + 511, 256}, {64, 0}, {575, 511}, {300, 3}};
    for (float strength : {1.0f, 2.0f, 7.0f, 40.0f})
        for (auto [px, py] : spots) {
            // The field is rebuilt for each case because a stroke changes it. The recount reads
            // the untouched ground, as the brush must average the heights from before the
            // application.
            open(6, 4, [&](int i, int j) { return ground[size_t(j) * size_t(n) + size_t(i)]; });
            editor.mode = editor_mode::smooth;
            editor.strength = strength;
            editor.focus = 1;  // full weight inside the brush
            press(px, py);
            steps(1);
            int c = int(strength);
            float cx = px - 64, cz = py;
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < n; ++x) {
                    // Only points strictly inside the 64 ft brush are compared, since the others
                    // aren't smoothed.
                    if (!(std::hypot(float(x) * 4 - cx, float(z) * 4 - cz) < 64))
                        continue;
                    ASSERT_NEAR(height(x, z), recount(ground, n, c, x, z), 1e-4)
                        << strength << " at " << x << ", " << z;
                }
        }
}

TEST_F(EditorBrush, SmudgeDrawsTheGroundFromBehindTheDrag)
{
    open(6, 4, [](int i, int) { return float(i) * 4; });  // h = x
    editor.mode = editor_mode::smudge;
    editor.strength = 1;
    press(320, 256);
    auto [sx, sz] = editor_cursor_world();
    // The drag starts at the pressed point, world (256, 256).
    editor.smudge_x = sx;
    editor.smudge_z = sz;
    pointer(330, 256);  // dragged 10 ft toward +x
    steps(1);
    // Inside r = 8 ft of (266, 256): the mean of h(x) and h(x - 2).
    for (int i = 65; i <= 68; ++i)
        EXPECT_FLOAT_EQ(height(i, 64), float(i) * 4 - 1) << i;
    EXPECT_FLOAT_EQ(height(66, 65), 66 * 4 - 1);
    EXPECT_FLOAT_EQ(height(90, 64), 90 * 4);  // outside the brush
    // The smudge point has followed the pointer to 1 ft short of its x of 266.
    EXPECT_NEAR(editor.smudge_x, 265, 1e-4);

    std::vector<float> before = field->heights;
    // That last foot draws nothing more: the ground moves with the drag and not with the time the
    // button is held.
    steps(127);  // the pointer stays
    EXPECT_EQ(field->heights, before);
}

TEST_F(EditorBrush, SnapLaysACellOnItsTwoTriangles)
{
    // Corners of the 4 x 4 cell at grid (32, 32) that no plane holds, and
    // a bump inside it.
    auto ground = [](int i, int j) {
        // A plane through the first three corners would put the fourth at 4 + 8 = 12. It is 0, so
        // the cell folds along a diagonal.
        if (i == 32 && j == 32) return 0.0f;
        if (i == 36 && j == 32) return 4.0f;
        if (i == 32 && j == 36) return 8.0f;
        if (i == 36 && j == 36) return 0.0f;
        if (i == 34 && j == 33) return 20.0f;
        return 1.0f;
    };
    open(6, 4, ground);
    editor.mode = editor_mode::snap;
    editor.strength = 4;  // the spacing: each point snaps to itself
    press(64 + 34 * 4 + 1, 33 * 4 + 1);
    // Snap applies every 16 steps here, so 64 steps make four changes. They are counted even
    // though each point gets its own height back.
    steps(16 * 4);
    EXPECT_FLOAT_EQ(height(34, 33), 20);
    EXPECT_EQ(field->change_count, 1 + 4);

    // Four steps: the cell's corners, read through the triangles of a
    // field four times coarser.
    auto coarse = terrain_test_field(4, 16, [&](int i, int j) { return ground(4 * i, 4 * j); });
    editor.strength = 16;
    press(64 + 34 * 4 + 1, 33 * 4 + 1);
    steps(1);
    for (int j = 32; j <= 36; ++j)
        for (int i = 32; i <= 36; ++i)
            EXPECT_FLOAT_EQ(height(i, j), terrain_height_at(*coarse, float(i) * 4, float(j) * 4)) << i << " " << j;
    // The bump of 20 is gone. The point lies 0.5 along x and 0.25 along z in the triangle holding
    // the corners 0, 4 and 0, which gives 0 + 0.5 * 4 - 0.25 * 4 = 1.
    EXPECT_FLOAT_EQ(height(34, 33), 1);
    EXPECT_FLOAT_EQ(height(37, 33), 1);  // outside the cell

    // A plane stays a plane.
    open(6, 4, [](int i, int j) { return 0.5f * float(i) - 0.25f * float(j); });
    std::vector<float> plane = field->heights;
    editor.mode = editor_mode::snap;
    editor.strength = 16;
    press(64 + 34 * 4 + 1, 33 * 4 + 1);
    steps(1);
    for (size_t k = 0; k < plane.size(); ++k)
        ASSERT_NEAR(field->heights[k], plane[k], 1e-5) << k;
}

// Sets a profile that climbs 0.1 per foot, along a line running in +x from A at (200, 256). Grid
// point (64, 64) is 56 ft along it and reads 5.6.
void ramp_profile()
{
    editor.profile[0] = {0, 0};
    editor.profile[1] = {100, 10};
    editor.profile_count = 2;
    editor.gradient_a = {200, 256};
    editor.gradient_b = {300, 256};
}

TEST_F(EditorBrush, LinearPaintApproachesTheProfileByTheStrength)
{
    editor.mode = editor_mode::gradient_linear_paint;
    editor.strength = 0.5f;
    ramp_profile();
    press(320, 256);
    EXPECT_FLOAT_EQ(height(64, 64), -5);
    steps(1);
    // Half of the gap of 10.6 between -5 and 5.6 is closed.
    EXPECT_NEAR(height(64, 64), 0.3f, 1e-5);
    steps(32);
    // The second application closes the other half, as the strength adds up against the height at
    // the start of the stroke. Halving the remaining gap would give only 2.95. Further
    // applications stay at the profile.
    EXPECT_NEAR(height(64, 64), 5.6f, 1e-5);
    steps(64);
    EXPECT_NEAR(height(64, 64), 5.6f, 1e-5);

    // Linear Add lays the profile on top of the reference.
    SetUp();
    editor.mode = editor_mode::gradient_linear_add;
    editor.strength = 1;
    ramp_profile();
    press(320, 256);
    steps(1);
    // The same 5.6 is added to the reference height of -5.
    EXPECT_NEAR(height(64, 64), 0.6f, 1e-5);
}

TEST_F(EditorBrush, PaintWithAnEmptyProfilePullsTheGroundToZero)
{
    editor.mode = editor_mode::gradient_linear_paint;
    press(320, 256);
    steps(1);
    EXPECT_FLOAT_EQ(height(64, 64), 0);
    editor.mode = editor_mode::gradient_radial_paint;
    press(200, 200);
    steps(1);
    EXPECT_FLOAT_EQ(height(34, 50), 0);
}

TEST_F(EditorBrush, GradientPointsOnTopOfEachOtherLayNothing)
{
    editor.mode = editor_mode::gradient_linear_paint;
    ramp_profile();
    editor.gradient_b = editor.gradient_a;
    int changes = field->change_count;
    press(320, 256);
    // 33 steps reach two application times, and neither may change the field or leave an undo
    // level pending.
    steps(33);
    EXPECT_FLOAT_EQ(height(64, 64), -5);
    EXPECT_EQ(field->change_count, changes);
    EXPECT_EQ(editor.undo_pending, 0);
}

TEST_F(EditorBrush, RadialReadsTheDistanceFromTheLineBehindA)
{
    ramp_profile();
    struct radial_case {
        float x, z, value;
    };
    // At 0.1 per foot each value is a tenth of the distance read. The third point is 50 ft from A,
    // as 30 and 40 are the sides of a right triangle, which gives 5.
    const radial_case cases[] = {
        {180, 264, 0.8f},  // 20 ft behind A, 8 ft off the line
        {250, 256, 5},     // ahead of A: the distance from A
        {230, 296, 5},     // 30 along, 40 off
        {200, 256, 0},
    };
    for (radial_case c : cases)
        EXPECT_FLOAT_EQ(editor_gradient_value(c.x, c.z), c.value) << c.x << " " << c.z;

    editor.mode = editor_mode::gradient_radial_paint;
    editor.strength = 1;
    press(180 + 64, 256);
    steps(1);
    EXPECT_FLOAT_EQ(height(45, 64), 0);    // (180, 256): on the line behind A
    EXPECT_FLOAT_EQ(height(45, 66), 0.8f); // 8 ft off it
}

TEST_F(EditorBrush, ALockedTerrainKeepsItsHeights)
{
    field->locked = 1;
    std::vector<float> before = field->heights;
    for (editor_mode m : {editor_mode::raise, editor_mode::snap, editor_mode::gradient_linear_paint}) {
        editor.mode = m;
        editor.strength = 8;
        ramp_profile();
        press(320, 256);
        // Cleared after the press, so that the check below sees this stroke set it again.
        editor.undo_pending = 0;
        steps(40);
        EXPECT_EQ(field->heights, before) << int(m);
        // A stroke on locked ground still sets the status and a pending undo level; only the
        // heights and the edited flag stay as they were.
        EXPECT_STREQ(editor.status, "Update needed!");
        EXPECT_EQ(editor.undo_pending, 1);
        EXPECT_EQ(field->edited, 0);
    }
}

TEST_F(EditorBrush, PanningKeepsTheGroundUnderThePointer)
{
    pointer(300, 200);
    editor.panning = 1;
    // Panning works from the pointer's move since the last position, here 40 px right and 50 up.
    // At zoom 2 a pixel covers half a foot, so a shift that ignored the zoom would fail the
    // comparison.
    editor.pan_last_x = 300;
    editor.pan_last_y = 200;
    editor.zoom = 2;
    auto before = editor_cursor_world();
    pointer(340, 150);
    steps(1);
    auto after = editor_cursor_world();
    EXPECT_FLOAT_EQ(after[0], before[0]);
    EXPECT_FLOAT_EQ(after[1], before[1]);
    EXPECT_FLOAT_EQ(editor.pan_last_x, 340);
}

} // namespace
