#pragma once
// The chat and console line: the edit line of the console page, the
// history of entered lines, the console scroll, and on Enter either a
// slash command or a chat message to the race server. Main thread only.
#include "game/settings/records.h"

#include <array>

constexpr int chat_line_max = 119;       // characters of the edit line
constexpr int chat_history_count = 100;  // entry 0 is the line being edited
constexpr int chat_scroll_max = 950;     // lines the console page can move back

using chat_history_entry = std::array<char, chat_line_max + 1>;

struct chat_state {
    menu_text_field edit{"> ", chat_line_max, {}, 0, 1};
    std::array<chat_history_entry, chat_history_count> history{};
    int history_count = 1;
    int history_index = 0;
    int scroll = 0;         // 0..chat_scroll_max
    double last_chat = 0;   // game clock of the last accepted chat message
};

extern chat_state chat;

// One key code of the menu input while the console page is open.
void chat_line_input(int key);

// Test seam: back to the state at start-up.
void chat_test_reset();
