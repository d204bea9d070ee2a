// The Playback Race page: the demo files found at start-up, 20 a page,
// replayed alone or with the player racing against them. The page shown
// is kept while the menu is closed.
#include "game/menu/menu.h"

#include "foundation/core/console.h"
#include "game/options.h"
#include "game/pending/race.h"
#include "game/menu/paged_list.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"
#include "game/settings/settings.h"
#include "game/shell.h"

#include <GL/gl.h>

#include <string>

namespace {

// Rows: 0 "Back to Main Menu", 1 "Playback Mode", 2 "Prev Page", 3..22
// the entries, 23 "Next Page".
constexpr int prev_row = 2;
// 2 + 20 + 1 = 23, the row of "Next Page".
constexpr int last_row = prev_row + menu_list_page_size + 1;
constexpr int race_against = 1; // "Playback Mode"
constexpr int gate_human = 1;   // the gate choice "Human"
constexpr int playback_laps = 10;

// Recording writes this very file.
constexpr const char* recording_path = "@demos/default.rvdemo";

constexpr float mode_x = 21.993334f;
constexpr float mode_width = 20.333334f;

struct playback_state {
    menu_button back{"Back to Main Menu"};
    menu_paged_list list;
    std::array<const menu_rect*, last_row + 1> hover{};
};
playback_state playback;

const char* demo_label(int index)
{
    return program.demos[size_t(index)].name.c_str();
}

int demo_count()
{
    return int(program.demos.size());
}

// Plays the demo at this index. The line-up starts as all zeros and stays so when the demo is
// replayed alone; in the race-against mode the player is put into one gate and recording follows
// the settings.
void playback_start(int index)
{
    std::string path = "@" + program.demos[size_t(index)].path;
    int entries[gate_count] = {};
    int record = 0;
    if (settings.playback_mode.current == race_against) {
        // The first gate set to "Human" on the New Race page is the player's; gate 0 is the
        // fallback when none is.
        int gate = 0;
        for (int i = 0; i < gate_count; ++i)
            if (settings.slot[size_t(i)].current == gate_human) {
                gate = i;
                break;
            }
        entries[gate] = lineup_local_player;
        record = settings.record.current;
        // Both paths carry the leading "@", so they compare directly. Recording into the file
        // being replayed would overwrite it while it is read.
        if (path == recording_path) {
            console_print("Can't record and play from same file - recording disabled\n");
            record = 0;
        }
    }
    // The pointer belongs to the local string, so it is valid only until this function returns. It
    // is set just for the call and cleared right after, or it would be left dangling.
    options.demo_argument = path.c_str();
    menu_start_race({entries, 1, record, 0, playback_laps, settings.skill.current});
    options.demo_argument = nullptr;
}

}  // namespace

int menu_playback_page()
{
    return playback.list.page;
}

// The list writes its 22 pointers from place 2 on, which fills the array exactly up to row 23.
menu_hover_list menu_playback_hover()
{
    playback.hover[0] = &playback.back.rect;
    playback.hover[1] = &settings.playback_mode.rect;
    menu_list_hover(playback.list, &playback.hover[prev_row]);
    return playback.hover;
}

void menu_page_playback()
{
    ui_draw_backdrop();
    // Filled again every frame with its own page number: that keeps the page where it was, and
    // clamps it if the list has become shorter.
    menu_list_fill(&playback.list, playback.list.page, demo_count(), demo_label);
    menu_vec o, ppu;
    menu_layout_begin(32, 0, -1, &o, &ppu);
    ui_draw_label_box("Playback Race", ui_label.text, ui_label.box, ui_button_width, 0);
    {
        menu_offset at(0, -2);
        ui_draw_button(&playback.back, ui_row_style(menu_selection == 0), {o[0], o[1] - 2}, ppu);
    }
    {
        menu_offset at(mode_x, -2);
        ui_draw_choice(&settings.playback_mode, menu_selection == 1, {o[0] + mode_x, o[1] - 2},
                       ppu, mode_width, 0.5f);
    }
    menu_list_draw(&playback.list, prev_row, o, ppu);
    glPopMatrix();
}

int menu_playback_page_input(int code)
{
    // Must come before the move, which reads the labels to pass over empty rows.
    menu_list_fill(&playback.list, playback.list.page, demo_count(), demo_label);
    menu_list_move(playback.list, code, prev_row, last_row, demo_count());
    if (menu_selection == 0) {
        if (menu_activates(code, playback.back.rect))
            menu_open(menu_page::main);
        return 1;
    }
    if (menu_selection == 1) {
        menu_choice_step(&settings.playback_mode, code);
        return 1;
    }
    // Rows 0 and 1 have returned by now, so the selection is on "Prev Page", an entry or "Next
    // Page". A page turn gives -1 and starts nothing.
    int picked = menu_list_input(&playback.list, code, prev_row, demo_count(), demo_label);
    if (picked >= 0)
        playback_start(picked);
    return 1;
}
