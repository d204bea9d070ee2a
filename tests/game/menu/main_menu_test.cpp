// The main menu and the quit screen in the running game: pointer and keys,
// the input lock, and what the window shows.
#include "harness.h"

#include "game/shell.h"
#include "game/menu/menu.h"
#include "game/menu/pages.h"
#include "game/shell.h"

#include <cstdlib>

namespace {

class main_menu : public menu_harness {
protected:
    void SetUp() override { start(640, 480); }
    // A fresh main menu, reached as a player does: "esc" closes the page
    // and "esc" opens the main menu; drawn once so that its rows have their
    // rectangles.
    void fresh()
    {
        quit_requested = 0;
        if (menu_mode != menu_page::none) {
            key("esc", 27);
            turn();
        }
        key("esc", 27);
        turn(2);
    }
};

TEST_F(main_menu, RowsLieWhereTheLayoutPutsThem)
{
    menu_hover_list rows = menu_main_hover();
    ASSERT_EQ(rows.size(), 9u);
    const menu_rect& first = *rows[0];
    const menu_rect& last = *rows[8];
    EXPECT_EQ(first.x0, 0);
    EXPECT_EQ(first.y0, 52);
    EXPECT_EQ(first.x1, 225);
    EXPECT_EQ(first.y1, 67);
    EXPECT_EQ(last.y0, 217);
    EXPECT_EQ(last.y1, 232);
}

TEST_F(main_menu, ClicksOpenOnlyStrictlyInsideARow)
{
    struct click_case {
        int x, y;
        menu_page expect;
    };
    const click_case cases[] = {
        {100, 60, menu_page::new_race},
        {100, 52, menu_page::main}, // the top edge
        {100, 70, menu_page::main}, // the gap below row 0
        {300, 60, menu_page::main}, // right of every row
    };
    for (const click_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        fresh();
        click(c.x, c.y);
        turn();
        EXPECT_EQ(menu_mode, c.expect);
        EXPECT_EQ(menu_selection, 0);
    }
}

TEST_F(main_menu, PointerSelectsWithoutOpening)
{
    fresh();
    pointer_to(100, 80);
    turn();
    EXPECT_EQ(menu_selection, 1);
    EXPECT_EQ(menu_mode, menu_page::main);
    key("enter", 13);
    turn();
    EXPECT_EQ(menu_mode, menu_page::playback);
}

TEST_F(main_menu, DownThenEnterOpensEachRow)
{
    const menu_page opens[] = {menu_page::new_race,    menu_page::playback, menu_page::series_list,
                               menu_page::time_trial,  menu_page::multiplayer,
                               menu_page::bike_setup,  menu_page::graphics, menu_page::controls,
                               menu_page::quit};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        fresh();
        for (int i = 0; i < k; ++i)
            key("down");
        key("enter", 13);
        turn();
        EXPECT_EQ(menu_mode, opens[k]);
        EXPECT_EQ(menu_selection, 0);
    }
}

TEST_F(main_menu, SelectionStopsAtTheEnds)
{
    fresh();
    key("up");
    turn();
    EXPECT_EQ(menu_selection, 0);
    for (int i = 0; i < 10; ++i)
        key("down");
    turn();
    EXPECT_EQ(menu_selection, 8);
    EXPECT_EQ(menu_mode, menu_page::main);
}

TEST_F(main_menu, StillPointerKeepsTheKeysSelection)
{
    fresh();
    pointer_to(100, 60);
    turn();
    EXPECT_EQ(menu_selection, 0);
    key("down");
    turn(3);
    EXPECT_EQ(menu_selection, 1);
}

TEST_F(main_menu, PointerDoesNotSelectWhileABindingWaits)
{
    fresh();
    menu_binding waiting{"Throttle", "up"};
    capture_binding = &waiting;
    pointer_to(100, 121); // over row 3
    turn();
    EXPECT_EQ(menu_selection, 0);
    capture_binding = nullptr;
    turn();
    EXPECT_EQ(menu_selection, 3);
}

TEST_F(main_menu, SecondPressInTheTurnOfAPageChangeIsLockedOut)
{
    fresh();
    key("enter", 13);
    key("enter", 13);
    turn();
    EXPECT_EQ(menu_mode, menu_page::new_race);
    // A page change locks out the rest of the turn even for the main menu
    // itself: "esc" back to it, then "enter" on the same turn does nothing.
    key("esc", 27);
    key("esc", 27);
    key("enter", 13);
    turn();
    EXPECT_EQ(menu_mode, menu_page::main);
}

TEST_F(main_menu, AnyKeyOnTheQuitScreenQuits)
{
    struct quit_case {
        const char* what;
        void (*act)(main_menu*);
    };
    const quit_case cases[] = {
        {"x", [](main_menu* t) { t->key("x", 'x'); }},
        {"click", [](main_menu* t) { t->click(10, 10); }},
        {"drag",
         [](main_menu* t) {
             program.pointer_left_held = 1;
             t->pointer_to(40, 40);
         }},
    };
    for (const quit_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        pointer_to(20, 20);
        for (int i = 0; i < 8; ++i)
            key("down");
        key("enter", 13);
        turn();
        ASSERT_EQ(menu_mode, menu_page::quit);
        turn(); // a drag is handed on before the frame clears the lock
        c.act(this);
        turn();
        EXPECT_TRUE(quit_requested);
        program.pointer_left_held = 0;
    }
    quit_requested = 0;
}

TEST_F(main_menu, EscOnTheQuitScreenGoesBackToTheGame)
{
    fresh();
    for (int i = 0; i < 8; ++i)
        key("down");
    key("enter", 13);
    turn();
    ASSERT_EQ(menu_mode, menu_page::quit);
    key("esc", 27);
    turn(3);
    EXPECT_EQ(menu_mode, menu_page::none);
    EXPECT_FALSE(quit_requested);
}

TEST_F(main_menu, QuitNeedsASecondPressInALaterTurn)
{
    fresh();
    for (int i = 0; i < 8; ++i)
        key("down");
    key("enter", 13);
    key("enter", 13);
    turn();
    EXPECT_EQ(menu_mode, menu_page::quit);
    EXPECT_FALSE(quit_requested);
    key("enter", 13);
    turn();
    EXPECT_TRUE(quit_requested);
    quit_requested = 0;
}

void expect_grey(const shown_frame& f, int x, int y, int grey)
{
    SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
    auto p = f.at(x, y);
    for (int c : p)
        EXPECT_NEAR(c, grey, 3);
}

TEST_F(main_menu, BoxesShowOverTheLoadingScreen)
{
    fresh();
    turn();
    shown_frame f = read_frame();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    expect_grey(f, 190, 60, 189); // row 0, focused
    expect_grey(f, 190, 80, 51);  // row 1
    expect_grey(f, 190, 70, 26);  // the gap: the backdrop alone
}

// The band of the disclaimer, 444..468, over the full width.
std::vector<uint8_t> disclaimer_band(const shown_frame& f)
{
    return std::vector<uint8_t>(f.rgb.begin() + 444 * 640 * 3, f.rgb.begin() + 468 * 640 * 3);
}

TEST_F(main_menu, DisclaimerFadesOutInTheTenthSecond)
{
    // Frames are drawn before the turn advances the clock.
    menu_open(menu_page::main);
    program.game_clock = 5;
    turn();
    shown_frame shown = read_frame();
    std::vector<uint8_t> band = disclaimer_band(shown);
    int bright = 0;
    for (size_t i = 0; i + 2 < band.size(); i += 3)
        bright += band[i] > 200 && band[i + 1] > 200 && band[i + 2] > 200;
    EXPECT_GT(bright, 100);

    program.game_clock = 10.5;
    turn();
    std::vector<uint8_t> faded = disclaimer_band(read_frame());
    // The quit screen has the same backdrop and build label, and nothing
    // else in that band.
    menu_open(menu_page::quit);
    turn();
    std::vector<uint8_t> without = disclaimer_band(read_frame());
    EXPECT_TRUE(faded == without);
    EXPECT_FALSE(band == without);
}

}  // namespace
