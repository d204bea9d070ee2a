// The menu system. It owns the open page (menu_mode), the one row
// selection all pages share, the input lock and the binding capture; it
// dispatches drawing and key presses to the open page and moves the
// selection under the pointer. Rows store their hit rectangles when they
// are drawn, so input always tests the rectangles of the last frame.
// Pages whose rows are not built yet show the backdrop only, and "esc",
// which the step input handles, closes them.
#include "game/menu/menu.h"

#include "game/chat/chat_line.h"
#include "game/menu/pages.h"
#include "game/menu/setup_pages.h"
#include "game/menu/widgets.h"
#include "game/shell.h"
#include "platform/input/input.h"

#include <GL/gl.h>

// Routes drawing, hover and key codes to whichever page is open. Hover turns the pointer position
// into the shared selection, and a page's input then tests the code against the selected row, so a
// click works on the row that hover chose. Opening a page changes only the mode and the selection;
// the next draw and input calls pick up the new page through the switches below. A new page needs
// its case in each switch that applies to it.
menu_page menu_mode = menu_page::none;
int menu_selection;
int menu_input_lock;
menu_key_codes menu_keys;

// Kept so that a resting pointer does not take the selection back from the arrow keys on every
// call.
static struct {
    int x = 0, y = 0; // pointer position at the last hover
} hover;

void menu_keys_resolve(bram_window* win)
{
    struct named {
        int* code;
        const char* name;
    };
    const named keys[] = {
        {&menu_keys.up, "up"},           {&menu_keys.down, "down"},
        {&menu_keys.left, "left"},       {&menu_keys.right, "right"},
        {&menu_keys.enter, "enter"},     {&menu_keys.keypad_enter, "keypad enter"},
        {&menu_keys.esc, "esc"},         {&menu_keys.pause, "pause"},
        {&menu_keys.cursor_left, "cursor-left"}, {&menu_keys.cursor_right, "cursor-right"},
        {&menu_keys.page_up, "page up"}, {&menu_keys.page_down, "page down"},
    };
    // A name the lookup fails on gets code 0, which menu_activates rejects before it compares any
    // keys.
    for (const named& k : keys)
        if (!input_key_lookup(win, k.code, k.name))
            *k.code = 0;
}

void menu_open(menu_page page)
{
    menu_mode = page;
    // The selection is shared and pages differ in row count, so an old index could lie past the
    // new page's last row. A caller that wants another row must set it after this call.
    menu_selection = 0;
}

void menu_move_selection(int code, int last_row)
{
    if (code == menu_keys.down)
        ++menu_selection;
    else if (code == menu_keys.up)
        --menu_selection;
    // The selection stops at both ends and does not wrap. The clamp runs for every code, so it
    // also pulls in an index left too large by a list that has shrunk.
    if (menu_selection < 0)
        menu_selection = 0;
    if (menu_selection > last_row)
        menu_selection = last_row;
}

bool menu_activates(int code, const menu_rect& row)
{
    // Without this test code 0 would match enter or keypad enter whenever that key was not
    // resolved.
    if (code == 0) // a key the keyboard lacks
        return false;
    if (code == ' ' || code == menu_keys.enter || code == menu_keys.keypad_enter)
        return true;
    // Keys activate the row wherever the pointer is; only the click has to lie inside its
    // rectangle.
    return code == menu_keys.cursor_left && menu_rect_contains(row, program.pointer_x, program.pointer_y);
}

void menu_choice_step(menu_choice* c, int code)
{
    // With no options the wrap below would leave current at -1.
    if (c->option_count <= 0)
        return;
    if (code == menu_keys.left)
        --c->current;
    else if (code == menu_keys.right || menu_activates(code, c->rect))
        ++c->current;
    else
        return;
    // Steps wrap around: with 5 options, left from 0 gives -1 and then 4, right from 4 gives 5 and
    // then 0.
    if (c->current < 0)
        c->current = c->option_count - 1;
    if (c->current >= c->option_count)
        c->current = 0;
}

// The position of a rectangle in the returned list becomes the selection, so each page must list
// its rectangles in row order. Pages without a case give an empty list, and the pointer then
// leaves their selection alone.
static menu_hover_list menu_page_hover(menu_page page)
{
    switch (page) {
    case menu_page::main:
        return menu_main_hover();
    case menu_page::new_race:
        return menu_new_race_hover();
    case menu_page::list:
        return menu_list_page_hover();
    case menu_page::playback:
        return menu_playback_hover();
    case menu_page::time_trial:
        return menu_time_trial_hover();
    case menu_page::bike_setup:
        return menu_bike_setup_hover();
    case menu_page::suspension:
        return menu_suspension_hover();
    case menu_page::stability:
        return menu_stability_hover();
    case menu_page::controls:
        return menu_controls_hover();
    case menu_page::graphics:
        return menu_graphics_hover();
    case menu_page::series_list:
        return menu_series_list_hover();
    case menu_page::series:
        return menu_series_hover();
    case menu_page::multiplayer:
        return menu_multiplayer_hover();
    default:
        return {};
    }
}

void menu_hover_select()
{
    // A capture in progress keeps its row selected. The position is not stored in that case, so a
    // move made meanwhile still counts once the capture ends.
    if (capture_binding || (program.pointer_x == hover.x && program.pointer_y == hover.y))
        return;
    hover.x = program.pointer_x;
    hover.y = program.pointer_y;
    menu_hover_list rows = menu_page_hover(menu_mode);
    // The first hit wins. If the pointer is over no row, the last selection stays.
    for (size_t i = 0; i < rows.size(); ++i)
        if (menu_rect_contains(*rows[i], program.pointer_x, program.pointer_y)) {
            menu_selection = int(i);
            return;
        }
}

// Passes the code to the open page and returns that page's result. While the lock is set, or when
// no page is open, nothing is done and the result is 0.
int menu_dispatch_input(int code)
{
    if (menu_input_lock)
        return 0;
    switch (menu_mode) {
    case menu_page::none:
        return 0;
    case menu_page::main:
        return menu_main_page_input(code);
    case menu_page::new_race:
        return menu_new_race_page_input(code);
    case menu_page::list:
        return menu_list_page_input(code);
    case menu_page::playback:
        return menu_playback_page_input(code);
    case menu_page::time_trial:
        return menu_time_trial_page_input(code);
    case menu_page::bike_setup:
        return menu_bike_setup_page_input(code);
    case menu_page::suspension:
        return menu_suspension_page_input(code);
    case menu_page::stability:
        return menu_stability_page_input(code);
    case menu_page::controls:
        return menu_controls_page_input(code);
    case menu_page::graphics:
        return menu_graphics_page_input(code);
    case menu_page::series_list:
        return menu_series_list_input(code);
    case menu_page::series:
        return menu_series_page_input(code);
    case menu_page::multiplayer:
        return menu_multiplayer_page_input(code);
    case menu_page::console:
        // The chat line's handler gives no result here, so every code on the console page reports
        // 1.
        chat_line_input(code);
        return 1;
    case menu_page::quit:
        // Only raises the flag, without looking at which code arrived; the page stays open.
        quit_requested = 1;
        return 1;
    default:
        return 0;
    }
}

void menu_draw()
{
    // Returns before touching GL state, so the scene's settings survive when no menu is shown.
    if (menu_mode == menu_page::none)
        return;
    // Whatever the scene left on, pages are flat and unlit.
    glDisable(GL_DEPTH_TEST);
    // These states are not restored afterwards; whatever draws next with depth, lighting or fog
    // has to enable them itself.
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    switch (menu_mode) {
    case menu_page::main:
        menu_page_main();
        break;
    case menu_page::new_race:
        menu_page_new_race();
        break;
    case menu_page::list:
        menu_page_list();
        break;
    case menu_page::playback:
        menu_page_playback();
        break;
    case menu_page::time_trial:
        menu_page_time_trial();
        break;
    case menu_page::bike_setup:
        menu_page_bike_setup();
        break;
    case menu_page::suspension:
        menu_page_suspension();
        break;
    case menu_page::stability:
        menu_page_stability();
        break;
    case menu_page::controls:
        menu_page_controls();
        break;
    case menu_page::graphics:
        menu_page_graphics();
        break;
    case menu_page::series_list:
        menu_page_series_list();
        break;
    case menu_page::series:
        menu_page_series();
        break;
    case menu_page::multiplayer:
        menu_page_multiplayer();
        break;
    case menu_page::console:
        menu_page_console();
        break;
    case menu_page::quit:
        menu_page_quit();
        break;
    default:
        ui_draw_backdrop();
        break;
    }
}
