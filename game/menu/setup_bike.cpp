// The local player's bike, which the set-up pages change at once, and the
// calls they change it with.
#include "game/menu/setup_pages.h"

#include "bike/pending/bike.h"
#include "game/race/race_state.h"
#include "game/settings/bike_setup.h"

// Supplies the table of bike calls and finds the bike that a changed setting should reach. The
// pages call through menu_bike_calls, a writable copy of this constant table. The entries are
// positional and must keep the member order of menu_bike_setters: many share a signature, so two
// swapped entries would still compile.
const menu_bike_setters menu_bike_calls_default = {
    bike_apply_setup,
    bike_set_arcade_physics,
    bike_set_front_brake_option,
    bike_set_rear_brake_option,
    bike_set_stop_wheelies,
    bike_set_auto_shift,
    bike_set_dab_when_stopped,
    bike_set_leveling,
    bike_set_roll_damping,
    bike_set_roll_limit_angle,
    bike_set_roll_limit_factor,
    bike_set_steering_damping,
    bike_set_steering_strength,
    bike_set_max_steering_force,
    bike_set_direct_steering,
    bike_set_slow_damping_speed,
    bike_set_slow_damping_factor,
    bike_set_landing_damping_falloff,
    bike_set_landing_damping_factor,
};

menu_bike_setters menu_bike_calls = menu_bike_calls_default;

bike* menu_local_bike()
{
    // This test comes first because viewed_slot indexes both slot_kind and bikes below.
    if (race.viewed_slot < 0 || race.viewed_slot >= max_riders)
        return nullptr;
    if (race.slot_kind[race.viewed_slot] != slot_local_player)
        return nullptr;
    return bikes[race.viewed_slot];
}
