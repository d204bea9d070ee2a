// The page frame: where a row lands in the window, for windows of 4:3,
// wider and taller.
#include "foundation/gl/view.h"
#include "game/menu/layout.h"
#include "game/menu/widgets.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuLayout, MainMenuRowsFollowTheWindowShape)
{
    struct layout_case {
        int width, height;
        menu_rect first, last;
    };
    // The rows follow the 4:3 part of the window. At 961 x 480 they keep their 225 pixels and
    // shift by (961 - 640) / 2 = 160.5, cut to 160. At 480 x 641 that part is 360 high, so the
    // width is 225 * 360 / 480 = 168.75, cut to 168.
    const layout_case cases[] = {
        {640, 480, {0, 52, 225, 67}, {0, 217, 225, 232}},
        {961, 480, {160, 52, 385, 67}, {160, 217, 385, 232}},
        {480, 641, {0, 179, 168, 191}, {0, 303, 168, 314}},
    };
    // The field of view goes into the half extents, yet the rectangles must come out the same for
    // both.
    for (double fov : {90.0, 110.0}) {
        for (const layout_case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " fov " << fov);
            float hx, hy;
            view_half_extents(float(c.width), float(c.height), fov, &hx, &hy);
            menu_layout l = menu_layout_compute(hx, hy, c.width, c.height, 32, 0, -4.5f);
            menu_rect first = menu_row_rect(l.origin, l.pixels_per_unit, ui_button_width);
            // Menu units grow upward and window rows downward, so the ninth row is eight spacings
            // less.
            menu_vec last_origin = {l.origin[0], l.origin[1] - 8 * ui_row_spacing};
            menu_rect last = menu_row_rect(last_origin, l.pixels_per_unit, ui_button_width);
            for (auto [got, want] : {std::pair{first, c.first}, std::pair{last, c.last}}) {
                EXPECT_EQ(got.x0, want.x0);
                EXPECT_EQ(got.y0, want.y0);
                EXPECT_EQ(got.x1, want.x1);
                EXPECT_EQ(got.y1, want.y1);
            }
        }
    }
}

// The edges count as outside: x hits from 11 to 29 and y from 21 to 39.
TEST(MenuLayout, HitsAreStrictlyInside)
{
    menu_rect r{10, 20, 30, 40};
    EXPECT_TRUE(menu_rect_contains(r, 11, 21));
    EXPECT_TRUE(menu_rect_contains(r, 29, 39));
    EXPECT_FALSE(menu_rect_contains(r, 10, 30));
    EXPECT_FALSE(menu_rect_contains(r, 30, 30));
    EXPECT_FALSE(menu_rect_contains(r, 20, 20));
    EXPECT_FALSE(menu_rect_contains(r, 20, 40));
}

}  // namespace
