/*
 * Drains window events until the step's deadline, recording a close request and the left button's
 * state before each event goes to the menu. Key releases still take part in the page-change check
 * but are not dispatched.
 */
#include "game/pending/bindings.h"

#include "game/menu/menu.h"
#include "game/shell.h"
#include "platform/input/input.h"

void bindings_resolve() {}
void bindings_close() {}

// An event that finds the page changed since the previous event locks the
// menu for the rest of the frame.
static void step_menu_event(int code, int pressed)
{
    static menu_page last_page;
    static bool seen_one;
    if (seen_one && menu_mode != last_page)
        menu_input_lock = 1;
    last_page = menu_mode;
    seen_one = true;
    if (!pressed)
        return;
    if (code == menu_keys.esc) {
        // The press toggles the menu. One that closes it stops here, while one that opens the main
        // page is also dispatched to that page.
        menu_open(menu_mode == menu_page::none ? menu_page::main : menu_page::none);
        if (menu_mode == menu_page::none)
            return;
    }
    if (menu_mode != menu_page::none)
        menu_dispatch_input(code);
}

int step_input(double deadline)
{
    // Splits the deadline into whole seconds and microseconds: 2.25 becomes 2 and 250000.
    int s = int(deadline);
    int us = int((deadline - s) * 1000000.0);
    int code, pressed;
    while (input_get_event_until(program.window, &code, &pressed, s, us)) {
        if (code == key_close && pressed)
            quit_requested = 1;
        if (code == menu_keys.cursor_left)
            program.pointer_left_held = pressed;
        step_menu_event(code, pressed);
    }
    return 1;
}
