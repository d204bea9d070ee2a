/*
 * Blocks signals around a synchronous callback, then puts back exactly the mask saved beforehand.
 */
#include "platform/host/signal_mask.h"

#include <signal.h>

void host_run_signals_blocked(void (*start)(void* context), void* context)
{
    sigset_t all, saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    start(context);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}
