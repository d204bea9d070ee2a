#pragma once
// Starting threads that must never take the program's signals: the call
// runs with every signal blocked in the calling thread, and threads it
// starts inherit that mask; the caller's own mask is restored after.
void host_run_signals_blocked(void (*start)(void* context), void* context);
