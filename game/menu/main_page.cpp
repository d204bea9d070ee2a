// The main menu, the first page a player sees, and the quit screen behind
// its last row. The disclaimer at the bottom fades out in the tenth second
// of game time and stays invisible afterwards, however often the menu
// reopens.
#include "game/menu/menu.h"

#include "foundation/gl/view.h"
#include "game/shell.h"
#include "foundation/text/text.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace {

// Draws the main menu from one table and serves hover and input from the same table. Drawing walks
// the rows with a running origin, the hover list points at the buttons' rectangles, and input uses
// the shared selection as an index to find the page to open. Row order, hover order and selection
// number must therefore agree.
struct main_row {
    menu_button button;
    menu_page opens;
};

constexpr int main_row_count = 9;

std::array<main_row, main_row_count> main_rows = {{
    {{"New Race"}, menu_page::new_race},
    {{"Playback Race"}, menu_page::playback},
    {{"Points Series"}, menu_page::series_list},
    {{"Time Trial"}, menu_page::time_trial},
    {{"Multiplayer"}, menu_page::multiplayer},
    {{"Bike Setup"}, menu_page::bike_setup},
    {{"Graphics/Sound Setup"}, menu_page::graphics},
    {{"Customize Controls"}, menu_page::controls},
    {{"Quit"}, menu_page::quit},
}};

// Holds addresses into the static table, so rectangles written by a later draw are seen here
// without rebuilding the list.
constexpr std::array<const menu_rect*, main_row_count> main_hover = [] {
    std::array<const menu_rect*, main_row_count> h{};
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = &main_rows[i].button.rect;
    return h;
}();

constexpr const char* disclaimer[] = {
    "Although this software depicts real objects and places, it is not",
    "endorsed by or affiliated with any of the subjects depicted."};
constexpr float disclaimer_line = 0.025f;   // of the window height
constexpr float disclaimer_down = 37;       // lines below the first
// A line is 1/40 of the window height, so a 4:3 window is 40 * 4 / 3 = 53.333 lines wide.
constexpr float disclaimer_width = 53.333f; // a 4:3 window at that scale
constexpr float disclaimer_fade_end = 10;   // seconds of game time

constexpr const char* quit_title = "Rutvale";
constexpr const char* quit_prompt = "Press any key to exit or ESC to keep playing";

void main_draw_disclaimer()
{
    float s = 2 * view_half_height * disclaimer_line;
    // Opaque up to 9 seconds, 0.25 at 9.75, and clamped to 0 from 10 on.
    float alpha = std::clamp(float(disclaimer_fade_end - program.game_clock), 0.0f, 1.0f);
    // Replaces the page frame: this text is placed from the window's own left and top edges.
    glLoadIdentity();
    glTranslatef(-view_half_width, view_half_height - s, -1);
    glScalef(s, s, s);
    glTranslatef(0, -disclaimer_down, 0);
    for (const char* line : disclaimer) {
        glPushMatrix();
        glTranslatef((disclaimer_width - text_width(line)) / 2, 0, 0);
        text_draw_shadowed(1, 1, 1, alpha, line);
        glPopMatrix();
        glTranslatef(0, -1, 0);
    }
}

void text_centred(const char* text)
{
    glPushMatrix();
    glTranslatef(-text_width(text) / 2, 0, 0);
    text_draw_shadowed(1, 1, 1, 1, text);
    glPopMatrix();
}

}  // namespace

menu_hover_list menu_main_hover()
{
    return main_hover;
}

void menu_page_main()
{
    ui_draw_backdrop();
    menu_vec origin, ppu;
    menu_layout_begin(32, 0, -4.5f, &origin, &ppu);
    for (int i = 0; i < main_row_count; ++i) {
        ui_draw_button(&main_rows[size_t(i)].button, ui_row_style(i == menu_selection), origin,
                       ppu);
        glTranslatef(0, -ui_row_spacing, 0);
        // The matrix moves the drawing and the origin moves the hit rectangle; changing only one
        // would put clicks off the visible button.
        origin[1] -= ui_row_spacing;
    }
    glPopMatrix();
    main_draw_disclaimer();
}

int menu_main_page_input(int code)
{
    menu_move_selection(code, main_row_count - 1);
    // The move above has clamped the selection to the table, so the index is valid.
    const main_row& row = main_rows[size_t(menu_selection)];
    if (!menu_activates(code, row.button.rect))
        return 0;
    menu_open(row.opens);
    // On the quit page any dispatched code requests the exit. The lock makes the dispatcher drop
    // input until it is cleared, so the press that chose this row cannot also confirm it.
    if (row.opens == menu_page::quit)
        menu_input_lock = 1;
    return 1;
}

void menu_page_quit()
{
    ui_draw_backdrop();
    menu_vec origin, ppu;
    menu_layout_begin(25, 16.666666f, -10, &origin, &ppu);
    text_centred(quit_title);
    glTranslatef(0, -4, 0);
    text_centred(quit_prompt);
    glPopMatrix();
}
