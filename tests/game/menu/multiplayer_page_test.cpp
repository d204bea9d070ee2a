// The Multiplayer page in the running game against the loopback race
// server: connecting with the server history, leaving, restart requests,
// the player table; and the console and chat end to end.
#include "harness.h"

#include "../net/race_server.h"
#include "foundation/core/console.h"
#include "foundation/gl/view.h"
#include "game/chat/chat_line.h"
#include "game/menu/menu.h"
#include "game/menu/pages.h"
#include "game/net/client.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/net/udp.h"
#include "platform/window/window.h"
#include "track/objects/track_load.h"

#include <GL/gl.h>
#include <arpa/inet.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the game frame by frame inside the test process against a race server object, and checks
// the page through the game's own globals: menu mode, socket, client state, console lines, drawn
// pixels. A test first calls start, then connects by hand or through connect_and_race. While it
// waits, run_until alternates one game turn with one server pump, so requests and answers cross
// between frames. Most tests call the page's input handler directly, while the last one goes
// through posted key events and ends at the saved config. The socket, the client and the quit flag
// are global, so tests that leave them changed reset them at the end.
constexpr int turn_limit = 3000;  // far more than any wait below needs

std::string trimmed(const char* line)
{
    std::string s = line;
    // Takes off one newline at most. The empty check comes first because back() on an empty string
    // is undefined.
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// The k newest console lines hold the text.
bool console_has(const std::string& text, int k = 20)
{
    // Counts back from the newest line, which is 0. The whole line must equal the text; a part of
    // it is no match.
    for (int i = 0; i < k; ++i)
        if (trimmed(console_line_back(i)) == text)
            return true;
    return false;
}

std::string read_file(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void set_field(menu_text_field& f, const char* text)
{
    // Zeroes the buffer first: strncpy adds no terminator when the text fills max_length, and the
    // strlen below needs one.
    f.text = {};
    strncpy(f.text.data(), text, size_t(f.max_length));
    f.cursor = int(strlen(f.text.data()));
}

class multiplayer_page : public menu_harness {
protected:
    // Stays above address, whose initializer asks it for the port; members are built in the order
    // they are declared.
    race_server server;
    std::string address = "127.0.0.1:" + std::to_string(server.port());

    void open_page()
    {
        menu_open(menu_page::multiplayer);
        turn();
    }
    // Turns, the server answering between them, until the condition holds.
    template <class F>
    bool run_until(F done)
    {
        // The condition is tested before each turn, so one that already holds costs no frame. The
        // pump follows the turn so that it can pick up what that turn sent; the answer is read in
        // a later turn.
        for (int i = 0; i < turn_limit && !done(); ++i) {
            turn();
            server.pump(0);
        }
        // Asks again rather than assuming failure, as the last allowed turn may have met the
        // condition. A condition must therefore bear being called repeatedly.
        return done();
    }
    void activate(int row)
    {
        // Skips the key events: the row is set and Enter goes straight to the page's handler, so
        // no frame passes before the caller's checks. Row 1 connects or disconnects, row 2 asks
        // for a restart.
        menu_selection = row;
        menu_multiplayer_page_input(menu_keys.enter);
    }
    void connect_and_race()
    {
        // The digest is that of the loaded track, so start must have run before this.
        server.digest = track_digest;
        set_field(settings.server_name, address.c_str());
        open_page();
        activate(1);
        bool racing = run_until([] { return net_client.state == net_racing; });
        std::string lines;
        // Collects the last 31 console lines, oldest first, to explain a failed connection.
        for (int i = 30; i >= 0; --i)
            lines += trimmed(console_line_back(i)) + "\n";
        ASSERT_TRUE(racing) << lines;
    }
    int sent_of_kind(int kind, int length)
    {
        // The length separates messages of one kind: a reliable message with "hello" has 14 bytes
        // before the text and 5 of text, 19 in all.
        int n = 0;
        for (const auto& d : server.received)
            n += !d.empty() && d[0] == kind && int(d.size()) == length;
        return n;
    }
    // The page alone over a frame cleared to (100, 100, 100).
    shown_frame draw_page()
    {
        const frame_info* f = gl_begin_frame(program.window);
        EXPECT_NE(f, nullptr);
        view_set_projection(float(f->width), float(f->height), settings.fov.value);
        glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Set here whatever page was open before, so a caller finds the menu on this page
        // afterwards.
        menu_mode = menu_page::multiplayer;
        menu_draw();
        gl_end_frame(program.window);
        return read_frame();
    }
};

TEST_F(multiplayer_page, ConnectRemembersTheServerOnce)
{
    start(640, 480, {"--track", "pinegully"});
    server.silent = 1;  // the client stays contacting
    set_field(settings.server_name, address.c_str());
    open_page();
    // Clears older lines, so "Contacting server" below can only come from this attempt.
    console_clear();
    activate(1);
    EXPECT_EQ(menu_mode, menu_page::none);
    EXPECT_STREQ(server_name_history[0].data(), address.c_str());
    EXPECT_EQ(server_name_history[1][0], 0);
    // A silent server still records what it receives, so the hello can be checked although the
    // client gets no answer.
    ASSERT_TRUE(run_until([&] { return net_socket != -1 && !server.received.empty(); }));
    EXPECT_TRUE(console_has("Contacting server"));
    EXPECT_EQ(server.received.front()[0], net_msg_hello);
    EXPECT_EQ(net_client.state, net_contacting);

    // Still contacting: "Disconnect" ends it at once.
    open_page();
    activate(1);
    // No turn has run since Enter, so the handler itself has closed the socket. A racing client
    // passes through net_leaving instead.
    EXPECT_EQ(net_socket, -1);
    EXPECT_EQ(menu_mode, menu_page::multiplayer);
    EXPECT_EQ(trimmed(console_line_back(0)), "Disconnected");

    activate(1);  // the same server again
    EXPECT_EQ(menu_mode, menu_page::none);
    // Connecting again to the server at the head of the history adds no second entry: slot 1 stays
    // empty.
    EXPECT_STREQ(server_name_history[0].data(), address.c_str());
    EXPECT_EQ(server_name_history[1][0], 0);
    // Drops the second attempt, which is still under way.
    net_reset_client();
}

TEST_F(multiplayer_page, ServerHistoryWalk)
{
    start(640, 480, {"--track", "pinegully"});
    const char* entries[] = {"one:1", "two:2", "three:3"};
    for (int i = 0; i < 3; ++i)
        strcpy(server_name_history[size_t(i)].data(), entries[i]);
    set_field(settings.server_name, "typed");
    open_page();
    menu_selection = 3;
    // Page up walks to older entries and stops at the last filled one, hence "three:3" twice with
    // the position still at 2.
    const char* up[] = {"one:1", "two:2", "three:3", "three:3"};
    for (const char* expect : up) {
        menu_multiplayer_page_input(menu_keys.page_up);
        EXPECT_STREQ(settings.server_name.text.data(), expect);
    }
    EXPECT_EQ(menu_multiplayer_history_position(), 2);
    // Going down from position 2 gives entry 1, then entry 0, then position -1, where the field
    // keeps "one:1"; the typed text does not come back.
    const char* down[] = {"two:2", "one:1", "one:1"};
    for (const char* expect : down) {
        menu_multiplayer_page_input(menu_keys.page_down);
        EXPECT_STREQ(settings.server_name.text.data(), expect);
        // The cursor must follow the text when it shrinks, as from the 7 characters of "three:3"
        // to the 5 of "two:2".
        EXPECT_LE(settings.server_name.cursor, int(strlen(expect)));
    }
    EXPECT_EQ(menu_multiplayer_history_position(), -1);

    // The field showing entry 0 already: the walk starts at entry 1.
    menu_multiplayer_page_input(menu_keys.page_up);
    EXPECT_STREQ(settings.server_name.text.data(), "two:2");
    EXPECT_EQ(menu_multiplayer_history_position(), 1);
    EXPECT_EQ(menu_selection, 3);
}

TEST_F(multiplayer_page, RestartRequestOnlyWhileRacing)
{
    start(640, 480, {"--track", "pinegully"});
    open_page();
    activate(2);
    EXPECT_EQ(menu_mode, menu_page::none);
    // Without a connection the row just closes the menu and opens no socket.
    EXPECT_EQ(net_socket, -1);

    connect_and_race();
    // Marks where the new messages begin, so the search below ignores everything sent while
    // connecting.
    size_t before = server.received.size();
    open_page();
    activate(2);
    EXPECT_EQ(menu_mode, menu_page::none);
    EXPECT_EQ(trimmed(console_line_back(0)), "Requesting restart");
    // No turn comes between Enter and this pump, so the request must have been sent by the handler
    // itself.
    server.pump(1000);
    // One kind byte, then three 32-bit values at offsets 1, 5 and 9: slot, id and 1. Comparing
    // whole vectors also checks the length of 13.
    std::vector<uint8_t> want(13);
    want[0] = net_msg_restart_request;
    net_put_u32(&want[1], uint32_t(net_client.slot));
    net_put_u32(&want[5], net_client.id);
    net_put_u32(&want[9], 1);
    bool seen = false;
    for (size_t i = before; i < server.received.size(); ++i)
        seen |= server.received[i] == want;
    EXPECT_TRUE(seen);
}

TEST_F(multiplayer_page, PingAndTable)
{
    // The argument counts 1/128 seconds and the result is cut to whole milliseconds: 13 * 1000 /
    // 128 = 101.56 gives 101.
    EXPECT_EQ(menu_ping_ms(13), 101);
    EXPECT_EQ(menu_ping_ms(0), 0);
    EXPECT_EQ(menu_ping_ms(128), 1000);

    // A second rider the server announces before the client's own bike.
    race_server_client other(htonl(INADDR_LOOPBACK), 9, 3, 1);
    other.track_acked = 1;
    other.rider = "cr125\n7\nOther Rider";
    server.clients.push_back(other);
    start(640, 480, {"--track", "pinegully"});
    connect_and_race();
    EXPECT_EQ(net_client.lineup[3], net_lineup_network);
    EXPECT_EQ(net_client.lineup[size_t(net_client.slot)], net_lineup_local);

    // The table lies 11.125 units down a 32-unit page of 15-pixel units:
    // the header strip, line 1 plain, line 2 with its light strip, then
    // nothing.
    shown_frame f = draw_page();
    // Row 0 is sampled at y = int(10.625 * 15) = 159, and each further row 15 pixels lower.
    auto at = [&](int row) { return f.at(600, int((10.625 + row) * 15)); };
    EXPECT_NEAR(at(-1)[0], 76, 3);  // the field's row gap: the backdrop
    // The expected greys hang together: 57 is three quarters of the backdrop's 76, and 121 is 76
    // moved a quarter of the way to 255.
    EXPECT_NEAR(at(0)[0], 57, 3);
    EXPECT_NEAR(at(1)[0], 76, 3);
    EXPECT_NEAR(at(2)[0], 121, 3);
    EXPECT_NEAR(at(3)[0], 76, 3);
}

TEST_F(multiplayer_page, TableHasALinePerRiderSlot)
{
    start(640, 480);
    // An open socket and a state set by hand stand for a connection, so the table depends on the
    // lineup alone.
    net_socket = net_udp_open();
    ASSERT_NE(net_socket, -1);
    net_client.state = net_racing;
    // Strips follow the table's lines, not slot numbers: slot 2 is the second line and gets the
    // light strip, slot 39 is the third and stays plain.
    net_client.lineup[0] = net_lineup_local;
    net_client.lineup[2] = net_lineup_network;
    net_client.lineup[5] = 3;  // no rider kind the table shows
    net_client.lineup[39] = net_lineup_network;
    shown_frame f = draw_page();
    auto at = [&](int row) { return f.at(600, int((10.625 + row) * 15)); };
    EXPECT_NEAR(at(0)[0], 57, 3);
    EXPECT_NEAR(at(1)[0], 76, 3);
    EXPECT_NEAR(at(2)[0], 121, 3);
    EXPECT_NEAR(at(3)[0], 76, 3);
    // Were slot 5 counted, this would be a fourth line with the light strip, about 121.
    EXPECT_NEAR(at(4)[0], 76, 3);  // three lines only
    // Offline the table is not drawn at all.
    net_reset_client();
    EXPECT_NEAR(draw_page().at(600, int(10.625 * 15))[0], 76, 3);
}

TEST_F(multiplayer_page, DisconnectWhileRacingLeaves)
{
    start(640, 480, {"--track", "pinegully"});
    connect_and_race();
    open_page();
    activate(1);
    EXPECT_EQ(menu_mode, menu_page::multiplayer);
    // The socket stays open in this state while the server is told; only later turns close it.
    EXPECT_EQ(net_client.state, net_leaving);
    ASSERT_TRUE(run_until([] { return net_socket == -1; }));
    EXPECT_EQ(server.leaves, 1);
    EXPECT_TRUE(console_has("Disconnected"));
    EXPECT_EQ(menu_mode, menu_page::multiplayer);
}

TEST_F(multiplayer_page, DisconnectFromASilentServerEndsAfterTheTimeOut)
{
    start(640, 480, {"--track", "pinegully"});
    connect_and_race();
    // Silenced only once the race is on, so the leave request goes unanswered.
    server.silent = 1;
    open_page();
    activate(1);
    // Measured on the game clock, so the limit of 6 seconds does not depend on how fast the test
    // runs.
    double asked = program.game_clock;
    ASSERT_TRUE(run_until([] { return net_socket == -1; }));
    EXPECT_LT(program.game_clock - asked, 6);
    EXPECT_EQ(menu_mode, menu_page::multiplayer);
}

// The way a player goes: the menu to the server, chat through the console,
// leave, two commands, quit; the config keeps what was set.
TEST_F(multiplayer_page, ChatEndToEnd)
{
    // The config must exist before start, which reads the server name from it.
    std::filesystem::create_directories(scratch.path + "/Rutvale");
    scratch.write("Rutvale/config", "server_name=" + address + "\n");
    start(640, 480, {"--track", "pinegully"});
    server.digest = track_digest;
    ASSERT_EQ(menu_mode, menu_page::main);
    ASSERT_STREQ(settings.server_name.text.data(), address.c_str());

    // 1. Main menu, "Multiplayer", "Connect".
    for (int i = 0; i < 4; ++i)
        key("down");
    // The four steps down depend on the order of the main menu: an item added above "Multiplayer"
    // needs one more, here and in step 3.
    key("enter", 13);
    turn(2);
    ASSERT_EQ(menu_mode, menu_page::multiplayer);
    key("down");
    key("enter", 13);
    turn();
    EXPECT_EQ(menu_mode, menu_page::none);
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    EXPECT_EQ(server.received.front()[0], net_msg_hello);

    // 2. The console, and a chat line after two seconds of game clock.
    key("t", 't');
    turn(2);
    ASSERT_EQ(menu_mode, menu_page::console);
    // The "t" that opened the console must not end up in the edit line.
    EXPECT_STREQ(chat.edit.text.data(), "");
    double opened = program.game_clock;
    ASSERT_TRUE(run_until([&] { return program.game_clock > opened + 2.1; }));
    for (const char* p = "hello"; *p; ++p)
        post(*p, 1);
    key("enter", 13);
    ASSERT_TRUE(run_until([&] { return sent_of_kind(net_msg_reliable, 19) > 0; }));
    // The queue empties once the server has acknowledged the message. Earlier resends are
    // possible, so the count is taken after this and must then stand still.
    ASSERT_TRUE(run_until([] { return net_client.reliable.empty(); }));
    int sent = sent_of_kind(net_msg_reliable, 19);
    // Points into server.received, so it is used before the next pump can add to that vector.
    const std::vector<uint8_t>* chat_bytes = nullptr;
    for (const auto& d : server.received)
        if (d[0] == net_msg_reliable && d.size() == 19)
            chat_bytes = &d;
    ASSERT_NE(chat_bytes, nullptr);
    EXPECT_EQ((*chat_bytes)[13], net_reliable_text);
    EXPECT_EQ(std::string(chat_bytes->begin() + 14, chat_bytes->end()), "hello");
    turn(40);  // longer than the resend interval
    server.pump(0);
    EXPECT_EQ(sent_of_kind(net_msg_reliable, 19), sent);

    std::string relay = "Joe Motocross: hello";
    // Messages from the server have a shorter head than the client's: the text kind is at byte 5,
    // not 13, and the text follows without a terminator.
    std::vector<uint8_t> r(6);
    r[0] = net_msg_reliable;
    net_put_u32(&r[1], 0);
    r[5] = net_reliable_text;
    r.insert(r.end(), relay.begin(), relay.end());
    server.send_raw(server.clients.back(), r);
    ASSERT_TRUE(run_until([&] { return trimmed(console_line_back(0)) == relay; }));
    // One more turn, so that the frame read next has the new line drawn.
    turn();
    shown_frame f = read_frame();
    // Line 49's band, over the scene darkened to a quarter: the grey of
    // the filtered glyphs, never brighter than the text's 191.
    int lit = 0;
    // Covers y = 444 to 451, just inside the line's band of 443.8 to 452.8, so the neighbouring
    // lines add nothing.
    for (int y = int(49 * 480.0 / 53) + 1; y < int(50 * 480.0 / 53); ++y)
        for (int x = 0; x < 200; ++x) {
            auto px = f.at(x, y);
            // A scene darkened to a quarter reaches 63 at most, so a grey of 100 or more has to
            // come from the text.
            lit += px[0] >= 100 && px[0] <= 193 && px[0] == px[1] && px[1] == px[2];
        }
    EXPECT_GT(lit, 20);

    // 3. The table lists the client's own slot: the header strip, then one
    // plain line.
    key("esc", 27);
    // Two Escapes lead from the console to the main menu.
    turn(2);
    key("esc", 27);
    turn(2);
    for (int i = 0; i < 4; ++i)
        key("down");
    key("enter", 13);
    turn(2);
    ASSERT_EQ(menu_mode, menu_page::multiplayer);
    EXPECT_EQ(net_client.lineup[size_t(net_client.slot)], net_lineup_local);
    shown_frame table = draw_page();
    EXPECT_NEAR(table.at(600, int(10.625 * 15))[0], 57, 3);
    EXPECT_NEAR(table.at(600, int(11.625 * 15))[0], 76, 3);

    // 4. "Disconnect".
    key("down");
    key("enter", 13);
    ASSERT_TRUE(run_until([] { return net_socket == -1; }));
    EXPECT_EQ(server.leaves, 1);
    EXPECT_TRUE(console_has("Disconnected"));
    EXPECT_EQ(menu_mode, menu_page::multiplayer);

    // 5. Two commands on the console.
    key("esc", 27);
    turn(2);
    key("t", 't');
    turn(2);
    ASSERT_EQ(menu_mode, menu_page::console);
    for (const char* line : {"/togglespy", "/bbopt 12"}) {
        for (const char* p = line; *p; ++p)
            post(*p, 1);
        key("enter", 13);
        turn(2);
    }
    EXPECT_EQ(spy, 1);
    EXPECT_EQ(billboard_optimize_lookahead, 12);

    // 6. Quit, and the settings are saved.
    key("esc", 27);
    turn(2);
    key("esc", 27);
    turn(2);
    ASSERT_EQ(menu_mode, menu_page::main);
    // Eight steps reach the quit item, so this count too depends on the menu's order.
    for (int i = 0; i < 8; ++i)
        key("down");
    key("enter", 13);
    turn(2);
    ASSERT_EQ(menu_mode, menu_page::quit);
    post(' ', 1);
    turn(2);
    ASSERT_TRUE(quit_requested);
    shell_shutdown();
    running = false;
    std::string config = read_file(scratch.path + "/Rutvale/config");
    EXPECT_NE(config.find("server_name_hist00=" + address + "\n"), std::string::npos);
    // The newline right after the equals sign shows that the second entry is empty: one server was
    // used, and it is stored once.
    EXPECT_NE(config.find("server_name_hist01=\n"), std::string::npos);
    EXPECT_NE(config.find("spy=1\n"), std::string::npos);
    EXPECT_NE(config.find("billboard_optimize_lookahead=12\n"), std::string::npos);
    // The flag is global; left set, it would carry over into a later test in the same process.
    quit_requested = 0;
}

}  // namespace
