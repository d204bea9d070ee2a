#pragma once
// Discrete input of the window: events with a key_code, a pressed flag and
// a stamp on the platform clock, taken in stamp order; key names.
struct bram_window;

// key_code ranges.
constexpr int key_char_last = 0xff;    // 0..255: typed characters, presses only
constexpr int key_scan_base = 0x1000;  // + PC scan code 0..0x1ff
constexpr int key_scan_extended = 0x100; // in the scan code: keys sent with E0
constexpr int key_mouse_left = 0x2000;
constexpr int key_mouse_middle = 0x2001;
constexpr int key_mouse_right = 0x2002;
// The close box, or the system asking the program to end (SIGTERM): a
// press only. The game treats it as a request to quit.
constexpr int key_close = 0xDEAD;
// Device buttons: device id (a multiple of 65536) + button number 0..255.
constexpr int key_device_unit = 0x10000;

// Takes the oldest event stamped at or before the given time: 1, or 0 when
// none is due. Pumps the window's events first.
int input_get_event_until(bram_window* win, int* code, int* pressed, int seconds, int microseconds);
// Takes the oldest event whatever its stamp.
int input_get_event(bram_window* win, int* code, int* pressed);

// The code a name stands for (aliases, the keyboard layout's key names,
// the built-in English names, loose spelling, "0x1e", device buttons such
// as "Mouse.key[1]"): 1, or 0 when the name means nothing. Looking up a
// device button makes that device polled from then on.
int input_key_lookup(bram_window* win, int* code, const char* name);
// The display name of a code (lives for the whole run), or null (typed
// characters, unknown devices).
const char* input_key_name(bram_window* win, int code);
