// Termination signals take the same road as quitting from the menu, so a
// headless run still writes its settings, lines and standings.
#include "game/shell.h"

#include <signal.h>

static void signals_quit(int)
{
    quit_requested = 1;
}

void shell_signals_install()
{
    struct sigaction sa {};
    sa.sa_handler = signals_quit;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}
