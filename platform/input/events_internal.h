#pragma once
// Event plumbing inside the platform layer: pushing under the queue mutex,
// pumping SDL's events into the queue.
#include <SDL.h>

struct bram_window;

// Push one event under the queue mutex; the second stamps it with the clock.
void win_post_event(bram_window* win, int code, int pressed, int seconds, int microseconds);
void win_post_event_now(bram_window* win, int code, int pressed);

// Translates every pending SDL event of the window into queued events.
void win_pump_messages(bram_window* win);
// Translates one SDL event; now_ms and ticks are the platform clock and
// SDL's tick count read together, which turn SDL stamps into ours.
void win_translate_event(bram_window* win, const SDL_Event& ev, uint64_t now_ms, uint32_t ticks);

// As input_get_event, with the stamp.
int input_get_event_ts(bram_window* win, int* code, int* pressed, int* seconds, int* microseconds);
