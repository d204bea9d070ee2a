// The settings table.
//
// One statically initialised record per labelled setting, with the defaults
// that hold when no settings file exists. The records are the store that
// every subsystem reads in place, the rows the menu pages draw and edit, and
// the lines of the settings file, looked up by key through settings_keys().
// The twelve handling sliders from "Landing Damping Factor" to "Leveling"
// default to the stability preset's values for Stability 100, which start-up
// applies before it reads the settings file. Choices whose options depend on
// the machine or the data ("Video Mode", "Track", the four skin lists) start
// with what is known at compile time; start-up replaces their lists through
// settings_set_options.
#include "game/settings/settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The index doubles as a number elsewhere, as when bike_apply_setup passes auto_shift.current on,
// so "No" has to stay at 0.
constexpr const char* no_yes[] = {"No", "Yes"};
constexpr const char* skill_options[] = {"Novice", "Amateur", "Expert"};
constexpr const char* video_mode_builtin[] = {"Default Fullscreen", "Windowed"};
// The position is the model index that bike_skin_prefixes shares, and the settings file stores the
// text. Reordering shifts the prefixes along with the list; renaming an entry makes old files miss
// it unless an alias is added.
constexpr const char* bike_options[] = {
    "crf250(2009)", "kx250f(2009)", "rmz250(2009)", "yz250f(2009)",
    "crf250(2008)", "kx250f(2008)", "rmz250(2008)", "yz250f(2008)",
    "crf250(2007)", "kx250f(2007)", "rmz250(2007)", "yz250f(2007)",
    "yz250f_se(2006)", "cr125", "kx125", "rm125", "yz125"};
static_assert(std::size(bike_options) == bike_model_count);
constexpr const char* gate_options[] = {"Empty", "Human", "Robot",
                                        "Robot (2 stroke)", "Robot (4 stroke)"};
constexpr const char* playback_options[] = {"Playback Only", "Race Against"};
// settings_compute_derived turns the index into a size as 32 << index, so index 3 must be 256.
// Entries have to keep doubling.
constexpr const char* ground_dim_options[] = {"32x32",   "64x64",   "128x128",
                                              "256x256", "512x512", "1024x1024"};
// Same order as stop_wheelie_bits in bike_setup.cpp, which is indexed by this choice.
constexpr const char* wheelie_options[] = {"No", "Yes", "Front Only"};
constexpr const char* brake_options[] = {"Normal", "Antilock"};

// Takes the option count from the array itself, so the count can't drift from the list.
template <size_t n>
constexpr menu_choice choice(const char* label, const char* const (&options)[n], int current)
{
    return {label, options, int(n), current};
}

// For lists known only at start-up. Until settings_set_options fills one in, settings_choice_text
// returns "" for it.
constexpr menu_choice empty_choice(const char* label)
{
    return {label, nullptr, 0, 0};
}

constexpr menu_slider slider(const char* label, double value, double step, double min,
                             double max)
{
    return {label, value, step, min, max};
}

// Bound to a key only; code, axis and the 0..1 range come from the record's default initialisers.
constexpr menu_binding key(const char* label, const char* key_name)
{
    return {label, key_name};
}

// The buffer starts zeroed, so the text is terminated as long as max_length stays below
// menu_text_capacity. The cursor starts at 0.
constexpr menu_text_field text(const char* label, int max_length, const char* initial,
                               int insert)
{
    menu_text_field t{label, max_length, {}, 0, insert};
    for (int i = 0; initial[i] && i < max_length; i++)
        t.text[size_t(i)] = initial[i];
    return t;
}

// "Gate 1" .. "Gate 40" and their keys "slot00" .. "slot39".
struct gate_texts {
    // Eight characters just hold "Gate 40" and its NUL; three-digit gate numbers would not fit.
    std::array<std::array<char, 8>, gate_count> label{}, key{};
};

// Runs at compile time, because the constant defaults table points at these labels.
constexpr gate_texts make_gate_texts()
{
    gate_texts t;
    for (int i = 0; i < gate_count; i++) {
        auto& l = t.label[size_t(i)];
        int n = i + 1, at = 0;
        for (char c : {'G', 'a', 't', 'e', ' '})
            l[size_t(at++)] = c;
        // Labels have no leading zero but keys do: i = 8 gives "Gate 9" and "slot08", i = 9 gives
        // "Gate 10" and "slot09".
        if (n >= 10)
            l[size_t(at++)] = char('0' + n / 10);
        l[size_t(at)] = char('0' + n % 10);
        auto& k = t.key[size_t(i)];
        at = 0;
        for (char c : {'s', 'l', 'o', 't'})
            k[size_t(at++)] = c;
        k[size_t(at++)] = char('0' + i / 10);
        k[size_t(at)] = char('0' + i % 10);
    }
    return t;
}

// Gate records and settings keys hold pointers into this object, so it must have static storage.
constexpr gate_texts gate_text = make_gate_texts();

constexpr std::array<menu_choice, gate_count> make_gates()
{
    std::array<menu_choice, gate_count> g{};
    for (int i = 0; i < gate_count; i++)
        g[size_t(i)] = choice(gate_text.label[size_t(i)].data(), gate_options, 0);
    g[19].current = 1; // "Gate 20": the player
    // Gates 18, 19, 21, 22 and 23, around the player, start as "Robot"; the rest stay "Empty".
    for (int i : {17, 18, 20, 21, 22})
        g[size_t(i)].current = 2;
    return g;
}

// Expands SETTINGS_LIST into one designated initialiser per table member, so the list must follow
// the member order of settings_table. Plain integers and the server history live outside the table
// and expand to nothing here.
constexpr settings_table defaults = {
#define SETTINGS_DEFAULT(kind, name, initial) .name = initial,
#define SETTINGS_GATES_DEFAULT(name, initial) .name = initial,
#define SETTINGS_NONE(...)
    SETTINGS_LIST(SETTINGS_NONE, SETTINGS_DEFAULT, SETTINGS_DEFAULT, SETTINGS_GATES_DEFAULT,
                  SETTINGS_NONE)
#undef SETTINGS_DEFAULT
#undef SETTINGS_GATES_DEFAULT
#undef SETTINGS_NONE
};

// Lets settings files that name a bike without its model year still find an option.
struct bike_alias {
    const char* old_name;
    const char* model_name;
};

constexpr bike_alias bike_name_aliases[] = {
    {"crf250", "crf250(2008)"},
    {"kx250f", "kx250f(2008)"},
    {"rmz250", "rmz250(2008)"},
    {"yz250f", "yz250f(2008)"},
};

// "server_name_hist00" .. "server_name_hist15".
struct history_key_texts {
    // Sixteen letters, two digits and the NUL take 19 of the 20 characters.
    std::array<std::array<char, 20>, server_history_count> key{};
};

constexpr history_key_texts make_history_keys()
{
    history_key_texts t;
    constexpr char prefix[] = "server_name_hist";
    for (int i = 0; i < server_history_count; i++) {
        auto& k = t.key[size_t(i)];
        size_t at = 0;
        for (; prefix[at]; at++)
            k[at] = prefix[at];
        k[at++] = char('0' + i / 10);
        k[at] = char('0' + i % 10);
    }
    return t;
}

constexpr history_key_texts history_keys = make_history_keys();

// Expands the same list again, this time into key and address pairs. List order becomes the line
// order of the settings file. Entries of the third kind have a default but get no key, so they are
// not saved.
std::vector<settings_key> build_keys()
{
    settings_table& s = settings;
    std::vector<settings_key> k;
    auto add = [&k](const char* key, settings_ref ref) { k.push_back({key, ref}); };
#define SETTINGS_PLAIN_KEY(name, initial) add(#name, &name);
#define SETTINGS_KEY(kind, name, initial) add(#name, &s.name);
#define SETTINGS_NO_KEY(...)
// One list entry becomes forty keys, each pointing at its own gate record.
#define SETTINGS_GATE_KEYS(name, initial)                                                         \
    for (int i = 0; i < gate_count; i++)                                                          \
        add(gate_text.key[size_t(i)].data(), &s.name[size_t(i)]);
#define SETTINGS_HISTORY_KEYS(name)                                                              \
    for (int i = 0; i < server_history_count; i++)                                               \
        add(history_keys.key[size_t(i)].data(), &server_name_history[size_t(i)]);
    SETTINGS_LIST(SETTINGS_PLAIN_KEY, SETTINGS_KEY, SETTINGS_NO_KEY, SETTINGS_GATE_KEYS,
                  SETTINGS_HISTORY_KEYS)
#undef SETTINGS_PLAIN_KEY
#undef SETTINGS_KEY
#undef SETTINGS_NO_KEY
#undef SETTINGS_GATE_KEYS
#undef SETTINGS_HISTORY_KEYS
    return k;
}

} // namespace

// Initialised at compile time, so initialisers in other source files can read it whatever order
// they run in. Its address never changes, which the pointers in settings_keys() depend on.
constinit settings_table settings = defaults;

// Plain settings become global integers under their own names, not members of the table.
#define SETTINGS_PLAIN_DEFINE(name, initial) int name = initial;
#define SETTINGS_NONE(...)
SETTINGS_LIST(SETTINGS_PLAIN_DEFINE, SETTINGS_NONE, SETTINGS_NONE, SETTINGS_NONE, SETTINGS_NONE)
#undef SETTINGS_PLAIN_DEFINE
#undef SETTINGS_NONE
std::array<server_history_entry, server_history_count> server_name_history;

// A bike's graphics files start with its name up to the model year, then
// "-": "crf250(2009)" gives "crf250-".
constexpr int skin_prefix_size = 24;
using skin_prefix_texts = std::array<std::array<char, skin_prefix_size>, bike_model_count>;

// Copies up to the bracket or the end of the name: "yz250f_se(2006)" gives "yz250f_se-" and
// "cr125" gives "cr125-". The limit on n keeps two characters free for the dash and the NUL.
constexpr skin_prefix_texts make_skin_prefixes()
{
    skin_prefix_texts t{};
    for (int i = 0; i < bike_model_count; i++) {
        const char* name = bike_options[i];
        size_t n = 0;
        while (name[n] && name[n] != '(' && n + 2 < skin_prefix_size) {
            t[size_t(i)][n] = name[n];
            n++;
        }
        t[size_t(i)][n] = '-';
    }
    return t;
}

constexpr skin_prefix_texts skin_prefix_text = make_skin_prefixes();

// Model years of one bike have equal prefixes at different addresses (indexes 0, 4 and 8 are each
// "crf250-"), so compare the text, not the pointers.
static constexpr std::array<const char*, bike_model_count> skin_prefix_pointers()
{
    std::array<const char*, bike_model_count> p{};
    for (int i = 0; i < bike_model_count; i++)
        p[size_t(i)] = skin_prefix_text[size_t(i)].data();
    return p;
}

const std::array<const char*, bike_model_count> bike_skin_prefixes = skin_prefix_pointers();

// Only an exact match is replaced. Other names come back as the same pointer, so the result may
// live no longer than the argument.
const char* settings_bike_alias(const char* name)
{
    for (const bike_alias& a : bike_name_aliases)
        if (strcmp(name, a.old_name) == 0)
            return a.model_name;
    return name;
}

std::span<const settings_key> settings_keys()
{
    // Built on the first call and kept, so the returned span and pointers into it stay valid while
    // the program runs.
    static const std::vector<settings_key> keys = build_keys();
    return keys;
}

// Compares whole keys, case included. An unknown key gives null, which the settings file reader
// takes as a line to skip.
const settings_key* settings_lookup(std::string_view key)
{
    for (const settings_key& k : settings_keys())
        if (key == k.key)
            return &k;
    return nullptr;
}

// Keeps the caller's array without copying it, so array and texts must outlive the record. The
// selection falls back to the first option; a caller that wants the old one must look it up again.
void settings_set_options(menu_choice* choice, std::span<const char* const> options)
{
    choice->options = options.data();
    choice->option_count = int(options.size());
    choice->current = 0;
}

// Cuts to max_length: with a limit of 5, "abcdefg" is stored as "abcde". The buffer is cleared
// before the copy, so text must not point into the field itself. The cursor moves back if it would
// stand past the new end.
void settings_set_text(menu_text_field* field, const char* text)
{
    size_t n = std::min({strlen(text), size_t(field->max_length), field->text.size() - 1});
    field->text.fill('\0');
    memcpy(field->text.data(), text, n);
    field->cursor = std::min(field->cursor, int(n));
}

// The check also covers an empty list, where index 0 is already out of range.
const char* settings_choice_text(const menu_choice& choice)
{
    if (choice.current < 0 || choice.current >= choice.option_count)
        return "";
    return choice.options[choice.current];
}

// Assigns in place, so pointers from settings_keys() stay good. Lists installed by
// settings_set_options go back to the compile-time ones. History entries become empty texts by
// their first character alone.
void settings_test_reset()
{
    settings = defaults;
#define SETTINGS_PLAIN_RESET(name, initial) name = initial;
#define SETTINGS_NONE(...)
    SETTINGS_LIST(SETTINGS_PLAIN_RESET, SETTINGS_NONE, SETTINGS_NONE, SETTINGS_NONE, SETTINGS_NONE)
#undef SETTINGS_PLAIN_RESET
#undef SETTINGS_NONE
    for (auto& entry : server_name_history)
        entry[0] = '\0';
}
