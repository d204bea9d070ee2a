/*
 * Keeps one page of a longer list in twenty reusable buttons, and draws, navigates and activates
 * them together with the two rows that turn the page. Filling comes first: it clamps the page and
 * sets the labels, and the other functions treat a null label as an empty row. Drawing then
 * settles the rectangles that hover and clicks are tested against. The selected row is the shared
 * menu_selection, and prev_row tells each function where on the caller's page the list begins.
 */
#include "game/menu/paged_list.h"

#include "game/menu/menu.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"

#include <GL/gl.h>

constexpr float list_x = 0.33f, list_y = -4;
constexpr float list_width = 41.99667f;
constexpr menu_rect no_rect{-1, -1, -1, -1};

// Rounds the number of pages up and takes one off: 20 entries give page 0 and 21 give page 1. An
// empty list comes to -1, which is raised to 0 so that there is still a page to show.
int menu_list_last_page(int count)
{
    int last = (count + menu_list_page_size - 1) / menu_list_page_size - 1;
    return last > 0 ? last : 0;
}

// Any page number may be passed, so turning past either end just stays there. The label function
// is called only for an index below count, and its pointer is stored as it is, so the text must
// last until the next fill.
void menu_list_fill(menu_paged_list* l, int page, int count, menu_list_label label)
{
    int last = menu_list_last_page(count);
    l->page = page < 0 ? 0 : page > last ? last : page;
    for (int i = 0; i < menu_list_page_size; ++i) {
        int index = l->page * menu_list_page_size + i;
        l->entries[size_t(i)].label = index < count ? label(index) : nullptr;
    }
}

static const ui_style& list_entry_style(bool focused, int i)
{
    if (focused)
        return ui_focused;
    return i % 2 == 0 ? ui_even_entry : ui_odd_entry;
}

void menu_list_draw(menu_paged_list* l, int prev_row, menu_vec origin, menu_vec pixels_per_unit)
{
    glPushMatrix();
    glTranslatef(list_x, list_y, 0);
    menu_vec at = {origin[0] + list_x, origin[1] + list_y};
    ui_draw_button(&l->prev, ui_row_style(menu_selection == prev_row), at, pixels_per_unit,
                   list_width);
    // The first step down and the one before "Next Page" are wider by ui_border, which sets the
    // entries apart from the two page rows.
    float down = ui_entry_spacing + ui_border;
    for (int i = 0; i < menu_list_page_size; ++i) {
        glTranslatef(0, -down, 0);
        at[1] -= down;
        down = ui_entry_spacing;
        menu_button& e = l->entries[size_t(i)];
        // The frame has already moved, so "Next Page" keeps its place on a short page. Resetting
        // the rectangle stops an entry from an earlier, fuller page from being hit.
        if (!e.label) {
            e.rect = no_rect;
            continue;
        }
        ui_draw_button(&e, list_entry_style(menu_selection == prev_row + 1 + i, i), at,
                       pixels_per_unit, list_width);
    }
    down = ui_entry_spacing + ui_border;
    glTranslatef(0, -down, 0);
    at[1] -= down;
    ui_draw_button(&l->next, ui_row_style(menu_selection == prev_row + 1 + menu_list_page_size),
                   at, pixels_per_unit, list_width);
    glPopMatrix();
}

void menu_list_move(const menu_paged_list& l, int code, int prev_row, int last_row, int count)
{
    int dir = code == menu_keys.down ? 1 : code == menu_keys.up ? -1 : 0;
    if (dir == 0)
        return;
    menu_selection += dir;
    // Only the last page can have empty rows. With 45 entries and prev_row 2, page 2 fills rows 3
    // to 7: "down" from 7 runs on to 23, and "up" from 23 returns to 7. The loop ends because a
    // row outside the entries never counts as empty.
    if (count - l.page * menu_list_page_size <= menu_list_page_size) {
        auto empty_entry = [&](int row) {
            int i = row - prev_row - 1;
            return i >= 0 && i < menu_list_page_size && !l.entries[size_t(i)].label;
        };
        while (empty_entry(menu_selection))
            menu_selection += dir;
    }
    if (menu_selection < 0)
        menu_selection = 0;
    if (menu_selection > last_row)
        menu_selection = last_row;
}

// Turning a page returns -1 and leaves the selection on the same row, so the key can be repeated.
// On page 2 the fifth entry has i = 4 and returns 44.
int menu_list_input(menu_paged_list* l, int code, int prev_row, int count,
                    menu_list_label label)
{
    int i = menu_selection - prev_row - 1;
    if (menu_selection == prev_row) {
        if (menu_activates(code, l->prev.rect))
            menu_list_fill(l, l->page - 1, count, label);
    } else if (i == menu_list_page_size) {
        if (menu_activates(code, l->next.rect))
            menu_list_fill(l, l->page + 1, count, label);
    } else if (i >= 0 && i < menu_list_page_size) {
        const menu_button& e = l->entries[size_t(i)];
        // The label is checked as well because an activation key does not depend on the rectangle.
        if (e.label && menu_activates(code, e.rect))
            return l->page * menu_list_page_size + i;
    }
    return -1;
}

// Writes 22 pointers, so the caller's array needs that much room from `out` on.
void menu_list_hover(const menu_paged_list& l, const menu_rect** out)
{
    *out++ = &l.prev.rect;
    for (const menu_button& e : l.entries)
        *out++ = &e.rect;
    *out = &l.next.rect;
}
