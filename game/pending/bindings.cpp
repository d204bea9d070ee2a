#include "game/pending/bindings.h"

#include "game/shell.h"
#include "platform/input/input.h"

void bindings_resolve() {}
void bindings_close() {}
int step_input(double deadline)
{
    int s = int(deadline);
    int us = int((deadline - s) * 1000000.0);
    int code, pressed;
    while (input_get_event_until(program.window, &code, &pressed, s, us))
        if (code == key_close && pressed)
            quit_requested = 1;
    return 1;
}
