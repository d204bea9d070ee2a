// SDL events to queued input events, what the window procedure did on
// Windows: keys by PC scan code (every auto-repeat another press), releases
// only for keys whose press was queued, mouse buttons, typed characters
// 0..255 after their key, the close box and SDL's quit (SIGTERM) as a press
// of key_close, size changes under the window mutex. Alt combinations and
// F10 are system keys and give no events. Stamps are SDL's event times
// moved onto the platform clock, never in the future and never going back.
#include "platform/input/events_internal.h"

#include "platform/clock/clock.h"
#include "platform/input/device_internal.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/window/window_internal.h"

#include <algorithm>
#include <cstring>

static constexpr int scan_f10 = 0x44;

static uint64_t stamp_now_ms()
{
    int s, us;
    time_now(&s, &us);
    return uint64_t(s) * 1000u + uint64_t(us / 1000);
}

static void post_stamped(bram_window* win, int code, int pressed, uint64_t ms)
{
    ms = std::max(ms, win->last_stamp_ms);
    win->last_stamp_ms = ms;
    int s, us;
    time_split(ms, &s, &us);
    win_post_event(win, code, pressed, s, us);
}

static uint64_t stamp_of(uint32_t event_ticks, uint64_t now_ms, uint32_t ticks)
{
    int32_t age = int32_t(ticks - event_ticks); // wraps like SDL's counter
    if (age < 0)
        age = 0;
    return now_ms > uint64_t(age) ? now_ms - uint64_t(age) : 0;
}

static bool alt_combination(uint16_t mod)
{
    return (mod & KMOD_ALT) && !(mod & KMOD_CTRL);
}

// Keys that were system keys on Windows: Alt itself, Alt with a key, F10.
static bool system_key(const SDL_Keysym& k, int pc)
{
    return pc == scan_f10 || k.scancode == SDL_SCANCODE_LALT || k.scancode == SDL_SCANCODE_RALT ||
           alt_combination(k.mod);
}

// Characters SDL's text events leave out.
static int key_control_char(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_DELETE:
        return 127;
    default:
        return 0;
    }
}

static void on_key(bram_window* win, const SDL_KeyboardEvent& k, uint64_t ms)
{
    int pc = scan_from_sdl(k.keysym.scancode);
    if (pc < 0)
        return;
    if (k.type == SDL_KEYDOWN) {
        if (system_key(k.keysym, pc))
            return;
        win->keys_down[pc] = true;
        post_stamped(win, key_scan_base + pc, 1, ms);
        if (int ch = key_control_char(k.keysym.sym))
            post_stamped(win, ch, 1, ms);
    } else {
        if (!win->keys_down[pc])
            return;
        win->keys_down[pc] = false;
        post_stamped(win, key_scan_base + pc, 0, ms);
    }
}

// Decodes one UTF-8 sequence before end; -1 for a malformed one.
static long utf8_next(const unsigned char*& p, const unsigned char* end)
{
    unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = (c >= 0xf0) ? 3 : (c >= 0xe0) ? 2 : (c >= 0xc0) ? 1 : -1;
    if (extra < 0)
        return -1;
    long cp = c & (0x3f >> extra);
    for (int i = 0; i < extra; ++i) {
        if (p == end || (*p & 0xc0) != 0x80)
            return -1;
        cp = (cp << 6) | (*p++ & 0x3f);
    }
    return cp;
}

static void on_text(bram_window* win, const SDL_TextInputEvent& t, uint64_t ms)
{
    if (alt_combination(uint16_t(SDL_GetModState())))
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(t.text);
    const unsigned char* end = p + strnlen(t.text, sizeof t.text);
    while (p < end) {
        long cp = utf8_next(p, end);
        // Latin-1 is the character set of the game's fonts.
        if (cp >= 32 && cp <= key_char_last && cp != 127)
            post_stamped(win, int(cp), 1, ms);
    }
}

static void on_mouse_button(bram_window* win, const SDL_MouseButtonEvent& b, uint64_t ms)
{
    int code;
    switch (b.button) {
    case SDL_BUTTON_LEFT:
        code = key_mouse_left;
        break;
    case SDL_BUTTON_MIDDLE:
        code = key_mouse_middle;
        break;
    case SDL_BUTTON_RIGHT:
        code = key_mouse_right;
        break;
    default:
        return;
    }
    post_stamped(win, code, b.type == SDL_MOUSEBUTTONDOWN, ms);
}

static void on_window_event(bram_window* win, const SDL_WindowEvent& w, uint64_t now_ms)
{
    if (w.windowID != win->window_id)
        return;
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        std::lock_guard<std::recursive_mutex> lock(win->window_mutex);
        if (win->context) {
            win->client_width = w.data1;
            win->client_height = w.data2;
        }
        log_printf("WM_SIZE message %dx%d\n", win->client_width, win->client_height);
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        post_stamped(win, key_close, 1, now_ms);
        break;
    default:
        break;
    }
}

void win_translate_event(bram_window* win, const SDL_Event& ev, uint64_t now_ms, uint32_t ticks)
{
    if (win->closing)
        return;
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        on_key(win, ev.key, stamp_of(ev.key.timestamp, now_ms, ticks));
        break;
    case SDL_TEXTINPUT:
        on_text(win, ev.text, stamp_of(ev.text.timestamp, now_ms, ticks));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        on_mouse_button(win, ev.button, stamp_of(ev.button.timestamp, now_ms, ticks));
        break;
    case SDL_WINDOWEVENT:
        on_window_event(win, ev.window, now_ms);
        break;
    case SDL_QUIT:
        post_stamped(win, key_close, 1, now_ms);
        break;
    default:
        input_devices_sdl_event(win, ev);
        break;
    }
}

void win_pump_messages(bram_window* win)
{
    win_apply_video_request(win);
    SDL_PumpEvents();
    uint64_t now_ms = stamp_now_ms();
    uint32_t ticks = SDL_GetTicks();
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        win_translate_event(win, ev, now_ms, ticks);
}
