/*
 * Turns termination signals into a write to the caller's flag.
 */
#include "platform/host/signals.h"

#include <signal.h>

static volatile std::sig_atomic_t* quit_flag;

static void signals_quit(int)
{
    *quit_flag = 1;
}

void host_signals_install(volatile std::sig_atomic_t* flag)
{
    // Must precede sigaction: the handler dereferences this pointer without a null check.
    quit_flag = flag;
    struct sigaction sa {};
    sa.sa_handler = signals_quit;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}
