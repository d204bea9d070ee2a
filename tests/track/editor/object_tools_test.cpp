// The object tools (presses kept right of the side panel, world x >= 150):
// gates moved and turned, billboards laid and kept,
// statues copied and kept, decal chains and deletes, and a locked terrain.
#include "track/editor/object_tools.h"

#include "editor_world.h"
#include "track/objects/billboard.h"
#include "track/objects/flagger.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/terrain/decal_grid.h"

#include <cmath>

namespace {

using namespace editor_test;

struct ObjectTools : editor_world {
    void mode(editor_mode m) { editor_set_mode(m); }
    // Moves the pointer to (x, z) and runs one held step there.
    static void drag_to(float x, float z)
    {
        point_at(x, z);
        steps(1);
    }
    // One decal 4 ft long (aspect 0.5) facing angle a at (x, z).
    static void add_decal(float x, float z, float a)
    {
        terrain& t = terrain_instance;
        t.has_decals = 1;
        t.decals.push_back({0, x, z, a, 4, 0.5f, std::sin(a), std::cos(a)});
        t.decal_names.push_back("@flat/decal.png");
        decal_grid_rebuild(&t);
    }
};

TEST_F(ObjectTools, GateMovesAndTurns)
{
    open("flat");
    mode(editor_mode::timing_gate);
    timing_gate& g = timing.gates[0];  // (356, 0, 356) facing -z, radius 30
    g.point[1] = 3;
    point_at(360, 356);
    press(edit_key);
    EXPECT_EQ(editor.selected_gate, 0);
    drag_to(300, 300);
    release(edit_key);
    EXPECT_EQ(g.point[0], 300);
    EXPECT_EQ(g.point[1], 0);
    EXPECT_EQ(g.point[2], 300);

    point_at(301, 272);  // near the handle at (300, 270)
    press(edit_key);
    EXPECT_EQ(editor.drag_state, editor_drag::turn);
    drag_to(300, 340);
    EXPECT_EQ(g.direction[0], 0);
    EXPECT_EQ(g.direction[2], 40);
    EXPECT_EQ(g.radius, 40);
    drag_to(300, 300);  // onto its own point: it keeps its turn
    EXPECT_EQ(g.direction[2], 40);
    EXPECT_EQ(g.radius, 40);
    release(edit_key);
    EXPECT_EQ(terrain_instance.edited, 1);
}

TEST_F(ObjectTools, BillboardStrokeLaysSpacedTintedCopies)
{
    open("flat");
    track_add_billboard(200, 0.5f, 200, 4, 0.5f, "#ff8000#@flat/ground.png");
    int first = billboards.count;
    mode(editor_mode::billboards);
    point_at(300, 100);
    press(edit_key);
    ASSERT_EQ(billboards.count, first + 1);
    EXPECT_EQ(billboards[first].r, 0xff);
    EXPECT_EQ(billboards[first].g, 0x80);
    EXPECT_EQ(billboards[first].b, 0);
    EXPECT_EQ(billboards[first].y_offset, 0.5f);
    for (int k = 1; k <= 80; k++)
        drag_to(300 + 0.25f * float(k), 100);
    release(edit_key);
    int laid = billboards.count - first - 1;
    EXPECT_GE(laid, 9);
    EXPECT_LE(laid, 11);
    for (int i = first; i < billboards.count; i++)
        for (int k = i + 1; k < billboards.count; k++)
            EXPECT_GE(std::hypot(billboards[i].x - billboards[k].x, billboards[i].z - billboards[k].z),
                      2.0f);

    // A press on a billboard selects it and lays nothing.
    int count = billboards.count;
    point_at(200, 200);
    press(edit_key);
    release(edit_key);
    EXPECT_EQ(billboards.count, count);
    EXPECT_EQ(editor.selected_billboard, first - 1);
    type('x');
    EXPECT_EQ(billboards.count, count - 1);
    EXPECT_EQ(billboard_sort_buffer.count, 2 * billboards.count);
}

TEST_F(ObjectTools, ProgramObjectsAreNeverDeleted)
{
    open("flat");
    int count = billboards.count;
    mode(editor_mode::billboards);
    point_at(0, 0);  // the thrown-dirt pool
    type('x');
    EXPECT_EQ(billboards.count, count);
    mode(editor_mode::statues);
    point_at(statues[0].x, statues[0].z);  // a start gate's
    type('x');
    EXPECT_EQ(statues.count, 4);
}

// The start flagger's, the lap board's and a gate flagger's billboards
// come from "flaggers", which the editor never writes: 'x' leaves them.
TEST_F(ObjectTools, FlaggerBillboardsAreNeverDeleted)
{
    install("flat");
    world.write("flat/flaggers", "[100 0 100] [104 0 100] 6 0.5 1.5 @flat/ground.png\n"
                                 "[120 0.5 100] 8 0.5 @flat/ground.png\n"
                                 "[140 0 100] 6 0.5 0 1 -1 -1 @flat/ground.png @flat/ground.png\n");
    ASSERT_EQ(load("flat"), 1);
    ASSERT_EQ(flaggers.count, 1);
    int count = billboards.count;
    mode(editor_mode::billboards);
    for (float x : {100.0f, 120.0f, 140.0f}) {
        point_at(x, 100);
        type('x');
        EXPECT_EQ(billboards.count, count) << x;
    }
}

TEST_F(ObjectTools, StatueCopiedToThePointerAndTurned)
{
    open("flat");
    mode(editor_mode::statues);
    point_at(statues[1].x, statues[1].z);
    press(edit_key);
    release(edit_key);
    EXPECT_EQ(editor.selected_statue, 1);
    point_at(300, 120);
    EXPECT_EQ(type('d'), 1);
    ASSERT_EQ(statues.count, 5);
    const statue& s = statues[4];
    EXPECT_EQ(s.x, 300);
    EXPECT_EQ(s.z, 120);
    EXPECT_EQ(s.angle, statues[1].angle);
    EXPECT_NE(s.collision, nullptr);
    EXPECT_STREQ(s.model_name, "@startgate.qb");

    // Its handle 4 ft behind turns it toward the pointer.
    float hx = s.x - 4 * std::sin(s.angle), hz = s.z - 4 * std::cos(s.angle);
    point_at(hx, hz);
    press(edit_key);
    EXPECT_EQ(editor.selected_statue, 4);
    EXPECT_EQ(editor.drag_state, editor_drag::turn);
    drag_to(300, 110);
    release(edit_key);
    EXPECT_NEAR(statues[4].angle, 0, 1e-6);

    type('x');  // not on a statue
    EXPECT_EQ(statues.count, 5);
    point_at(300, 120);
    type('x');
    EXPECT_EQ(statues.count, 4);
}

// Flow2 lays each decal's far end on the previous one's handle end.
TEST_F(ObjectTools, DecalChainEndToEndAndDeletes)
{
    open("flat");
    add_decal(260, 260, 0);
    mode(editor_mode::decals);
    editor.decal_rule = editor_decal_rule::flow2;
    editor.decal_spacing = 1;  // decals 4 ft apart
    editor.selected_decal = 0;
    point_at(260, 200);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(type('d'), 1);
    const auto& d = terrain_instance.decals;
    ASSERT_EQ(d.size(), 4u);
    for (size_t k = 1; k < 4; k++) {
        float qx = d[k - 1].x - d[k - 1].sin_angle * 2, qz = d[k - 1].z - d[k - 1].cos_angle * 2;
        EXPECT_NEAR(d[k].x + d[k].sin_angle * 2, qx, 1e-4) << k;
        EXPECT_NEAR(d[k].z + d[k].cos_angle * 2, qz, 1e-4) << k;
    }
    EXPECT_NEAR(d[3].z, 260 - 12, 1e-3);  // each 4 ft on toward the pointer

    point_at(d[3].x + 0.3f, d[3].z);
    type('x');
    EXPECT_EQ(d.size(), 3u);
    EXPECT_EQ(terrain_instance.decal_names.size(), 3u);
    point_at(260, 250);
    type('X');
    EXPECT_TRUE(d.empty());
}

TEST_F(ObjectTools, DecalPressPlacesAndDragsMoveAndTurn)
{
    open("flat");
    add_decal(260, 260, 0);
    mode(editor_mode::decals);
    editor.decal_rule = editor_decal_rule::random;
    point_at(300, 300);
    press(edit_key);  // empty ground: a new decal here
    release(edit_key);
    const auto& d = terrain_instance.decals;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].x, 300);
    EXPECT_GE(d[1].angle, -3.1415927f);
    EXPECT_LE(d[1].angle, 3.1415927f);
    point_at(260, 260);
    press(edit_key);
    EXPECT_EQ(editor.selected_decal, 0);
    drag_to(250, 240);
    release(edit_key);
    EXPECT_EQ(d[0].x, 250);
    EXPECT_EQ(d[0].z, 240);
    EXPECT_EQ(decal_grid_query(&terrain_instance, 249, 239, 251, 241).front(), 0);
}

TEST_F(ObjectTools, LockedTerrainKeepsGatesStatuesAndTiles)
{
    open("flat");
    terrain_instance.locked = 1;
    mode(editor_mode::timing_gate);
    point_at(356, 356);
    press(edit_key);
    drag_to(300, 300);
    release(edit_key);
    EXPECT_EQ(timing.gates[0].point[0], 356);

    mode(editor_mode::statues);
    point_at(statues[1].x, statues[1].z);
    press(edit_key);
    float x = statues[1].x;
    drag_to(100, 100);
    release(edit_key);
    EXPECT_EQ(statues[1].x, x);
    type('d');
    EXPECT_EQ(statues.count, 4);

    track_add_billboard(200, 0.5f, 200, 4, 0.5f, "@flat/ground.png");
    int count = billboards.count;
    mode(editor_mode::billboards);
    point_at(300, 100);
    press(edit_key);
    release(edit_key);
    EXPECT_EQ(billboards.count, count + 1);
    add_decal(260, 260, 0);
    mode(editor_mode::decals);
    point_at(260, 260);
    type('X');
    EXPECT_TRUE(terrain_instance.decals.empty());
    EXPECT_EQ(terrain_instance.edited, 0);
}

}  // namespace
