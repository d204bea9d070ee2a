// The event getters: pump the window's SDL events into the queue, pop
// under the queue mutex, and only when nothing is due poll the active
// devices and try once more.
#include "platform/input/events_internal.h"

#include "platform/input/device_internal.h"
#include "platform/input/input.h"
#include "platform/window/window_internal.h"

void win_post_event(bram_window* win, int code, int pressed, int seconds, int microseconds)
{
    std::lock_guard<std::mutex> lock(win->queue_mutex);
    evq_push(win->queue, code, pressed, seconds, microseconds);
}

void win_post_event_now(bram_window* win, int code, int pressed)
{
    // The clock is read with the lock held, so time spent waiting for the mutex counts in the
    // stamp.
    std::lock_guard<std::mutex> lock(win->queue_mutex);
    evq_push_now(win->queue, code, pressed);
}

static int pop_until(bram_window* win, int* code, int* pressed, int seconds, int microseconds)
{
    std::lock_guard<std::mutex> lock(win->queue_mutex);
    return evq_pop_until(win->queue, code, pressed, seconds, microseconds);
}

static int pop_any(bram_window* win, int* code, int* pressed, int* seconds, int* microseconds)
{
    std::lock_guard<std::mutex> lock(win->queue_mutex);
    return evq_pop(win->queue, code, pressed, seconds, microseconds);
}

// On 0, code and pressed are left unwritten.
int input_get_event_until(bram_window* win, int* code, int* pressed, int seconds, int microseconds)
{
    win_pump_messages(win);
    if (pop_until(win, code, pressed, seconds, microseconds))
        return 1;
    // Runs unlocked: a joystick's poll posts through win_post_event_now, which takes queue_mutex,
    // and std::mutex is not recursive.
    input_poll_devices(win->devices);
    // A button change found by the poll is stamped with the current time and can miss the limit:
    // with limit 10 s 0 us, one stamped 10 s 5 us stays queued.
    return pop_until(win, code, pressed, seconds, microseconds);
}

int input_get_event_ts(bram_window* win, int* code, int* pressed, int* seconds, int* microseconds)
{
    win_pump_messages(win);
    if (pop_any(win, code, pressed, seconds, microseconds))
        return 1;
    // Reached only when the queue was empty, so waiting events postpone the sampling of device
    // buttons.
    input_poll_devices(win->devices);
    return pop_any(win, code, pressed, seconds, microseconds);
}

int input_get_event(bram_window* win, int* code, int* pressed)
{
    int s, us;
    return input_get_event_ts(win, code, pressed, &s, &us);
}
