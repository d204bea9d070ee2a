// Key names. A name is looked up, after its alias, in a fixed order: the
// special codes, the keyboard layout's names of the scan codes (SDL's key
// names, taken once video runs), the built-in English table; then the same
// three with the loose compare; then "0x<hex scan code>"; then a device
// button ("Mouse.key[1]", "Mouse button 1"). Names handed out are pooled.
#include "platform/input/input.h"

#include "platform/input/device_internal.h"
#include "platform/input/key_table.h"
#include "platform/input/scancodes_internal.h"
#include "platform/log/names.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>

static std::array<const char*, scan_count> system_names;
static bool system_names_built;

// The layout's names, once per run; before video runs SDL knows no layout,
// so nothing is kept and only the built-in names serve.
static void key_build_names()
{
    if (system_names_built || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    for (int pc = 0; pc < scan_count; ++pc) {
        const char* name = "";
        SDL_Scancode sdl = scan_to_sdl(pc);
        if (sdl != SDL_SCANCODE_UNKNOWN) {
            SDL_Keycode key = SDL_GetKeyFromScancode(sdl);
            if (key != SDLK_UNKNOWN)
                name = SDL_GetKeyName(key); // a static buffer for some keys: copy now
        }
        const char* pooled = name_intern(name);
        system_names[pc] = pooled ? pooled : "";
    }
    system_names_built = true;
}

static const char* key_system_name(int pc)
{
    const char* n = system_names[pc];
    return n ? n : "";
}

using name_match = bool (*)(const char* a, const char* b);

static bool match_exact(const char* a, const char* b)
{
    return strcmp(a, b) == 0;
}

static bool match_loose(const char* a, const char* b)
{
    return name_compare_loose(a, b) == 0;
}

static int key_find(int* code, const char* name, name_match match)
{
    for (const key_name_row& r : key_special_names)
        if (match(r.name, name)) {
            *code = r.code;
            return 1;
        }
    for (int pc = 0; pc < scan_count; ++pc) {
        const char* n = key_system_name(pc);
        if (*n && match(n, name)) {
            *code = key_scan_base + pc;
            return 1;
        }
    }
    for (const key_name_row& r : key_builtin_names)
        if (match(r.name, name)) {
            *code = key_scan_base + r.code;
            return 1;
        }
    return 0;
}

// "0x" and hexadecimal digits only, at most 0x1ff.
static int key_parse_hex(int* code, const char* name)
{
    if (strncmp(name, "0x", 2) != 0 || !name[2])
        return 0;
    int n = 0;
    for (const char* p = name + 2; *p; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            return 0;
        n = n * 16 + digit;
        if (n >= scan_count)
            return 0;
    }
    *code = key_scan_base + n;
    return 1;
}

static int key_lookup_builtin(int* code, const char* name)
{
    return key_find(code, name, match_exact) || key_find(code, name, match_loose) ||
           key_parse_hex(code, name);
}

static int key_lookup_device(bram_window* win, int* code, const char* name)
{
    char device[64];
    int button = -1;
    if (sscanf(name, "%63[^.].key[%d]", device, &button) != 2 &&
        sscanf(name, "%63s button %d", device, &button) != 2)
        return 0;
    if (button < 0 || button > 255)
        return 0;
    input_device* d = input_device_find(win, device);
    if (!d || button >= d->button_count)
        return 0;
    d->active = d->open_buttons(d);
    *code = d->id + button;
    return 1;
}

int input_key_lookup(bram_window* win, int* code, const char* name)
{
    if (!name || !*name)
        return 0;
    key_build_names();
    name = alias_resolve(name);
    if (key_lookup_builtin(code, name))
        return 1;
    return win ? key_lookup_device(win, code, name) : 0;
}

static const char* key_scan_name(int pc)
{
    const char* n = key_system_name(pc);
    if (*n)
        return n;
    for (const key_name_row& r : key_builtin_names)
        if (r.code == pc)
            return r.name;
    char text[16];
    snprintf(text, sizeof text, "0x%x", pc);
    return name_intern(text);
}

const char* input_key_name(bram_window* win, int code)
{
    key_build_names();
    for (const key_name_row& r : key_special_names)
        if (r.code == code)
            return r.name;
    if (code >= key_scan_base && code < key_scan_base + scan_count)
        return key_scan_name(code - key_scan_base);
    input_device* d = win ? input_device_of_code(win, code) : nullptr;
    if (!d)
        return nullptr;
    char text[1024 + 16];
    snprintf(text, sizeof text, "%.1000s button %d", d->name, code & 0xff);
    return name_intern(text);
}
