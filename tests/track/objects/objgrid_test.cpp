// The object grid: cells of coordinates, statues in the cells their
// shapes reach, and rebuilding.
#include "objects_fixture.h"

#include <cmath>
#include <limits>

namespace {

using namespace objects_test;
using objgrid_world = objects_world;

// Checks how a coordinate maps to one of eight bands and how statues are entered in the 8 x 8 grid
// built from them. A cell's index is row * 8 + column, with the row taken from z and the column
// from x. The two outer bands are wider than the six between them: on a 1024 ft field they cover
// 0..224 and 800..1024. A statue goes into the cells spanned by its position plus and minus its
// shape's bounding radius, and a rebuild redoes this for all statues.
TEST(ObjgridCell, BandsOfA1024FootField)
{
    struct cell_case {
        float c;
        int cell;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Coordinates off the field, infinities included, go to the nearest end band, and NaN goes to
    // 0. 3e9 is beyond a 32-bit int, so the limits have to be applied before any conversion to
    // int.
    const cell_case cases[] = {
        {0, 0},         {127, 0},      {223.99f, 0},  {224, 1},     {319.99f, 1}, {320, 2},
        {416, 3},       {512, 4},      {608, 5},      {704, 6},     {799.99f, 6}, {800, 7},
        {1000, 7},      {1024, 7},     {-50, 0},      {1e30f, 7},   {-1e30f, 0},  {inf, 7},
        {-inf, 0},      {NAN, 0},      {3e9f, 7},     {-3e9f, 0},
    };
    for (const cell_case& c : cases)
        EXPECT_EQ(objgrid_cell(c.c, 1024), c.cell) << c.c;
    // Every boundary of the central three quarters, 96 ft apart.
    for (int k = 1; k < 8; k++) {
        // k = 1 gives 224 and k = 7 gives 800. An edge belongs to the higher band, and the next
        // float below it to the lower one.
        float edge = 128 + 96 * float(k);
        EXPECT_EQ(objgrid_cell(edge, 1024), k) << edge;
        EXPECT_EQ(objgrid_cell(std::nextafter(edge, 0.0f), 1024), k - 1) << edge;
    }
}

class grid_statues : public objgrid_world {
protected:
    std::string shape_of_radius(const std::string& name, float r)
    {
        // One sphere centred on the origin, so the bounding radius is exactly r.
        return write_track_file(name, "1 0 0 0 " + std::to_string(r) + " 1 1 1\n");
    }
    // Lists cells in ascending order, and a cell twice if it holds the statue twice, so comparing
    // with an exact list also catches duplicates.
    std::vector<int> cells_holding(int i)
    {
        std::vector<int> out;
        for (int c = 0; c < objgrid_cell_count; c++)
            for (int v : objgrid[size_t(c)])
                if (v == i)
                    out.push_back(c);
        return out;
    }
};

TEST_F(grid_statues, StatuesLieInTheCellsTheirShapesReach)
{
    std::string r2 = shape_of_radius("r2.shp", 2);
    std::string r100 = shape_of_radius("r100.shp", 100);
    // Reaches x = 221..225, across the edge at 224, and so lies in columns 0 and 1.
    int a = track_add_statue(223, 0, 500, 0, "m.qb", "t.png", r2.c_str());
    // Reaches x = -2, off the field, which still counts as column 0.
    int b = track_add_statue(0, 0, 1000, 0, "m.qb", "t.png", r2.c_str());
    // Without a usable shape a statue has no extent to enter, so this one and the next end up in
    // no cell.
    int none = track_add_statue(512, 0, 512, 0, "m.qb", "t.png", nullptr);
    int missing = track_add_statue(512, 0, 512, 0, "m.qb", "t.png", "@objtest/missing.shp");
    int big = track_add_statue(512, 0, 512, 0, "m.qb", "t.png", r100.c_str());
    for (int i = 0; i < statues.count; i++)
        objgrid_insert(i);
    // z = 500 lies in row 3 (416..512).
    EXPECT_EQ(cells_holding(a), (std::vector<int>{3 * 8 + 0, 3 * 8 + 1}));
    EXPECT_EQ(cells_holding(b), (std::vector<int>{7 * 8 + 0}));
    EXPECT_TRUE(cells_holding(none).empty());
    EXPECT_TRUE(cells_holding(missing).empty());
    // 412..612 spans rows and columns 2 to 5.
    std::vector<int> expected;
    for (int row = 2; row <= 5; row++)
        for (int column = 2; column <= 5; column++)
            expected.push_back(row * 8 + column);
    EXPECT_EQ(cells_holding(big), expected);
}

TEST_F(grid_statues, RebuildEmptiesAndKeepsEveryCellAscending)
{
    std::string r50 = shape_of_radius("r50.shp", 50);
    for (int i = 0; i < 6; i++)
        track_add_statue(400 + 20 * float(i), 0, 400, 0, "m.qb", "t.png", r50.c_str());
    objgrid_insert(5);  // stale entries that a rebuild must drop
    objgrid_insert(5);
    EXPECT_EQ(objgrid_rebuild(), 0);
    int total = 0;
    for (const auto& cell : objgrid) {
        // Strictly ascending also means that no statue is listed twice in a cell.
        for (int k = 1; k < cell.count; k++)
            EXPECT_LT(cell[k - 1], cell[k]);
        total += cell.count;
    }
    EXPECT_GT(total, 6);
    EXPECT_EQ(cells_holding(5).size(), size_t(2 * 2));  // 450..550 in x, 350..450 in z

    statues[0].x = 1e30f;  // moved far off by the editor
    statues[1].z = NAN;
    objgrid_rebuild();
    // Both ends of the x range fall in the last column, while z = 350..450 still spans rows 2 and
    // 3.
    EXPECT_EQ(cells_holding(0), (std::vector<int>{2 * 8 + 7, 3 * 8 + 7}));
    EXPECT_EQ(cells_holding(1).size(), size_t(2));  // row 0 (NaN), columns 2 and 3
}

}  // namespace
