// The console page: the last 50 lines of the console ring over a darkened
// scene, and the chat line below them. The chat line owns the edit line
// and the scroll; this page only draws them. A scrolled view marks its
// last line to say that newer lines lie below.
#include "game/menu/menu.h"

#include "foundation/core/console.h"
#include "foundation/gl/view.h"
#include "foundation/text/text.h"
#include "game/chat/chat_line.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"

#include <GL/gl.h>

namespace {

constexpr int shown_lines = 50;
constexpr float page_units = 53;
constexpr float page_x = 0.67f;
constexpr float page_width = 70.666664f;  // the full 4:3 width at this scale
constexpr float input_label_fraction = 0.009481132f;
constexpr float text_grey = 0.75f;
constexpr const char* newer_below = "^    ^    ^    ^    ^";

void shaded_text(const char* text)
{
    text_draw_shadowed(text_grey, text_grey, text_grey, 1, text);
}

}  // namespace

void menu_page_console()
{
    float hx = view_half_width, hy = view_half_height;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -1);
    draw_rect(0, 0, 0, 0.75f, -hx, -hy, hx, hy);

    menu_vec origin, ppu;
    menu_layout_begin(page_units, page_x, -1, &origin, &ppu);
    for (int i = 0; i < shown_lines; ++i) {
        if (i == shown_lines - 1 && chat.scroll > 0) {
            menu_offset at((page_width - text_width(newer_below)) / 2 - page_x, 0);
            shaded_text(newer_below);
        } else {
            int back = console.next - chat.scroll - shown_lines + i;
            int slot = (back % console_lines + console_lines) % console_lines;
            shaded_text(console.line[size_t(slot)].data());
        }
        glTranslatef(0, -1, 0);
    }
    float down = -float(shown_lines) - 3 * ui_border;
    glTranslatef(-page_x, -3 * ui_border, 0);
    ui_draw_text_field(&chat.edit, menu_selection == 0, {origin[0] - page_x, origin[1] + down},
                       ppu, page_width, 1, input_label_fraction);
    glPopMatrix();
}
