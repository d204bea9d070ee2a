/*
 * Holds the menu's shared values; drawing and hovering do nothing, and dispatch returns 0.
 */
#include "game/pending/menu.h"

int menu_mode = -1;
int menu_input_lock;
int menu_selection;
void menu_draw() {}
void menu_hover_select() {}
int menu_dispatch_input(int) { return 0; }
