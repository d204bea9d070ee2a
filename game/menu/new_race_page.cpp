// The New Race page: the track, demo recording, robot skill, the time and
// lap limits and what stands at each of the 40 start gates, all kept in
// the settings records; "Start" hands them to the race set-up and then,
// with --rotate-lineup, turns the gates round for the next race.
#include "game/menu/menu.h"

#include "game/options.h"
#include "game/frame_timing.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"
#include "game/race/race_setup.h"
#include "game/settings/settings.h"

#include <GL/gl.h>

namespace {

// Rows: 0 "Back to Main Menu", 1 "Start", 2 "Track", 3 "Record Demo",
// 4 "Robot Skill", 5 "Minutes", 6 "Laps", 7..46 "Gate 1".."Gate 40".
constexpr int first_gate_row = 7;
// 7 + 40 - 1 = 46, the row of "Gate 40"; it also sizes the hover array, so both follow gate_count.
constexpr int last_row = first_gate_row + gate_count - 1;
// new_race_start writes race.lineup by gate number, so the count of gates on the page has to match
// the riders a race can hold.
static_assert(gate_count == max_riders);

constexpr float column_x = 15.5f;
constexpr float column_width = 32 * 4.0f / 3 - 15 - 4 * ui_border;
constexpr float column_label = 0.375f;
constexpr float grid_x = 4.6666665f;
// Worked out from the bottom of a 42-unit frame: a row after the twentieth would start at -41, one
// unit above the lower edge.
constexpr float grid_y = ui_row_spacing * 20 - 42 + 1;
constexpr float grid_column = 28;
constexpr float gate_width = 18.666666f;
constexpr float gate_label = 0.33f;
constexpr int gates_per_column = 20;

menu_button back{"Back to Main Menu"};
menu_button start{"Start"};

// The seven named rows fill places 0 to 6 and the loop fills the rest, gate i at row 7 + i. Adding
// a row above the gates means changing this list, first_gate_row and the switch in the input
// function together.
std::array<const menu_rect*, last_row + 1> hover_rows()
{
    settings_table& s = settings;
    std::array<const menu_rect*, last_row + 1> h = {
        &back.rect, &start.rect, &s.track.rect, &s.record.rect,
        &s.skill.rect, &s.minutes.rect, &s.laps.rect};
    for (int i = 0; i < gate_count; ++i)
        h[size_t(first_gate_row + i)] = &s.slot[size_t(i)].rect;
    return h;
}

std::array<const menu_rect*, last_row + 1> hover = hover_rows();

// Copies the gates from the settings into the race, starts it, then turns the line-up. The turn
// comes last so that the set-up call is handed the order shown on the page.
void new_race_start()
{
    for (int i = 0; i < gate_count; ++i)
        race.lineup[i] = settings.slot[size_t(i)].current;
    // Minutes become whole steps, any fraction dropped: 2 minutes at a step of 1/128 s would be
    // 15360. A slider at 0 gives 0, which means no limit.
    menu_start_race({race.lineup, 0, settings.record.current,
                     int(settings.minutes.value * 60 / step_dt), int(settings.laps.value),
                     settings.skill.current});
    // The second modulo brings a negative rotation into 0..39, since % keeps the sign in C++: -1
    // becomes 39, and 45 becomes 5. Without it the index below could be negative.
    int r = (options.lineup_rotation % gate_count + gate_count) % gate_count;
    int rotated[gate_count];
    // A separate array is needed because turning in place would overwrite gates not yet read. With
    // r = 1, gate 1 moves to gate 2 and gate 40 wraps round to gate 1.
    for (int i = 0; i < gate_count; ++i)
        rotated[(i + r) % gate_count] = race.lineup[i];
    for (int i = 0; i < gate_count; ++i) {
        race.lineup[i] = rotated[i];
        // The settings must be turned too: the next start copies them over race.lineup, so a turn
        // kept only there would be lost.
        settings.slot[size_t(i)].current = rotated[i];
    }
}

// Uses a layout of its own, 42 units instead of the 32 of the rest of the page, so origin and ppu
// from the other layout must not be mixed in here.
void draw_gates()
{
    menu_vec origin, ppu;
    menu_layout_begin(42, grid_x, grid_y, &origin, &ppu);
    for (int i = 0; i < gate_count; ++i) {
        // Integer division picks the column and the remainder the line: "Gate 25" is i = 24, so it
        // stands in the second column, x = 28, four rows down.
        float x = float(i / gates_per_column) * grid_column;
        float y = -float(i % gates_per_column) * ui_row_spacing;
        menu_offset at(x, y);
        ui_draw_choice(&settings.slot[size_t(i)], menu_selection == first_gate_row + i,
                       {origin[0] + x, origin[1] + y}, ppu, gate_width, gate_label);
    }
    glPopMatrix();
}

}  // namespace

// Left and right are picked out first because menu_choice_step would also step on the activation
// keys, which here open the chooser. The cursor_left code is accepted without looking at the
// rectangle, unlike in menu_activates.
void menu_track_row_input(int code)
{
    if (code == menu_keys.left || code == menu_keys.right)
        menu_choice_step(&settings.track, code);
    else if (code == menu_keys.cursor_left || menu_activates(code, settings.track.rect))
        menu_chooser_open(&settings.track, "Choose Track");
}

menu_hover_list menu_new_race_hover()
{
    return hover;
}

void menu_page_new_race()
{
    ui_draw_backdrop();
    menu_vec o, ppu;
    menu_layout_begin(32, 0, -(ui_border + 1), &o, &ppu);
    ui_draw_label_box("New Race", ui_label.text, ui_label.box, ui_button_width, 0);
    {
        menu_offset at(0, -2);
        ui_draw_button(&back, ui_row_style(menu_selection == 0), {o[0], o[1] - 2}, ppu);
    }
    {
        float y = -2 - ui_row_spacing;
        menu_offset at(0, y);
        ui_draw_button(&start, menu_selection == 1 ? ui_start_focused : ui_start, {o[0], o[1] + y},
                       ppu);
    }
    settings_table& s = settings;
    menu_choice* choices[] = {&s.track, &s.record, &s.skill};
    menu_slider* sliders[] = {&s.minutes, &s.laps};
    // Runs on through both loops, so the order of the two arrays must match rows 2 to 6. "Track"
    // lands at y -2, level with the back button, and "Laps" four row spacings below it.
    int row = 2;
    for (menu_choice* c : choices) {
        float y = -2 - float(row - 2) * ui_row_spacing;
        menu_offset at(column_x, y);
        ui_draw_choice(c, menu_selection == row, {o[0] + column_x, o[1] + y}, ppu, column_width,
                       column_label);
        ++row;
    }
    for (menu_slider* sl : sliders) {
        float y = -2 - float(row - 2) * ui_row_spacing;
        menu_offset at(column_x, y);
        ui_draw_slider(sl, menu_selection == row, {o[0] + column_x, o[1] + y}, ppu, column_width,
                       0, column_label);
        ++row;
    }
    // Closes the 32-unit layout before draw_gates opens its own; nested, the gates would be placed
    // relative to this one.
    glPopMatrix();
    draw_gates();
}

int menu_new_race_page_input(int code)
{
    menu_move_selection(code, last_row);
    switch (menu_selection) {
    case 0:
        if (menu_activates(code, back.rect))
            menu_open(menu_page::main);
        break;
    case 1:
        if (menu_activates(code, start.rect))
            new_race_start();
        break;
    case 2:
        menu_track_row_input(code);
        break;
    case 3:
        menu_choice_step(&settings.record, code);
        break;
    case 4:
        menu_choice_step(&settings.skill, code);
        break;
    case 5:
        menu_slider_input(&settings.minutes, code);
        break;
    case 6:
        menu_slider_input(&settings.laps, code);
        break;
    default:
        // The selection has been clamped to 46 and rows 0 to 6 are handled above, so the index
        // stays within 0..39: row 12 changes slot 5, which is "Gate 6".
        menu_choice_step(&settings.slot[size_t(menu_selection - first_gate_row)], code);
        break;
    }
    return 1;
}
