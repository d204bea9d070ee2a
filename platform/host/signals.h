#pragma once
// Termination signals as a request: SIGTERM and SIGINT set the flag the
// caller polls, so a headless run leaves through the same orderly shut-down
// as quitting from the menu; SIGPIPE is ignored.
#include <csignal>

void host_signals_install(volatile std::sig_atomic_t* quit_flag);
