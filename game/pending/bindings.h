#pragma once
// Control bindings and the step's input: not built yet.

void bindings_resolve();
void bindings_close();
// Reads the step's input; 0 when the rest of the step is skipped. Until the
// controls exist it drains the events due, honours the close event, keeps
// the left button's state, opens and closes the menu on "esc" and hands
// presses to the open page.
int step_input(double deadline);
