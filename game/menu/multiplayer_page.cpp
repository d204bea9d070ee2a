// The Multiplayer page: the server to join with the history of servers
// used, connecting and leaving, asking the server for a restart, and while
// racing online the table of the riders with their ping. The page only
// names the server and changes the client's state; the client does the
// talking in its own step.
#include "game/menu/menu.h"

#include "foundation/core/console.h"
#include "foundation/gl/view.h"
#include "foundation/text/text.h"
#include "game/frame_timing.h"
#include "game/menu/pages.h"
#include "game/menu/widgets.h"
#include "game/net/client.h"
#include "game/settings/settings.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Rows: 0 "Back to Main Menu", 1 "Connect" / "Disconnect", 2 "Request
// Restart", 3 "Server".
constexpr int last_row = 3;

// Units of the page frame, y going down. field_y works out to -7.625 and table_y to -10, so moving
// the last button means moving both by hand: field_y repeats its -4.75 as a literal.
constexpr float button_y[] = {-2, -3.375f, -4.75f};
constexpr float field_x = 5.3333335f;
constexpr float field_y = -4.75f - (1.5f + 1.375f);
constexpr float field_width = 32;
constexpr float field_label = 0.1875f;
constexpr float table_x = 1.3333335f;
constexpr float table_y = field_y - (1.875f + 0.5f);
constexpr float table_x0 = 0.5f, table_x1 = 39.5f;

// x0 and x1 are measured from the table's own origin, as table_x0 and table_x1 are, so the columns
// together span exactly the shaded width from 0.5 to 39.5.
struct column {
    const char* heading;
    float x0, x1;
};
constexpr column columns[] = {
    {"Slot", 0.5f, 4}, {"Ping", 4, 8}, {"No.", 8, 12}, {"Bike", 12, 20}, {"Name", 20, 39.5f}};

menu_button back{"Back to Main Menu"};
menu_button connect{"Connect"};
menu_button restart{"Request Restart"};

// The order must follow the row numbers, because a position in this array is a value of
// menu_selection. The pointers stay fixed while the rectangles behind them change.
std::array<const menu_rect*, last_row + 1> hover = {&back.rect, &connect.rect, &restart.rect,
                                                    &settings.server_name.rect};

// -1: the field shows what was typed; else the history entry shown.
int history_position = -1;

// The socket is tested as well as the state; both the table and the restart request depend on this
// one test.
bool racing_online()
{
    return net_socket != -1 && net_client.state == net_racing;
}

void white_text_at(float x, const char* text)
{
    menu_offset at(x, 0);
    text_draw_shadowed(1, 1, 1, 1, text);
}

void centred(const column& c, const char* text)
{
    white_text_at((c.x0 + c.x1 - text_width(text)) / 2, text);
}

// The table row of one rider.
void rider_line(int slot)
{
    // The slot number is the common index of riders, ping and lineup, so the three must be read
    // with the same value.
    const net_rider& r = net_client.riders[size_t(slot)];
    char number[16], ping[16];
    snprintf(number, sizeof number, "%d", slot);
    snprintf(ping, sizeof ping, "%d", menu_ping_ms(net_client.ping[size_t(slot)]));
    centred(columns[0], number);
    centred(columns[1], ping);
    centred(columns[2], net_printable(r.number).c_str());
    centred(columns[3], net_printable(r.model).c_str());
    // Names start at the left edge of their column instead of being centred, so they line up below
    // one another.
    white_text_at(columns[4].x0, net_printable(r.name).c_str());
}

// Each glTranslatef moves the frame one line further down and the moves add up, so a rider is
// drawn relative to the line above.
void draw_table()
{
    menu_offset at(table_x, table_y);
    draw_rect(0, 0, 0, 0.25f, table_x0, 0, table_x1, 1);
    for (const column& c : columns)
        centred(c, c.heading);
    int line = 0;
    for (int slot = 0; slot < net_slots; ++slot) {
        int kind = net_client.lineup[size_t(slot)];
        if (kind != net_lineup_network && kind != net_lineup_local)
            continue;
        // Counts the riders drawn, not the slots, so that the stripes alternate without gaps. With
        // slots 0, 3 and 5 in use the lines are 1, 2 and 3, and only slot 3 gets the light stripe.
        ++line;
        glTranslatef(0, -1, 0);
        if (line % 2 == 0)
            draw_rect(1, 1, 1, 0.25f, table_x0, 0, table_x1, 1);
        rider_line(slot);
    }
}

// The field is zeroed first because the loop stops before the entry's terminator and never copies
// it; it also removes the tail of a longer old text. The cursor is left alone, and server_row
// corrects it afterwards.
void copy_to_field(const server_history_entry& entry)
{
    menu_text_field& f = settings.server_name;
    f.text = {};
    for (int i = 0; i < f.max_length && entry[size_t(i)]; ++i)
        f.text[size_t(i)] = entry[size_t(i)];
}

bool entry_is(const server_history_entry& entry, const char* text)
{
    return strncmp(entry.data(), text, entry.size()) == 0;
}

// Moves one entry back in time and stops at the last one. The position changes only after the
// target is known to hold text, so an unused entry ends the walk.
void history_older()
{
    const char* text = settings.server_name.text.data();
    int p = std::min(history_position + 1, server_history_count - 1);
    // Just after a connect, entry 0 equals the text in the field, and showing it would look like a
    // dead key press. From position -1 the step then goes straight to entry 1.
    if (p == 0 && entry_is(server_name_history[0], text))
        p = 1;
    if (!server_name_history[size_t(p)][0])
        return;  // nothing older: the position and the field stay
    history_position = p;
    copy_to_field(server_name_history[size_t(p)]);
}

// Stepping from entry 0 to -1 changes the position alone: the field keeps the text of entry 0, as
// the text typed before browsing is not stored.
void history_newer()
{
    if (history_position < 0)
        return;
    if (--history_position >= 0)
        copy_to_field(server_name_history[size_t(history_position)]);
}

// Puts the server at the front of the history. Empty text and a repeat of the newest entry change
// nothing, not even the position; a name that matches an older entry is still added again at the
// front.
void remember_server(const char* text)
{
    if (!text[0] || entry_is(server_name_history[0], text))
        return;
    // Shifts every entry one place back, working from the end so that none is overwritten before
    // it is moved; the oldest one drops out.
    std::move_backward(server_name_history.begin(), server_name_history.end() - 1,
                       server_name_history.end());
    server_history_entry& e = server_name_history[0];
    e = {};
    // At most size - 1 characters are copied into the zeroed entry, which keeps a terminator at
    // its end however long the text is.
    std::copy_n(text, std::min(strlen(text), e.size() - 1), e.begin());
    history_position = -1;
}

// Three cases share this row: a socket past the contacting state leaves through net_leave, a
// socket still contacting just has the client reset, and without a socket the typed server is
// remembered and named for the client. Only the last case closes the menu.
void connect_row()
{
    if (net_socket != -1 && net_client.state != net_contacting) {
        net_leave();
        return;
    }
    if (net_socket != -1) {
        console_print("Disconnected\n");
        net_reset_client();
        return;
    }
    const char* text = settings.server_name.text.data();
    remember_server(text);
    net_server_name = text;
    menu_open(menu_page::none);
}

// Sends the request only while racing online, yet closes the menu in either case. A negative
// result from net_send is a failure, and it is reported only when there is an error text, cut to
// 100 characters.
void restart_row()
{
    if (racing_online()) {
        net_datagram d = net_pack_short(net_msg_restart_request, net_client.slot, net_client.id, 1);
        if (net_send(net_socket, reinterpret_cast<const char*>(d.bytes.data()), d.length,
                     &net_client.server) >= 0)
            console_print("Requesting restart\n");
        else if (net_error_text)
            console_printf("sendto error (%.100s)", net_error_text);
    }
    menu_open(menu_page::none);
}

// Page up and page down browse the history and are kept from the text field; every other code goes
// to the field as editing input.
void server_row(int code)
{
    menu_text_field& f = settings.server_name;
    if (code == menu_keys.page_up || code == menu_keys.page_down) {
        if (code == menu_keys.page_up)
            history_older();
        else
            history_newer();
        // The entry just shown may be shorter than the text it replaced. A cursor at 12 over a
        // 7-character name comes back to 7, the end of the text.
        f.cursor = std::min(f.cursor, int(strlen(f.text.data())));
        return;
    }
    menu_textfield_input(&f, code);
}

}  // namespace

menu_hover_list menu_multiplayer_hover()
{
    return hover;
}

void menu_page_multiplayer()
{
    ui_draw_backdrop();
    menu_vec o, ppu;
    menu_layout_begin(32, 0, -(ui_border + 1), &o, &ppu);
    ui_draw_label_box("Multiplayer", ui_label.text, ui_label.box, ui_button_width, 0);
    // The label follows the socket, so it already reads "Disconnect" while the client is still
    // contacting the server.
    connect.label = net_socket == -1 ? "Connect" : "Disconnect";
    menu_button* buttons[] = {&back, &connect, &restart};
    for (int row = 0; row < 3; ++row) {
        float y = button_y[row];
        menu_offset at(0, y);
        // The offset moves what is drawn, while the origin plus the same offset tells the widget
        // where it stands on the page. The two must agree, or the row's rectangle would not match
        // its picture.
        ui_draw_button(buttons[row], ui_row_style(menu_selection == row), {o[0], o[1] + y}, ppu);
    }
    {
        menu_offset at(field_x, field_y);
        ui_draw_text_field(&settings.server_name, menu_selection == 3,
                           {o[0] + field_x, o[1] + field_y}, ppu, field_width, 0, field_label);
    }
    if (racing_online())
        draw_table();
    glPopMatrix();
}

// The selection moves first, then the same code is offered to the row now selected. The clamp to
// last_row means the default case is reached only by row 3, the server field.
int menu_multiplayer_page_input(int code)
{
    menu_move_selection(code, last_row);
    switch (menu_selection) {
    case 0:
        if (menu_activates(code, back.rect))
            menu_open(menu_page::main);
        break;
    case 1:
        if (menu_activates(code, connect.rect))
            connect_row();
        break;
    case 2:
        if (menu_activates(code, restart.rect))
            restart_row();
        break;
    default:
        server_row(code);
        break;
    }
    return 1;
}

int menu_multiplayer_history_position()
{
    return history_position;
}

// Drops the fraction instead of rounding: with a step of 1/128 s, 3 steps are 23.4375 ms and would
// show as 23.
int menu_ping_ms(int steps)
{
    return int(std::trunc(steps * step_dt * 1000));
}
