// The Customize Controls page: the twenty bindings, each bound to a key or
// to a controller axis. Activating a row starts a capture; the step input
// completes it with the next key or the first watched axis pushed past
// half travel.
#include "game/menu/setup_pages.h"

#include "foundation/core/debug.h"
#include "game/input/capture.h"
#include "game/menu/menu.h"
#include "game/menu/setup_rows.h"
#include "game/menu/widgets.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/input/axes.h"
#include "platform/log/log.h"

#include <GL/gl.h>

#include <array>
#include <cstdlib>

namespace {

constexpr float back_y = -2;
constexpr float first_y = back_y - 0.5f - ui_row_spacing;
constexpr float row_label = 0.25f;
// An axis read beyond half its travel is not centred.
constexpr int centred_reading = 16384;

menu_button back{"Back to Main Menu"};

settings_table& s = settings;
menu_binding* const bindings[] = {
    &s.throttle_key, &s.front_brake_key, &s.rear_brake_key, &s.left_key,
    &s.right_key, &s.clutch_key, &s.upshift_key, &s.downshift_key,
    &s.dab_key, &s.back_up_key, &s.lean_forward_key, &s.lean_backward_key,
    &s.pause_key, &s.step_key, &s.rewind_key, &s.skip_key,
    &s.prev_key, &s.next_key, &s.console_key, &s.screenshot_key,
};
constexpr int last_row = int(std::size(bindings));

std::array<const menu_rect*, last_row + 1> hover = [] {
    std::array<const menu_rect*, last_row + 1> h{&back.rect};
    for (int i = 0; i < last_row; ++i)
        h[size_t(i + 1)] = &bindings[i]->rect;
    return h;
}();

// Rows take "enter", "keypad enter" and a click inside; a typed space
// would be taken as the binding's key by a player about to press it.
bool starts_capture(int code, const menu_rect& row)
{
    return code != ' ' && menu_activates(code, row);
}

}  // namespace

void controls_watch_axes_start(menu_binding* binding)
{
    capture_binding = binding;
    const char* const* names = win_axis_names(program.window);
    if (debug_level > 0)
        log_printf("Watching pots\n");
    for (const char* const* n = names; n && *n; ++n) {
        axis_handle* axis = input_axis_open(program.window, *n);
        if (axis && std::abs(input_axis_read(axis)) > centred_reading) {
            if (debug_level > 0)
                log_printf("\t%s Ignored (not centered)\n", *n);
            input_axis_close(axis);
            axis = nullptr;
        } else if (debug_level > 0) {
            log_printf("\t%s %s\n", *n, axis ? "Ok" : "Failed");
        }
        capture_axes.push_back({*n, axis});
    }
}

menu_hover_list menu_controls_hover()
{
    return hover;
}

void menu_page_controls()
{
    menu_vec o, ppu;
    setup_page_begin("Customize Controls", &o, &ppu);
    {
        menu_offset at(0, back_y);
        ui_draw_button(&back, ui_row_style(menu_selection == 0), {o[0], o[1] + back_y}, ppu);
    }
    for (int i = 0; i < last_row; ++i) {
        float y = first_y - float(i) * ui_row_spacing;
        menu_offset at(setup_left_x, y);
        ui_draw_binding(bindings[i], menu_selection == i + 1, {o[0] + setup_left_x, o[1] + y}, ppu,
                        setup_page_width, 0, row_label);
    }
    glPopMatrix();
}

int menu_controls_page_input(int code)
{
    menu_move_selection(code, last_row);
    if (menu_selection == 0) {
        if (menu_activates(code, back.rect))
            menu_open(menu_page::main);
        return 1;
    }
    menu_binding* b = bindings[menu_selection - 1];
    if (starts_capture(code, b->rect))
        controls_watch_axes_start(b);
    return 1;
}
