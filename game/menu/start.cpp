// Starting a race from a page: the menu closes first, a server is left,
// then the race is set up.
#include "game/menu/menu.h"

#include "game/net/client.h"
#include "game/race/race_setup.h"

static void menu_default_race_reset(const menu_race_start& s)
{
    race_reset(s.lineup, s.play_demo, s.record, s.time_limit, s.laps, s.skill);
}

static void (*menu_race_reset)(const menu_race_start&) = menu_default_race_reset;

void menu_set_race_reset(void (*reset)(const menu_race_start& start))
{
    menu_race_reset = reset ? reset : menu_default_race_reset;
}

void menu_start_race(const menu_race_start& start)
{
    menu_open(menu_page::none);
    if (net_socket != -1) {
        net_disconnect();
        net_reset_client();
    }
    menu_race_reset(start);
}
