#pragma once
// The console: every message for the player goes through console_print,
// which logs it whole and keeps it (cut to 127 characters) in a ring of the
// last 1000 lines; the newest few show on screen for a while.
#include "platform/log/log.h"

#include <array>

constexpr int console_lines = 1000;
constexpr int console_line_size = 128;
constexpr int console_max_recent = 5;

struct console_ring {
    std::array<std::array<char, console_line_size>, console_lines> line{};
    int next = 0;         // the line the next message overwrites
    int recent = 0;       // how many of the newest lines show (0..5)
    double clock = 0;     // the game clock, as the main loop last set it
    double deadline = 0;  // clock time at which the oldest shown line goes
};

extern console_ring console;

void console_print(const char* message);

// Formats the message, then prints it as above. Outside text goes in as an
// argument, never as the format.
void console_printf(const char* format, ...) RV_PRINTF(1, 2);

// The k-th newest line (0 = newest); empty when never written.
const char* console_line_back(int k);

// Once per frame, as the game clock advances.
void console_set_clock(double now);

// Once per frame: drops one shown line when its time has come.
void console_expire(double now);

// Empties every line (start-up).
void console_clear();
