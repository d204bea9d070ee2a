// The chat and console line. Keys edit the line by the text-field rules,
// walk the history ("up", "down") and scroll the console ("page up",
// "page down"); Enter submits. A line that starts with "/" or "\" is a
// command, any other line a chat message. Only a recognised command or a
// chat line moves into the history; an unknown command, or chat sent too
// soon after the last, stays in the field to be mended. Typed text reaches
// the console and the server as data, never as a format.
#include "game/chat/chat_line.h"

#include "foundation/core/console.h"
#include "game/chat/chat_commands.h"
#include "game/menu/menu.h"
#include "game/menu/widgets.h"
#include "game/net/client.h"
#include "game/shell.h"

#include <algorithm>
#include <cstring>

chat_state chat;

// Seconds of game clock that must pass between two chat messages.
constexpr float chat_spam_interval = 2;

namespace {

void edit_from(const chat_history_entry& entry)
{
    chat.edit.text = {};
    std::copy(entry.begin(), entry.end() - 1, chat.edit.text.begin());
    chat.edit.cursor = int(strlen(chat.edit.text.data()));
}

void store_edit_line(chat_history_entry& entry)
{
    entry = {};
    std::copy_n(chat.edit.text.begin(), chat_line_max, entry.begin());
}

void history_step(int direction)
{
    store_edit_line(chat.history[size_t(chat.history_index)]);
    chat.history_index =
        std::clamp(chat.history_index + direction, 0, chat.history_count - 1);
    edit_from(chat.history[size_t(chat.history_index)]);
}

// The line into the history, newest first, and a fresh edit line.
void history_push(const chat_history_entry& line)
{
    auto& h = chat.history;
    h[0] = line;
    std::move_backward(h.begin(), h.end() - 1, h.end());
    h[0] = {};
    chat.history_count = std::min(chat.history_count + 1, chat_history_count);
    chat.history_index = 0;
    chat.edit.text = {};
    chat.edit.cursor = 0;
}

// A chat message: 1 when the line leaves the field.
int send_chat(const char* line)
{
    if (float(program.game_clock) - float(chat.last_chat) <= chat_spam_interval) {
        console_print("No one likes a spammer");
        return 0;
    }
    chat.last_chat = program.game_clock;
    if (net_socket == -1) {
        console_print("Not connected to server");
        return 1;
    }
    int length = std::min(int(strlen(line)), net_chat_max);
    net_queue_reliable(net_reliable_text, reinterpret_cast<const uint8_t*>(line), length);
    return 1;
}

void submit()
{
    chat_history_entry line{};
    std::copy_n(chat.edit.text.begin(), chat_line_max, line.begin());
    int done = line[0] == '/' || line[0] == '\\' ? chat_run_command(line.data() + 1)
                                                 : send_chat(line.data());
    if (done)
        history_push(line);
}

}  // namespace

void chat_line_input(int key)
{
    if (key == 0)
        return;
    if (key == menu_keys.up)
        history_step(+1);
    else if (key == menu_keys.down)
        history_step(-1);
    else if (key == menu_keys.page_up)
        chat.scroll = std::min(chat.scroll + 1, chat_scroll_max);
    else if (key == menu_keys.page_down)
        chat.scroll = std::max(chat.scroll - 1, 0);
    else if (key == menu_keys.enter || key == menu_keys.keypad_enter)
        submit();
    else
        menu_textfield_input(&chat.edit, key);
}

void chat_test_reset()
{
    chat = {};
}
