// Keys and the pointer on sliders and text fields. A slider stores single-
// precision values, so a value stepped by 0.01 is the float nearest to it,
// whatever the double arithmetic gave. A text field's buffer is zero
// beyond the text, so it stays terminated whatever an edit does.
#include "game/menu/menu.h"
#include "game/menu/widgets.h"
#include "game/shell.h"

#include <cmath>
#include <cstring>

// Clicks this many pixels beyond a bar's ends still land on it.
constexpr int slider_click_margin = 15;

static bool slider_pointer_candidate(const menu_slider* s, double* candidate)
{
    int x = program.pointer_x;
    if (!menu_rect_contains(s->rect, x, program.pointer_y))
        return false;
    if (x < s->bar_x0 - slider_click_margin || x > s->bar_x1 + slider_click_margin)
        return false;
    if (s->bar_x1 <= s->bar_x0 || s->step <= 0)
        return false;
    double along = double(x - s->bar_x0) / (s->bar_x1 - s->bar_x0);
    *candidate = std::floor(along * (s->max - s->min) / s->step + 0.5) * s->step + s->min;
    return true;
}

void menu_slider_input(menu_slider* s, int code)
{
    double candidate;
    if (code == menu_keys.left)
        candidate = s->value - s->step;
    else if (code == menu_keys.right)
        candidate = s->value + s->step;
    else if (code != menu_keys.cursor_left && code != menu_drag_code)
        return;
    else if (!slider_pointer_candidate(s, &candidate))
        return;
    float v = float(candidate), lo = float(s->min), hi = float(s->max);
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
    s->value = v;
}

void menu_textfield_input(menu_text_field* f, int code)
{
    char* text = f->text.data();
    int length = int(strlen(text));
    if (f->cursor > length)
        f->cursor = length;
    if (code == menu_keys.left || code == menu_keys.right) {
        int c = f->cursor + (code == menu_keys.left ? -1 : 1);
        f->cursor = c < 0 ? 0 : c > length ? length : c;
        return;
    }
    if (code == 8) {
        if (f->cursor > 0) {
            --f->cursor;
            memmove(text + f->cursor, text + f->cursor + 1, size_t(length - f->cursor));
        }
        return;
    }
    if (code == 127) {
        if (f->cursor < length)
            memmove(text + f->cursor, text + f->cursor + 1, size_t(length - f->cursor));
        return;
    }
    if (code < 32 || code > 126 || f->cursor >= f->max_length)
        return;
    if (f->insert) {
        if (f->cursor <= f->max_length - 2)
            memmove(text + f->cursor + 1, text + f->cursor, size_t(f->max_length - 1 - f->cursor));
        text[f->max_length] = 0;
    }
    text[f->cursor++] = char(code);
}
