#pragma once
// The set-up pages: Bike Setup with its two sub-pages (Suspension and
// Gearing, Advanced Stability Setup), Graphics/Sound Setup and Customize
// Controls. Their rows are the settings records; what the bike module can
// take at once goes to the local player's bike as soon as it changes.
#include "game/menu/pages.h"

struct bike;
struct menu_binding;
struct menu_slider;

void menu_page_bike_setup();
int menu_bike_setup_page_input(int code);
menu_hover_list menu_bike_setup_hover();

void menu_page_suspension();
int menu_suspension_page_input(int code);
menu_hover_list menu_suspension_hover();
// What the slider's value means for the chosen bike model, in grey beside
// it: 1 with the text, 0 for a slider without one or an unknown model.
int menu_suspension_note(const menu_slider* slider, char* out, int size);

void menu_page_stability();
int menu_stability_page_input(int code);
menu_hover_list menu_stability_hover();

void menu_page_graphics();
int menu_graphics_page_input(int code);
menu_hover_list menu_graphics_hover();

void menu_page_controls();
int menu_controls_page_input(int code);
menu_hover_list menu_controls_hover();
// Starts a capture of the binding: the next key or an axis pushed well off
// centre becomes it. Axes held off centre now are not watched.
void controls_watch_axes_start(menu_binding* binding);

// The bike the pages change at once: the viewed rider's, when that rider
// is the local player; else null (no race, or a robot, demo or network
// rider watched).
bike* menu_local_bike();

// The bike calls the set-up pages make. A test may replace the table and
// give menu_bike_calls_default back afterwards.
struct menu_bike_setters {
    void (*apply_setup)(bike* b);
    void (*arcade_physics)(bike* b, int v);
    void (*front_brake_option)(bike* b, int v);
    void (*rear_brake_option)(bike* b, int v);
    void (*stop_wheelies)(bike* b, int v);
    void (*auto_shift)(bike* b, int v);
    void (*dab_when_stopped)(bike* b, int v);
    void (*leveling)(bike* b, float x);
    void (*roll_damping)(bike* b, float x);
    void (*roll_limit_angle)(bike* b, float x);
    void (*roll_limit_factor)(bike* b, float x);
    void (*steering_damping)(bike* b, float x);
    void (*steering_strength)(bike* b, float x);
    void (*max_steering_force)(bike* b, float x);
    void (*direct_steering)(bike* b, float x);
    void (*slow_damping_speed)(bike* b, float x);
    void (*slow_damping_factor)(bike* b, float x);
    void (*landing_damping_falloff)(bike* b, float x);
    void (*landing_damping_factor)(bike* b, float x);
};
extern const menu_bike_setters menu_bike_calls_default;
extern menu_bike_setters menu_bike_calls;
