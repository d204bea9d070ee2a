// The chat and console line without a window: the commands and chat as
// typed lines, the history and the scroll.
#include "../demo/demo_fixture.h"

#include "game/chat/chat_commands.h"
#include "game/chat/chat_line.h"
#include "game/hud/hud.h"
#include "game/menu/menu.h"
#include "game/net/client.h"
#include "game/settings/settings.h"
#include "platform/net/udp.h"
#include "track/objects/track_load.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Key codes start at 0x1000, well above the 0 to 255 of typed bytes, so chat_line_input can take
// both through one argument.
constexpr int up_code = 0x1000 + 0x148, down_code = 0x1000 + 0x150;
constexpr int page_up_code = 0x1000 + 0x149, page_down_code = 0x1000 + 0x151;
constexpr int enter_code = 0x1000 + 0x1c, keypad_enter_code = 0x1000 + 0x11c;

// The chat state, settings, options and game clock are global, so they are reset before each test,
// and the keys are bound to the codes above. TearDown undoes this in reverse, with the base
// fixture's part last.
struct ChatLine : DemoTest {
    void SetUp() override
    {
        DemoTest::SetUp();
        menu_keys = {};
        menu_keys.up = up_code;
        menu_keys.down = down_code;
        menu_keys.page_up = page_up_code;
        menu_keys.page_down = page_down_code;
        menu_keys.enter = enter_code;
        menu_keys.keypad_enter = keypad_enter_code;
        chat_test_reset();
        settings_test_reset();
        options = {};
        program.game_clock = 0;
    }
    void TearDown() override
    {
        net_reset_client();
        chat_test_reset();
        settings_test_reset();
        program.game_clock = 0;
        DemoTest::TearDown();
    }
    // The cast keeps bytes above 127 positive; as plain char they could arrive as negative codes.
    static void type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            chat_line_input(static_cast<unsigned char>(*p));
    }
    // Leaves the line in the field when it is refused, so a following call would add to that text.
    static void enter(const char* text)
    {
        type(text);
        chat_line_input(enter_code);
    }
    // A console line without its newline; "" when never written.
    static std::string back(int k)
    {
        std::string s = console_line_back(k);
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s;
    }
    static std::string field() { return chat.edit.text.data(); }
    // Entry 0 is the line being edited and entry 1 the newest one entered.
    static std::string history(int i) { return chat.history[size_t(i)].data(); }
};

// The count starts at 1 for the edited line, so two commands make it 3. An accepted command also
// empties the field.
TEST_F(ChatLine, SpyFlipsAndSays)
{
    enter("/togglespy");
    EXPECT_EQ(spy, 1);
    EXPECT_EQ(back(0), "Spy mode ON");
    enter("/togglespy");
    EXPECT_EQ(spy, 0);
    EXPECT_EQ(back(0), "Spy mode OFF");
    EXPECT_EQ(field(), "");
    EXPECT_EQ(history(1), "/togglespy");
    EXPECT_EQ(chat.history_count, 3);
}

// Values from 0 to 1000 are taken. Text, a negative number, 1001 and a number too large for an int
// leave the setting at 12, but the command still reports the current value and enters the history.
// A backslash works like a slash, and the number may follow without a space.
TEST_F(ChatLine, BillboardLookAheadTakesOnlyUsableNumbers)
{
    struct step {
        const char* line;
        int expect;
    };
    const step steps[] = {
        {"/bbopt 12", 12}, {"/bbopt x", 12}, {"/bbopt -1", 12}, {"/bbopt 99999999999", 12},
        {"/bbopt 1001", 12}, {"\\bbopt 3", 3}, {"/bbopt 1000", 1000}, {"/bbopt0", 0},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.line);
        enter(s.line);
        EXPECT_EQ(billboard_optimize_lookahead, s.expect);
        EXPECT_EQ(back(0), "Billboard optimization window is now " + std::to_string(s.expect));
        EXPECT_EQ(history(1), s.line);
        EXPECT_EQ(field(), "");
    }
}

// Commands without arguments must match to the end: "/togglespy now" and even a trailing space
// after "/renderstats" make them unknown. The line then stays in the field, out of the history.
TEST_F(ChatLine, UnknownCommandsKeepTheLineAndSayNothing)
{
    for (const char* line : {"/savetrackinfo2", "/nosuch", "/", "/togglespy now", "/renderstats "}) {
        SCOPED_TRACE(line);
        // The refused line is still in the field, and the next one would be typed after it.
        chat_test_reset();
        console_clear();
        enter(line);
        EXPECT_EQ(back(0), "");
        EXPECT_EQ(field(), line);
        EXPECT_EQ(chat.history_count, 1);
        EXPECT_EQ(history(1), "");
    }
}

// The maxima are filled with nonzero values first so that their reset can be seen.
TEST_F(ChatLine, RenderStatsTurnsTheOverlayOnFromZero)
{
    render_stats_max = {5, 6, 7, 8, 9, 10};
    enter("/renderstats");
    EXPECT_EQ(options.draw_render_stats, 1);
    for (int m : render_stats_max)
        EXPECT_EQ(m, 0);
    EXPECT_EQ(back(0), "");
    EXPECT_EQ(history(1), "/renderstats");
}

// The command is recognised and enters the history even though there is no track to describe.
TEST_F(ChatLine, TrackInfoWithoutATrackWritesNothing)
{
    ASSERT_EQ(track_loaded(), 0);
    track_folder = "pinegully";
    enter("/savetrackinfo");
    EXPECT_EQ(back(0), "");
    EXPECT_FALSE(std::filesystem::exists(user_path("pinegully.trackinfo")));
    EXPECT_EQ(history(1), "/savetrackinfo");
}

// The name ends at the first space, so "race one" gives "race", and the extension is added only
// where it is missing. Empty names, names with a slash or backslash, and the names "." and ".."
// are refused, and the last good name stays.
TEST_F(ChatLine, DemoNameWhileRecording)
{
    demo_record_open();
    ASSERT_EQ(demo_recording(), 1);
    enter("/namedemo race one");
    EXPECT_EQ(back(0), "Demo name updated");
    EXPECT_STREQ(demo_save_name(), "race.rvdemo");
    enter("/namedemo a.rvdemo");
    EXPECT_STREQ(demo_save_name(), "a.rvdemo");

    for (const char* bad : {"/namedemo", "/namedemo   ", "/namedemo ../x", "/namedemo a/b",
                            "/namedemo a\\b", "/namedemo .", "/namedemo .."}) {
        SCOPED_TRACE(bad);
        int count = chat.history_count;
        enter(bad);
        EXPECT_EQ(back(0), "Bad demo name");
        EXPECT_STREQ(demo_save_name(), "a.rvdemo");
        EXPECT_EQ(history(1), bad);  // recognised all the same
        // The count grows by one for each recognised line but stops at the size of the history.
        EXPECT_EQ(chat.history_count, std::min(count + 1, chat_history_count));
    }
    // Closing writes the file, so the name in force at this point decides where the demo goes.
    demo_record_close();
    EXPECT_TRUE(std::filesystem::exists(user_path("demos/a.rvdemo")));
    EXPECT_FALSE(std::filesystem::exists(user_path("demos/default.rvdemo")));
}

// A demo is being recorded in the second half, yet a time trial gets the same refusal, and the
// name stays empty.
TEST_F(ChatLine, DemoNameNeedsARecordingOutsideATimeTrial)
{
    enter("/namedemo x");
    EXPECT_EQ(back(0), "Not currently recording a demo");
    demo_record_open();
    ASSERT_EQ(demo_recording(), 1);
    race.time_trial = 1;
    enter("/namedemo x");
    EXPECT_EQ(back(0), "Not currently recording a demo");
    EXPECT_STREQ(demo_save_name(), "");
    race.time_trial = 0;
}

// Two chat lines must be at least about 2 seconds apart, counted from clock 0 for the first. After
// the line at 3, one at 4.9 is 1.9 later and refused, while 5.1 passes. An attempt while offline
// counts as a line sent, but a refused one doesn't restart the wait.
TEST_F(ChatLine, ChatOfflineAndTooSoon)
{
    program.game_clock = 1.5;
    enter("first");
    EXPECT_EQ(back(0), "No one likes a spammer");
    EXPECT_EQ(field(), "first");
    EXPECT_EQ(chat.history_count, 1);

    chat_test_reset();
    program.game_clock = 3;
    enter("hello");
    EXPECT_EQ(back(0), "Not connected to server");
    EXPECT_EQ(history(1), "hello");
    program.game_clock = 4.9;
    enter("again");
    EXPECT_EQ(back(0), "No one likes a spammer");
    EXPECT_EQ(field(), "again");
    program.game_clock = 5.1;
    // The refused "again" is still in the field, so the key alone sends it; the keypad key acts
    // like the main one.
    chat_line_input(keypad_enter_code);
    EXPECT_EQ(back(0), "Not connected to server");
    EXPECT_EQ(history(1), "again");
}

// The percent signs would be changed or read as arguments if the text ever went through a format
// string. All 9 bytes must arrive as typed, after the kind in byte 13.
TEST_F(ChatLine, ChatOnlineQueuesTheTypedBytes)
{
    net_socket = net_udp_open();
    ASSERT_NE(net_socket, -1);
    net_client.slot = 4;
    net_client.id = 0x12345678;
    // Late enough to pass the wait that applies to the first line.
    program.game_clock = 3;
    console_clear();
    enter("50% %s %n");
    ASSERT_EQ(net_client.reliable.size(), 1u);
    const net_datagram& d = net_client.reliable.front().bytes;
    ASSERT_EQ(d.length, net_reliable_header + 9);
    EXPECT_EQ(d.bytes[0], net_msg_reliable);
    EXPECT_EQ(d.bytes[13], net_reliable_text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d.bytes[14]), 9), "50% %s %n");
    EXPECT_EQ(back(0), "");
    EXPECT_EQ(history(1), "50% %s %n");
}

// Of 120 commands the newest 99 are kept, numbers 22 to 120, since 120 - 99 + 1 = 22. The
// unfinished "draft" waits in entry 0 while older lines are shown, and comes back at the end.
TEST_F(ChatLine, HistoryKeepsNinetyNineLinesAndTheEditedOne)
{
    for (int i = 1; i <= 120; ++i)
        enter(("/bbopt " + std::to_string(i)).c_str());
    EXPECT_EQ(chat.history_count, chat_history_count);
    type("draft");
    for (int i = 0; i < 200; ++i)
        chat_line_input(up_code);
    EXPECT_EQ(chat.history_index, 99);
    EXPECT_EQ(field(), "/bbopt 22");  // the 99th line back from the newest
    // Recalling a line puts the cursor after its last character; "/bbopt 22" has 9.
    EXPECT_EQ(chat.edit.cursor, 9);
    chat_line_input(down_code);
    EXPECT_EQ(field(), "/bbopt 23");
    for (int i = 0; i < 200; ++i)
        chat_line_input(down_code);
    EXPECT_EQ(field(), "draft");
    EXPECT_EQ(chat.history_index, 0);
}

// Stepping up 1000 times reaches the limit and stays there. From it, 949 steps down leave 1, and
// of the two that follow the first reaches 0 and the second changes nothing.
TEST_F(ChatLine, ScrollStopsAtItsEnds)
{
    for (int i = 0; i < 1000; ++i)
        chat_line_input(page_up_code);
    EXPECT_EQ(chat.scroll, chat_scroll_max);
    for (int i = 0; i < 949; ++i)
        chat_line_input(page_down_code);
    EXPECT_EQ(chat.scroll, 1);
    chat_line_input(page_down_code);
    chat_line_input(page_down_code);
    EXPECT_EQ(chat.scroll, 0);
}

// With the cursor at 3 the "l" goes between "hel" and "o" and the cursor moves to 4, so code 8,
// which deletes the character before it, restores "helo". Typing past chat_line_max drops the
// extra characters.
TEST_F(ChatLine, EditingFollowsTheTextFieldRules)
{
    type("helo");
    chat.edit.cursor = 3;
    type("l");
    EXPECT_EQ(field(), "hello");
    chat_line_input(8);
    EXPECT_EQ(field(), "helo");
    std::string full(200, 'x');
    chat_test_reset();
    type(full.c_str());
    EXPECT_EQ(field().size(), size_t(chat_line_max));
}

}  // namespace
