#pragma once
// The five kinds of settings record. Each is at once a stored setting, the
// menu row that shows and edits it, and (for the saved ones) a line of the
// settings file. Every kind starts with its label and carries the rect that
// the menu code writes whenever it draws the row (pixels, for pointer hits).
#include <array>

struct axis_handle;

struct menu_rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A number. Writers keep min <= value <= max.
struct menu_slider {
    const char* label;
    double value;
    double step; // one key press
    double min, max;
    int bar_x0 = 0, bar_x1 = 0; // ends of the drawn bar, pixels
    menu_rect rect{};
};

// One of a list. 0 <= current < option_count whenever the list is not
// empty. The option texts are never freed: constants, or lists built once
// at start-up. The settings file stores the text, not the index.
struct menu_choice {
    const char* label;
    const char* const* options;
    int option_count;
    int current;
    menu_rect rect{};
};

// A short text owned by the record: at most max_length characters, always
// NUL-terminated.
constexpr int menu_text_capacity = 128;

struct menu_text_field {
    const char* label;
    int max_length; // below menu_text_capacity
    std::array<char, menu_text_capacity> text;
    int cursor = 0; // 0..length
    int insert;     // 1 insert mode, 0 overwrite mode
    menu_rect rect{};
};

// A control bound to a key or an axis (at most one of the names is set
// once the settings file has been read). Names are constants or pooled;
// start-up resolves key_name to key_code and opens axis_name as axis.
struct menu_binding {
    const char* label;
    const char* key_name;
    int key_code = 0;
    const char* axis_name = nullptr;
    axis_handle* axis = nullptr;
    float axis_min = 0; // axis reading that maps to 0
    float axis_max = 1; // axis reading that maps to 1
    menu_rect rect{};
};

// An action row of a menu page; holds no setting.
struct menu_button {
    const char* label;
    menu_rect rect{};
};
