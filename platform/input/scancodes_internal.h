#pragma once
// SDL scancodes to the PC scan codes that key events carry: set-1 make
// codes, 0x100 added for the keys sent with the E0 prefix (right Ctrl, the
// arrow and navigation block, keypad Enter and Divide...). Pause is 0x45
// and Num Lock 0x145, as on Windows.
#include <SDL.h>

constexpr int scan_extended = 0x100;
constexpr int scan_count = 0x200;

// The PC scan code of an SDL scancode, or -1 when the key has none.
int scan_from_sdl(SDL_Scancode sdl);
// The SDL scancode of a PC scan code, or SDL_SCANCODE_UNKNOWN.
SDL_Scancode scan_to_sdl(int pc);
