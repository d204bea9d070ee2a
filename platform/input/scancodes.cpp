// One table, both directions: scan_to_sdl inverts the same rows.
#include "platform/input/scancodes_internal.h"

#include <array>

namespace {

// Translates between SDL scancodes and PC scan codes by array lookup, in either direction. The
// pairs are written once as rows; at compile time scan_build spreads them into two arrays, one
// indexed by SDL scancode and one by PC code, while scan_rows_unique rejects a table that repeats
// a key or a code. The two public functions then do a range check and one read of constant data,
// so they need no setup call and no lock.
struct scan_row {
    SDL_Scancode sdl;
    int pc;
};

// Ored onto a code it sets bit 8, which keeps keys sharing a low byte apart: Return is 0x1c,
// keypad Enter 0x100 | 0x1c = 0x11c.
constexpr int e0 = scan_extended;

// Row order has no effect, since both maps are filled by index. A new row needs an SDL key and a
// PC code that no other row uses, with the code below scan_count. Changing a code also changes the
// queued event code, which is key_scan_base plus this value.
constexpr scan_row scan_rows[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0a},
    {SDL_SCANCODE_0, 0x0b},
    {SDL_SCANCODE_MINUS, 0x0c}, {SDL_SCANCODE_EQUALS, 0x0d},
    {SDL_SCANCODE_BACKSPACE, 0x0e}, {SDL_SCANCODE_TAB, 0x0f},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1a}, {SDL_SCANCODE_RIGHTBRACKET, 0x1b},
    {SDL_SCANCODE_RETURN, 0x1c}, {SDL_SCANCODE_LCTRL, 0x1d},
    {SDL_SCANCODE_A, 0x1e}, {SDL_SCANCODE_S, 0x1f}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2a},
    {SDL_SCANCODE_BACKSLASH, 0x2b},
    {SDL_SCANCODE_Z, 0x2c}, {SDL_SCANCODE_X, 0x2d}, {SDL_SCANCODE_C, 0x2e},
    {SDL_SCANCODE_V, 0x2f}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3a},
    {SDL_SCANCODE_F1, 0x3b}, {SDL_SCANCODE_F2, 0x3c}, {SDL_SCANCODE_F3, 0x3d},
    {SDL_SCANCODE_F4, 0x3e}, {SDL_SCANCODE_F5, 0x3f}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_PAUSE, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4a},
    {SDL_SCANCODE_KP_4, 0x4b}, {SDL_SCANCODE_KP_5, 0x4c}, {SDL_SCANCODE_KP_6, 0x4d},
    {SDL_SCANCODE_KP_PLUS, 0x4e},
    {SDL_SCANCODE_KP_1, 0x4f}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_EQUALS, 0x59},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_F16, 0x67}, {SDL_SCANCODE_F17, 0x68}, {SDL_SCANCODE_F18, 0x69},
    {SDL_SCANCODE_F19, 0x6a}, {SDL_SCANCODE_F20, 0x6b}, {SDL_SCANCODE_F21, 0x6c},
    {SDL_SCANCODE_F22, 0x6d}, {SDL_SCANCODE_F23, 0x6e}, {SDL_SCANCODE_F24, 0x76},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7b},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7d},
    {SDL_SCANCODE_AUDIOPREV, e0 | 0x10}, {SDL_SCANCODE_AUDIONEXT, e0 | 0x19},
    {SDL_SCANCODE_KP_ENTER, e0 | 0x1c}, {SDL_SCANCODE_RCTRL, e0 | 0x1d},
    {SDL_SCANCODE_MUTE, e0 | 0x20}, {SDL_SCANCODE_AUDIOPLAY, e0 | 0x22},
    {SDL_SCANCODE_AUDIOSTOP, e0 | 0x24},
    {SDL_SCANCODE_VOLUMEDOWN, e0 | 0x2e}, {SDL_SCANCODE_VOLUMEUP, e0 | 0x30},
    {SDL_SCANCODE_KP_DIVIDE, e0 | 0x35}, {SDL_SCANCODE_PRINTSCREEN, e0 | 0x37},
    {SDL_SCANCODE_RALT, e0 | 0x38},
    {SDL_SCANCODE_NUMLOCKCLEAR, e0 | 0x45},
    {SDL_SCANCODE_HOME, e0 | 0x47}, {SDL_SCANCODE_UP, e0 | 0x48},
    {SDL_SCANCODE_PAGEUP, e0 | 0x49}, {SDL_SCANCODE_LEFT, e0 | 0x4b},
    {SDL_SCANCODE_RIGHT, e0 | 0x4d}, {SDL_SCANCODE_END, e0 | 0x4f},
    {SDL_SCANCODE_DOWN, e0 | 0x50}, {SDL_SCANCODE_PAGEDOWN, e0 | 0x51},
    {SDL_SCANCODE_INSERT, e0 | 0x52}, {SDL_SCANCODE_DELETE, e0 | 0x53},
    {SDL_SCANCODE_LGUI, e0 | 0x5b}, {SDL_SCANCODE_RGUI, e0 | 0x5c},
    {SDL_SCANCODE_APPLICATION, e0 | 0x5d},
};

struct scan_maps {
    // -1 marks an SDL key with no row; short holds that as well as the highest code, 0x1ff.
    std::array<short, SDL_NUM_SCANCODES> to_pc{};
    // Gaps stay 0, which is SDL_SCANCODE_UNKNOWN, so this side needs no fill.
    std::array<short, scan_count> to_sdl{};
};

constexpr scan_maps scan_build()
{
    scan_maps m{};
    // A leftover zero would read as PC code 0, and on_key drops a key only when its code is
    // negative.
    for (auto& v : m.to_pc)
        v = -1;
    for (const scan_row& r : scan_rows) {
        m.to_pc[r.sdl] = short(r.pc);
        m.to_sdl[r.pc] = short(r.sdl);
    }
    return m;
}

// Marks both halves of a row as seen and fails on the first repeat. Without it a duplicate would
// break the inverse silently: two SDL keys on 0x1c would both give 0x1c, yet 0x1c would lead back
// to the later row alone.
constexpr bool scan_rows_unique()
{
    std::array<bool, SDL_NUM_SCANCODES> sdl_seen{};
    std::array<bool, scan_count> pc_seen{};
    for (const scan_row& r : scan_rows) {
        if (sdl_seen[r.sdl] || pc_seen[r.pc])
            return false;
        sdl_seen[r.sdl] = pc_seen[r.pc] = true;
    }
    return true;
}

// Each key once in each direction, so the inverse is exact.
static_assert(scan_rows_unique());

constexpr scan_maps scan_map = scan_build();

// Spot check on two neighbouring rows: swapped values would still pass the uniqueness test.
static_assert(scan_map.to_pc[SDL_SCANCODE_N] == 0x31 && scan_map.to_pc[SDL_SCANCODE_M] == 0x32);

} // namespace

int scan_from_sdl(SDL_Scancode sdl)
{
    if (sdl < 0 || sdl >= SDL_NUM_SCANCODES)
        return -1;
    return scan_map.to_pc[sdl];
}

SDL_Scancode scan_to_sdl(int pc)
{
    // key_build_names walks the whole range 0 to 0x1ff and relies on gaps, code 0 among them,
    // giving UNKNOWN.
    if (pc < 0 || pc >= scan_count)
        return SDL_SCANCODE_UNKNOWN;
    return SDL_Scancode(scan_map.to_sdl[pc]);
}
