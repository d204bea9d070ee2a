#pragma once
// The menus: not built yet.

extern int menu_mode;
extern int menu_input_lock;
extern int menu_selection;
void menu_draw();
void menu_hover_select();
int menu_dispatch_input(int code);
