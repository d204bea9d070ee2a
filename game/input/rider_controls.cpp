/*
 * Converts the summed control values into one step's bike commands and passes them to the bike.
 * The clutch limit depends on the bike's present clutch, so that is read before any setter runs,
 * and the sticky toggle carries its state from step to step.
 */
#include "game/input/rider_controls.h"

#include "bike/pending/bike.h"
#include "game/settings/settings.h"

#include <algorithm>

namespace {

constexpr float step_seconds = 1.0f / 128;
constexpr float clutch_engage_rate = 4; // per second

int chosen_yes(const menu_choice& c)
{
    return c.current == 1;
}

} // namespace

sticky_dab_state sticky_dab;

rider_controls input_rider_controls(const control_values& c, float clutch_now,
                                    sticky_dab_state& sticky)
{
    rider_controls r{};
    r.steer = chosen_yes(settings.reverse_steering) ? -c[control_steer] : c[control_steer];
    r.front_brake = c[control_front_brake];
    r.rear_brake = c[control_rear_brake];
    r.throttle = c[control_throttle];
    float dab = c[control_sit_dab];
    if (chosen_yes(settings.sticky_dab)) {
        // Only a rise through 0.5 toggles, so holding the control does not flip it every step.
        if (sticky.previous < 0.5f && dab >= 0.5f)
            sticky.on = !sticky.on;
        r.sit_dab = sticky.on ? 1.0f : 0.0f;
    } else {
        r.sit_dab = dab;
    }
    // Kept in both modes, so switching the setting on while the control is held does not count as
    // a new press.
    sticky.previous = dab;
    r.back_up = c[control_back_up];
    r.lean = c[control_lean];
    // The clutch is fully released at 7/8 travel: 0.4375 gives 0.5, and 0.875 or more gives 0.
    float target = std::clamp(1 - c[control_clutch] * 8 / 7, 0.0f, 1.0f);
    // Engaging adds 4/128 = 0.03125 a step, so going from 0 to 1 takes 32 steps.
    r.clutch = target > clutch_now ? clutch_now + clutch_engage_rate * step_seconds : target;
    float shift = c[control_shift];
    r.shift = shift > 0.5f ? 1 : shift < -0.5f ? -1 : 0;
    return r;
}

void input_ride(bike* b, const control_values& c)
{
    rider_controls r = input_rider_controls(c, bike_get_clutch(b), sticky_dab);
    bike_set_steer(b, r.steer);
    bike_set_front_brake(b, r.front_brake);
    bike_set_rear_brake(b, r.rear_brake);
    bike_set_throttle(b, r.throttle);
    bike_set_sit_dab(b, r.sit_dab);
    bike_set_back_up(b, r.back_up);
    bike_set_lean(b, r.lean);
    bike_set_clutch(b, r.clutch);
    bike_shift(b, r.shift);
}
