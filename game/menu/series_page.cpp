// The standings page of the selected series: its four rows, the next event
// and the standings table in blocks of eight rounds; and the start of the
// series' next event, for the standings or as practice.
#include "game/menu/menu.h"

#include "foundation/gl/view.h"
#include "foundation/text/text.h"
#include "game/frame_timing.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"
#include "game/series/series_table.h"
#include "game/settings/settings.h"

#include <GL/gl.h>

#include <string>

namespace {

// Rows: 0 "Back to Points Series List", 1 "Enter Next Event",
// 2 "Practice Next Event", 3 "Reset Points".
constexpr int last_row = 3;
constexpr float next_x = 2.333334f;
constexpr float next_width = 38;
// The table is laid out 57 units wide and shrunk by this factor: 57 * 2/3 = 38, the width of the
// next-event box above it. Changing one of the three breaks that alignment.
constexpr float table_scale = 2.0f / 3;
constexpr float table_width = 57;
constexpr float cell_width = 6;
constexpr ui_colour white{1, 1, 1, 1};
constexpr ui_colour player_colour{0.75f, 0.75f, 1, 1};

// Lives as long as the program, so the selected series is kept when the page closes. The order of
// the buttons is the row order that the input function switches on.
struct series_page_state {
    int selected = 0;
    std::array<menu_button, last_row + 1> rows{{{"Back to Points Series List"},
                                                {"Enter Next Event"},
                                                {"Practice Next Event"},
                                                {"Reset Points"}}};
    std::array<const menu_rect*, last_row + 1> hover{};
};
series_page_state page;

// The one place where the index is checked; it gives null for an empty list or an index past the
// end, and callers must test for that. The pointer refers into series_list, so it should not be
// kept across a change to the list.
series_record* selected_series()
{
    if (page.selected < 0 || size_t(page.selected) >= series_list.size())
        return nullptr;
    return &series_list[size_t(page.selected)];
}

// The matrix is restored afterwards, so each cell can give its x from the start of the line rather
// than from the previous cell.
void text_centred(const std::string& text, float x0, float width, const ui_colour& c)
{
    glPushMatrix();
    glTranslatef(x0 + (width - text_width(text.c_str())) / 2, 0, 0);
    text_draw_rgba(c[0], c[1], c[2], c[3], text.c_str());
    glPopMatrix();
}

void draw_header(int block, int rounds)
{
    draw_rect(0, 0, 0, 0.5f, 0, 0, table_width, 1);
    text_centred("No.", 0, 3, white);
    text_centred("Total", 3, 3, white);
    for (int c = 0; c < series_block_rounds; c++) {
        // Rounds count on across blocks: with eight to a block, the first column of block 1 is
        // round 8 and reads "Rd 9". Columns past the last round stay blank.
        int round = block * series_block_rounds + c;
        if (round < rounds)
            text_centred("Rd " + std::to_string(round + 1), 6 + cell_width * float(c), cell_width, white);
    }
}

void draw_line(const series_record& s, const std::vector<series_round>& rounds, int block,
               const series_standing& row, int line)
{
    if (line % 2 == 1)
        draw_rect(1, 1, 1, 0.25f, 0, 0, table_width, 1);
    // A rider index equal to opponent_count stands for the player, whose number comes from the
    // settings and is drawn in its own colour. It has to be told apart before s.numbers is
    // indexed, which is done for the opponents only.
    if (row.rider == s.opponent_count)
        text_centred(settings.number.text.data(), 0, 3, player_colour);
    else
        text_centred(std::to_string(s.numbers[size_t(row.rider)]), 0, 3, white);
    text_centred(std::to_string(row.total), 3, 3, white);
    for (int c = 0; c < series_block_rounds; c++) {
        size_t round = size_t(block * series_block_rounds + c);
        if (round < rounds.size())
            text_centred(series_cell_text(s, rounds[round], row.rider), 6 + cell_width * float(c),
                         cell_width, white);
    }
}

// Draws the blocks below one another by moving the frame and not moving it back; the caller's
// glPopMatrix undoes it all. A block with 3 riders takes a header, 3 lines and a half-unit gap, so
// the next header is 4.5 units further down.
void draw_table(const series_record& s)
{
    std::vector<series_round> rounds = series_rounds(s);
    int blocks = series_block_count(s);
    for (int b = 0; b < blocks; b++) {
        if (b > 0)
            glTranslatef(0, -0.5f, 0);
        draw_header(b, int(rounds.size()));
        std::vector<series_standing> rows = series_block_standings(s, b);
        for (size_t i = 0; i < rows.size(); i++) {
            glTranslatef(0, -1, 0);
            draw_line(s, rounds, b, rows[i], int(i));
        }
        glTranslatef(0, -1, 0);
    }
}

void draw_next_event(const series_record& s)
{
    std::string text = series_next_event_text(s);
    draw_rect(0, 0, 0, 0.5f, 0, 0, next_width, 1);
    glPushMatrix();
    glTranslatef((next_width - text_width(text.c_str())) / 2, 0, 0);
    text_draw_shadowed(1, 1, 1, 1, text.c_str());
    glPopMatrix();
}

const ui_style& row_style(int row)
{
    bool focused = menu_selection == row;
    if (row == 1)
        return focused ? ui_start_focused : ui_start;
    return ui_row_style(focused);
}

}  // namespace

// Stores the index unchecked, as selected_series tests it at each use. The series list calls this
// before it opens the page.
void menu_series_select(int index)
{
    page.selected = index;
}

void menu_page_series()
{
    ui_draw_backdrop();
    series_record* s = selected_series();
    // Returns before the layout begins, so no matrix is left without its glPopMatrix.
    if (!s)
        return;
    menu_vec o, ppu;
    menu_layout_begin(32, 0, -(ui_border + 1), &o, &ppu);
    ui_draw_label_box(s->title, ui_label.text, ui_label.box, ui_button_width, 0);
    float y = -2;
    for (int r = 0; r <= last_row; r++, y -= ui_row_spacing) {
        menu_offset at(0, y);
        ui_draw_button(&page.rows[size_t(r)], row_style(r), {o[0], o[1] + y}, ppu);
    }
    glPushMatrix();
    // The loop has taken y one spacing beyond the last button; adding it back puts the box 2 units
    // below that button.
    glTranslatef(next_x, y + ui_row_spacing - 2, 0);
    draw_next_event(*s);
    // Applies from here on, so the box above keeps full size and the following move of -1 is only
    // 2/3 of a page unit.
    glScalef(table_scale, table_scale, 1);
    glTranslatef(0, -1, 0);
    draw_table(*s);
    glPopMatrix();
    glPopMatrix();
}

// Refuses when no series is selected or every event is done, before anything is changed. Otherwise
// the event's track replaces the one chosen in the settings, which has to happen before the race
// is set up.
int series_start_race()
{
    series_record* s = selected_series();
    if (!s || s->events_done >= int(s->events.size()))
        return 0;
    const series_event& e = s->events[size_t(s->events_done)];
    std::array<int, series_slots> lineup = series_grid(*s);
    settings.track.current = e.track;
    // The line-up is a local array, so the pointer holds only for this call. Minutes turn into
    // whole steps: 5 minutes at a step of 1/128 s would be 38400.
    menu_start_race({lineup.data(), 0, settings.record.current, int(e.minutes * 60 / step_dt), e.laps,
                     s->skill});
    return 1;
}

int menu_series_page_input(int code)
{
    menu_move_selection(code, last_row);
    int row = menu_selection;
    // Up and down have done their work in the move above and end here; what follows runs only for
    // an activation.
    if (!menu_activates(code, page.rows[size_t(row)].rect))
        return 1;
    series_record* s = selected_series();
    switch (row) {
    case 0:
        menu_open(menu_page::series_list);
        break;
    case 1:
        // While an event of this series is running for points, the row does nothing and the menu
        // stays open, so the same event cannot be entered twice.
        if (series_running_event.series == page.selected)
            break;
        menu_open(menu_page::none);
        // The running event is noted only when a race really started, and a non-zero result also
        // means that s is not null. The menu has closed by then, even when there was no event
        // left.
        if (series_start_race())
            series_running_event = {page.selected, s->events_done};
        break;
    // Starts the same event as the row above, but the result is ignored and series_running_event
    // is not set here, which is what makes it practice.
    case 2:
        menu_open(menu_page::none);
        series_start_race();
        break;
    default:
        if (s)
            s->events_done = 0;
        break;
    }
    return 1;
}

menu_hover_list menu_series_hover()
{
    for (size_t r = 0; r < page.rows.size(); r++)
        page.hover[r] = &page.rows[r].rect;
    return page.hover;
}
