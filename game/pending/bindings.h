#pragma once
// Control bindings and the step's input: not built yet.

void bindings_resolve();
void bindings_close();
// Reads the step's input; 0 when the rest of the step is skipped. Until the
// controls exist it only drains the events due and honours the close event.
int step_input(double deadline);
