#pragma once
// The settings store: every labelled setting as one record of the static
// `settings` table, the plain values beside it, and the bike-name tables.
// Main thread only. Values that lower subsystems read live with those
// subsystems; settings_compute_derived sets them.
#include "game/settings/records.h"
#include "game/settings/settings_list.h"

#include <array>
#include <span>
#include <string_view>
#include <variant>

constexpr int gate_count = 40;

// The records, in the order of the settings list. Member names are the
// settings-file keys; `track` is not saved.
struct settings_table {
#define SETTINGS_MEMBER(kind, name, initial) kind name;
#define SETTINGS_GATES(name, initial) std::array<menu_choice, gate_count> name;
#define SETTINGS_NONE(...)
    SETTINGS_LIST(SETTINGS_NONE, SETTINGS_MEMBER, SETTINGS_MEMBER, SETTINGS_GATES, SETTINGS_NONE)
#undef SETTINGS_MEMBER
#undef SETTINGS_GATES
#undef SETTINGS_NONE
};

extern settings_table settings;

// Plain values without a menu row: the saved ones of the settings list,
// then the rest.
#define SETTINGS_PLAIN_EXTERN(name, initial) extern int name;
#define SETTINGS_NONE(...)
SETTINGS_LIST(SETTINGS_PLAIN_EXTERN, SETTINGS_NONE, SETTINGS_NONE, SETTINGS_NONE, SETTINGS_NONE)
#undef SETTINGS_PLAIN_EXTERN
#undef SETTINGS_NONE
constexpr int server_history_count = 16;
constexpr int server_history_size = 128;
// One server name: at most 127 characters, NUL-terminated.
using server_history_entry = std::array<char, server_history_size>;
// The servers connected to, newest first; empty entries hold "".
extern std::array<server_history_entry, server_history_count> server_name_history;

// One bike-graphics file prefix per "Bike" option, in option order.
constexpr int bike_model_count = 17;
extern const std::array<const char*, bike_model_count> bike_skin_prefixes;

// An older bike name's model name ("kx250f" -> "kx250f(2008)"), else the
// name itself.
const char* settings_bike_alias(const char* name);

// A saved setting by its settings-file key: one of the record kinds, a
// plain int or a server history entry. The gates are "slot00" .. "slot39",
// the history entries "server_name_hist00" .. "server_name_hist15". The
// keys come in the order of the settings file's lines.
using settings_ref = std::variant<menu_slider*, menu_choice*, menu_text_field*,
                                  menu_binding*, int*, server_history_entry*>;
struct settings_key {
    const char* key;
    settings_ref ref;
};
std::span<const settings_key> settings_keys();
// Exact, case-sensitive; null for an unknown key.
const settings_key* settings_lookup(std::string_view key);

// Replaces a choice's option list (kept, never freed, by the caller) and
// selects its first option.
void settings_set_options(menu_choice* choice, std::span<const char* const> options);
// Replaces a text field's text with at most max_length characters of
// `text` and clears the rest of the buffer, which editing relies on being
// zero past the text.
void settings_set_text(menu_text_field* field, const char* text);
// The chosen option's text; "" for an empty list.
const char* settings_choice_text(const menu_choice& choice);

// Start-up, after the settings file and before the command line: the
// terrain, ground-texture, model and thrown-dirt values of the modules that
// read them, from the graphics settings, in single precision.
void settings_compute_derived();
// roost_frequency from "Roost Density"; the Graphics page calls it on change.
void settings_compute_roost_frequency();

// Test seam: every record and plain value of this header back to its default.
void settings_test_reset();
