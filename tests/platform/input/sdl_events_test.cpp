/*
 * Feeds hand-made SDL events through SDL's queue and compares the code and pressed pairs that the
 * input functions return. Small helpers build the events and address them to the test window by
 * its ID. The fixture empties the queue after start-up, so each test sees only what it pushed. The
 * last test leaves SDL's queue out and calls win_translate_event directly, which lets it choose
 * the clock and tick values.
 */
#include "platform/input/events_internal.h"
#include "platform/input/input.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"
#include "support/test_window.h"

#include "platform/clock/clock.h"

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using event_list = std::vector<std::pair<int, int>>; // code, pressed

// The event is plain data: pushing it does not change SDL's own keyboard or modifier state, so an
// Alt combination has to carry its modifier in mod.
SDL_Event key(bram_window* win, SDL_Scancode sc, bool down, Uint16 mod = 0, bool repeat = false)
{
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = win->window_id;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    ev.key.keysym.mod = mod;
    return ev;
}

SDL_Event text(bram_window* win, const char* utf8)
{
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = win->window_id;
    strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
    return ev;
}

SDL_Event mouse(bram_window* win, Uint8 button, bool down)
{
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = win->window_id;
    ev.button.button = button;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return ev;
}

SDL_Event window_event(bram_window* win, Uint8 what)
{
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = win->window_id;
    ev.window.event = what;
    return ev;
}

struct input_fixture : test_window_fixture {
    void SetUp() override
    {
        test_window_fixture::SetUp();
        // A base SetUp that failed can leave win null, and drain hands it straight to the input
        // code.
        if (win)
            drain(); // whatever the window's own start-up produced
    }

    event_list drain()
    {
        event_list out;
        int code, pressed;
        // The deadline is the largest int in seconds, so no event is held back. The loop ends at
        // the first call that finds nothing.
        while (input_get_event_until(win, &code, &pressed, 0x7fffffff, 0))
            out.emplace_back(code, pressed);
        return out;
    }

    event_list push_and_take(const std::vector<SDL_Event>& events)
    {
        // Each event is copied because SDL_PushEvent takes a non-const pointer and writes a
        // timestamp into the event. A result of 1 means it was queued and not filtered out.
        for (SDL_Event ev : events)
            EXPECT_EQ(SDL_PushEvent(&ev), 1);
        return drain();
    }
};

// All rows run in order on one window, so keys left pressed by one row are still down in the next.
// The row about releases relies on B not having been pressed earlier: its release gives nothing,
// while C's release is reported even with Alt held.
TEST_F(input_fixture, PushedSdlEventsComeOutAsKeyCodes)
{
    struct row {
        const char* what;
        std::vector<SDL_Event> events;
        event_list want;
    };
    // Keys come out as scan code plus 0x1000, and some are followed by a character event:
    // Backspace gives 0x100e, then 8. Typed UTF-8 is reduced to Latin-1, so the bytes c3 a9 become
    // 0xe9 and the three-byte euro sign is dropped. In the malformed text, the lead byte without
    // its continuation, the stray 0x80 and the cut-off 0xc3 are each skipped, leaving 'x'. The
    // fourth mouse button has no code.
    const row rows[] = {
        {"key press, auto-repeat, release",
         {key(win, SDL_SCANCODE_A, true), key(win, SDL_SCANCODE_A, true, 0, true),
          key(win, SDL_SCANCODE_A, false)},
         {{0x101e, 1}, {0x101e, 1}, {0x101e, 0}}},
        {"extended keys",
         {key(win, SDL_SCANCODE_RCTRL, true), key(win, SDL_SCANCODE_PAGEUP, true),
          key(win, SDL_SCANCODE_RCTRL, false)},
         {{0x111d, 1}, {0x1149, 1}, {0x111d, 0}}},
        {"N and M", {key(win, SDL_SCANCODE_N, true), key(win, SDL_SCANCODE_M, true)},
         {{0x1031, 1}, {0x1032, 1}}},
        {"characters from keys",
         {key(win, SDL_SCANCODE_BACKSPACE, true), key(win, SDL_SCANCODE_TAB, true),
          key(win, SDL_SCANCODE_KP_ENTER, true), key(win, SDL_SCANCODE_ESCAPE, true),
          key(win, SDL_SCANCODE_DELETE, true)},
         {{0x100e, 1}, {8, 1}, {0x100f, 1}, {9, 1}, {0x111c, 1}, {13, 1}, {0x1001, 1}, {27, 1},
          {0x1153, 1}, {127, 1}}},
        {"typed text after its key, Latin-1 only",
         {key(win, SDL_SCANCODE_A, true), text(win, "a"), text(win, "\xc3\xa9\xe2\x82\xac!")},
         {{0x101e, 1}, {'a', 1}, {0xe9, 1}, {'!', 1}}},
        {"malformed text is skipped", {text(win, "\xe9x\x80\xc3")}, {{'x', 1}}},
        {"mouse buttons",
         {mouse(win, SDL_BUTTON_LEFT, true), mouse(win, SDL_BUTTON_LEFT, false),
          mouse(win, SDL_BUTTON_MIDDLE, true), mouse(win, SDL_BUTTON_RIGHT, true),
          mouse(win, SDL_BUTTON_X1, true)},
         {{0x2000, 1}, {0x2000, 0}, {0x2001, 1}, {0x2002, 1}}},
        {"system keys give nothing",
         {key(win, SDL_SCANCODE_LALT, true), key(win, SDL_SCANCODE_F4, true, KMOD_LALT),
          key(win, SDL_SCANCODE_F4, false, KMOD_LALT), key(win, SDL_SCANCODE_LALT, false),
          key(win, SDL_SCANCODE_F10, true), key(win, SDL_SCANCODE_F10, false)},
         {}},
        {"a release needs its press",
         {key(win, SDL_SCANCODE_B, false), key(win, SDL_SCANCODE_C, true),
          key(win, SDL_SCANCODE_C, false, KMOD_LALT)},
         {{0x102e, 1}, {0x102e, 0}}},
        {"close box and quit", {window_event(win, SDL_WINDOWEVENT_CLOSE), SDL_Event{SDL_QUIT}},
         {{key_close, 1}, {key_close, 1}}},
    };
    for (const row& r : rows)
        EXPECT_EQ(push_and_take(r.events), r.want) << r.what;

    // The close box leaves the window open.
    const frame_info* f = gl_begin_frame(win);
    // EXPECT_TRUE does not stop the test, so the frame is ended only if one was begun.
    EXPECT_TRUE(f);
    if (f)
        gl_end_frame(win);
}

TEST_F(input_fixture, StampsAreOnThePlatformClockAndDeadlinesHoldEventsBack)
{
    int s0, us0;
    time_now(&s0, &us0);
    SDL_Event ev = key(win, SDL_SCANCODE_A, true);
    SDL_PushEvent(&ev);
    int code = 0, pressed = 0;
    // A deadline before the event leaves it waiting.
    EXPECT_EQ(input_get_event_until(win, &code, &pressed, s0 - 1, 0), 0);
    int s, us;
    ASSERT_EQ(input_get_event_ts(win, &code, &pressed, &s, &us), 1);
    EXPECT_EQ(code, 0x101e);
    int s1, us1;
    time_now(&s1, &us1);
    // The sums are made in long long, because seconds times 1000000 overflows a 32-bit int after
    // about 2147 seconds.
    long long t = s * 1000000LL + us, t0 = s0 * 1000000LL + us0, t1 = s1 * 1000000LL + us1;
    EXPECT_GE(t, t0 - 20000); // SDL's tick and our clock are read a moment apart
    // There is no allowance on this side: a stamp may not lie ahead of a clock reading taken after
    // the event was fetched.
    EXPECT_LE(t, t1);
    EXPECT_EQ(input_get_event(win, &code, &pressed), 0);
}

TEST_F(input_fixture, SigtermBecomesTheCloseEvent)
{
    raise(SIGTERM); // SDL turns it into its quit event while video runs
    EXPECT_EQ(drain(), (event_list{{key_close, 1}}));
}

TEST_F(input_fixture, SizeChangeIsStoredAndLogged)
{
    SDL_Event ev = window_event(win, SDL_WINDOWEVENT_SIZE_CHANGED);
    // The window itself is not resized. The stored size and the log line come from data1 (width)
    // and data2 (height) of the event.
    ev.window.data1 = 222;
    ev.window.data2 = 111;
    SDL_PushEvent(&ev);
    // The returned pairs are ignored; the call is needed because the size is stored only when the
    // event is processed.
    drain();
    EXPECT_EQ(win->client_width, 222);
    EXPECT_EQ(win->client_height, 111);
    EXPECT_NE(env.text().find("WM_SIZE message 222x111\n"), std::string::npos);
}

// Stamp conversion alone, on a window record that has no SDL window.
TEST(InputTranslate, SdlStampsMoveOntoTheClockNeverAheadNorBack)
{
    auto win = std::make_unique<bram_window>();
    // Translates one button press and returns its stamp in milliseconds. The stamp is now_ms minus
    // the event's age, ticks - event_ticks. The window remembers the last stamp, so the calls
    // below depend on their order.
    auto at = [&](Uint32 event_ticks, uint64_t now_ms, Uint32 ticks) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.timestamp = event_ticks;
        win_translate_event(win.get(), ev, now_ms, ticks);
        int code, pressed, s, us;
        EXPECT_EQ(evq_pop(win->queue, &code, &pressed, &s, &us), 1);
        return uint64_t(s) * 1000 + uint64_t(us / 1000);
    };
    EXPECT_EQ(at(900, 50000, 1000), 49900u);  // 100 ms old
    EXPECT_EQ(at(1100, 50100, 1000), 50100u); // after SDL's tick: now
    // The age is 0, which would give 50050, but the previous stamp was 50100 and the result is
    // raised to it.
    EXPECT_EQ(at(1000, 50050, 1000), 50100u); // never before the last one
    // Unsigned subtraction survives the wrap: 0x10 - 0xfffffff0 is 0x20, so the event is 32 ms old
    // and 60000 - 32 gives 59968.
    EXPECT_EQ(at(0xfffffff0u, 60000, 0x10u), 59968u); // SDL's counter wrapped
    win->closing = true;
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    win_translate_event(win.get(), ev, 70000, 0);
    EXPECT_EQ(win->queue.count, 0); // a closing window translates nothing
}

} // namespace
