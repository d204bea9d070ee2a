// The Time Trial page: the player alone on the chosen track against the
// clock and the best lap's ghost. The race set-up takes the missing lineup
// as the sign of a time trial.
#include "game/menu/menu.h"

#include "game/menu/pages.h"
#include "game/menu/widgets.h"
#include "game/settings/settings.h"

#include <GL/gl.h>

namespace {

// Rows: 0 "Back to Main Menu", 1 "Start", 2 "Track", 3 "Ghost Fade
// Distance", 4 "Backing Up Aborts Attempt".
constexpr int last_row = 4;
// Draws the page's five rows and turns input on the selected one into a settings change, a page
// change or a race start. Rows are placed by hand here instead of through a setup_row table, so
// the drawing code, the hover list and the input switch must agree on the row numbers. Drawing
// stores the rectangles that input later tests the pointer against.
constexpr int time_trial_laps = 1000;

constexpr float rows_x = 0.33f;
constexpr float rows_y = -5.75f;
constexpr float row_width = 41.99667f;
constexpr float row_label = 0.4f;

menu_button back{"Back to Main Menu"};
menu_button start{"Start"};

// The order is the row order, and the pointers let the list see the rectangles of the latest draw.
std::array<const menu_rect*, last_row + 1> hover = {
    &back.rect, &start.rect, &settings.track.rect, &settings.ghost_fade_distance.rect,
    &settings.time_trial_abort.rect};

}  // namespace

menu_hover_list menu_time_trial_hover()
{
    return hover;
}

void menu_page_time_trial()
{
    ui_draw_backdrop();
    menu_vec o, ppu;
    menu_layout_begin(32, 0, -(ui_border + 1), &o, &ppu);
    ui_draw_label_box("Time Trial", ui_label.text, ui_label.box, ui_button_width, 0);
    {
        // The braces keep this offset to its own button; the next row's position is measured from
        // the page frame again.
        menu_offset at(0, -2);
        ui_draw_button(&back, ui_row_style(menu_selection == 0), {o[0], o[1] - 2}, ppu);
    }
    {
        float y = -2 - ui_row_spacing;
        menu_offset at(0, y);
        ui_draw_button(&start, menu_selection == 1 ? ui_start_focused : ui_start, {o[0], o[1] + y},
                       ppu);
    }
    for (int row = 2; row <= last_row; ++row) {
        // The settings rows count from row 2: that one lies at -5.75 and row 4 two spacings lower.
        float y = rows_y - float(row - 2) * ui_row_spacing;
        menu_offset at(rows_x, y);
        menu_vec origin = {o[0] + rows_x, o[1] + y};
        bool focused = menu_selection == row;
        if (row == 2)
            ui_draw_choice(&settings.track, focused, origin, ppu, row_width, row_label);
        else if (row == 3)
            ui_draw_slider(&settings.ghost_fade_distance, focused, origin, ppu, row_width, 0,
                           row_label);
        else
            ui_draw_choice(&settings.time_trial_abort, focused, origin, ppu, row_width, row_label);
    }
    // Closes the page frame opened by menu_layout_begin.
    glPopMatrix();
}

int menu_time_trial_page_input(int code)
{
    menu_move_selection(code, last_row);
    switch (menu_selection) {
    case 0:
        if (menu_activates(code, back.rect))
            menu_open(menu_page::main);
        break;
    case 1:
        // The null is the missing lineup. menu_start_race closes the menu and leaves a connected
        // server before it sets up the race.
        if (menu_activates(code, start.rect))
            menu_start_race({nullptr, 0, 0, 0, time_trial_laps, settings.skill.current});
        break;
    case 2:
        menu_track_row_input(code);
        break;
    case 3:
        menu_slider_input(&settings.ghost_fade_distance, code);
        break;
    // Takes row 4, the one number left as long as the selection stays within 0 to last_row.
    default:
        menu_choice_step(&settings.time_trial_abort, code);
        break;
    }
    return 1;
}
