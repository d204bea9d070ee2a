#pragma once
// The fixed key names: the special codes and the built-in English names
// of PC scan codes (0x100 = sent with E0). Lookups walk them in order.
#include <iterator>

struct key_name_row {
    int code;
    const char* name;
};

// Full key codes.
constexpr key_name_row key_special_names[] = {
    {0xDEAD, "Close"},
    {0x2000, "Mouse Left"},
    {0x2001, "Mouse Middle"},
    {0x2002, "Mouse Right"},
};

// Scan codes. "Space" comes before the single blank that also names 0x39.
constexpr key_name_row key_builtin_names[] = {
    {0x01, "Esc"},
    {0x0b, "0"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"},
    {0x06, "5"}, {0x07, "6"}, {0x08, "7"}, {0x09, "8"}, {0x0a, "9"},
    {0x1e, "A"}, {0x30, "B"}, {0x2e, "C"}, {0x20, "D"}, {0x12, "E"},
    {0x21, "F"}, {0x22, "G"}, {0x23, "H"}, {0x17, "I"}, {0x24, "J"},
    {0x25, "K"}, {0x26, "L"}, {0x32, "M"}, {0x31, "N"}, {0x18, "O"},
    {0x19, "P"}, {0x10, "Q"}, {0x13, "R"}, {0x1f, "S"}, {0x14, "T"},
    {0x16, "U"}, {0x2f, "V"}, {0x11, "W"}, {0x2d, "X"}, {0x15, "Y"},
    {0x2c, "Z"},
    {0x0c, "-"}, {0x0d, "="}, {0x1a, "["}, {0x1b, "]"}, {0x27, ";"},
    {0x28, "'"}, {0x29, "`"},
    {0x2b, "\\"},
    {0x33, ","}, {0x34, "."}, {0x35, "/"},
    {0x0e, "Backspace"}, {0x0f, "Tab"}, {0x1c, "Enter"}, {0x1d, "Left Ctrl"},
    {0x2a, "Left Shift"}, {0x36, "Right Shift"},
    {0x39, "Space"}, {0x39, " "}, {0x3a, "Caps Lock"}, {0x11d, "Right Ctrl"},
    {0x152, "Insert"}, {0x153, "Delete"}, {0x147, "Home"}, {0x14f, "End"},
    {0x149, "Page Up"}, {0x151, "Page Down"},
    {0x148, "Up"}, {0x150, "Down"}, {0x14b, "Left"}, {0x14d, "Right"},
    {0x3b, "F1"}, {0x3c, "F2"}, {0x3d, "F3"}, {0x3e, "F4"}, {0x3f, "F5"},
    {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"},
    {0x57, "F11"}, {0x58, "F12"},
    {0x45, "Pause"}, {0x145, "Num Lock"},
    {0x135, "Keypad /"}, {0x37, "Keypad *"}, {0x4a, "Keypad -"},
    {0x47, "Keypad 7"}, {0x48, "Keypad 8"}, {0x49, "Keypad 9"}, {0x4e, "Keypad +"},
    {0x4b, "Keypad 4"}, {0x4c, "Keypad 5"}, {0x4d, "Keypad 6"},
    {0x4f, "Keypad 1"}, {0x50, "Keypad 2"}, {0x51, "Keypad 3"}, {0x11c, "Keypad Enter"},
    {0x52, "Keypad 0"}, {0x53, "Keypad ."},
};

static_assert(std::size(key_builtin_names) == 98);
