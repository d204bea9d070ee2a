#pragma once
// The command line: developer, detail and test options and at most one demo
// file. Parsed once at start-up, after the settings file and the derived
// detail values, so an option overrides both.
#include <cstdio>

// The matcher's state over the argument vector (program name skipped).
struct cmdline_cursor {
    int remaining;           // arguments not yet consumed
    const char* const* next; // the next argument
    int ended;               // a lone "--" was seen: no more options
};

// 1 when the next argument is this option, consuming it. value null: a flag,
// matched only exactly. Otherwise a value option, "name value" or
// "name=value"; *value is null when "name" is the last argument. A value
// option meeting a lone "--" consumes it, sets ended and returns 0.
int cmdline_take_option(cmdline_cursor* c, const char* name, const char** value);

// Applies every option. 1: go on with start-up. 0: end the program with
// *exit_status (1 after a message on standard error, 0 after "--open-home").
// After a given "--connect", track_folder is cleared.
int cmdline_parse(int argc, const char* const* argv, int* exit_status);
// The same, with messages going to the given stream.
int cmdline_parse_to(int argc, const char* const* argv, std::FILE* messages,
                     int* exit_status);

// What "--open-home" calls (data_open_user_folder); a seam for tests.
extern void (*cmdline_open_home)();
