/*
 * Options, handling, set-up, controls and shifting. Every value that comes
 * from outside the bike module passes through a setter here and is clamped
 * to its range; a NaN becomes the range's low end, so nothing that reaches
 * the physics world is undefined.
 */
#include "bike/physics/bike_setup.h"

#include "foundation/image/texture.h"

#include <cmath>

namespace {

constexpr float pi_f = 3.14159265358979f;

// The order of the two calls matters: fmax and fmin each drop a NaN in favour of the other
// argument, so running fmin first would turn a NaN into hi.
float clamp(float x, float lo, float hi)
{
    return std::fmin(std::fmax(x, lo), hi);  // NaN gives lo
}

// Maps 0..1 onto a model's range: for a range of 10 to 30, 0.25 gives 15, while 1.5 is held at 30
// and a NaN gives 10.
float lerp(const bike_range& r, float t)
{
    t = clamp(t, 0, 1);
    return r[0] + t * (r[1] - r[0]);
}

// The operators work on int, hence the cast back to the byte; bits outside the mask keep their
// values.
void set_bits(bike* b, uint8_t mask, int on)
{
    b->option_bits = uint8_t(on ? b->option_bits | mask : b->option_bits & ~mask);
}

// Texture id 0 stands for no texture and is answered with null without asking the cache.
const char* skin_name(unsigned tid)
{
    return tid ? tex_name(tid) : nullptr;
}

int crashed(const bike* b)
{
    return b->crash_countdown > 0;
}

}  // namespace

// A two-bit number and not a flag, so set_bits does not fit: the old pair is cleared before the
// new one goes in. With option bits 0x07 and v = 2, clearing leaves 0x01 and adding 0x04 gives
// 0x05.
void bike_set_stop_wheelies(bike* b, int v)
{
    b->option_bits = uint8_t((b->option_bits & ~0x06) | ((v & 3) << 1));
}
// Only the lowest bit of v counts in this and the following option setters: 3 switches the option
// on, 2 switches it off.
void bike_set_front_brake_option(bike* b, int v) { set_bits(b, bike_option_front_antilock, v & 1); }
void bike_set_rear_brake_option(bike* b, int v) { set_bits(b, bike_option_rear_antilock, v & 1); }
void bike_set_auto_shift(bike* b, int v) { set_bits(b, bike_option_auto_shift, v & 1); }
void bike_set_dab_when_stopped(bike* b, int v) { set_bits(b, bike_option_dab_when_stopped, v & 1); }
void bike_set_arcade_physics(bike* b, int v) { set_bits(b, bike_option_arcade, v & 1); }

void bike_set_roll_damping(bike* b, float x) { b->roll_damping = clamp(x, 0, 200); }
void bike_set_leveling(bike* b, float x) { b->leveling = clamp(x, 0, 200); }
void bike_set_roll_limit_factor(bike* b, float x) { b->roll_limit_factor = clamp(x, 0, 64); }
void bike_set_roll_limit_angle(bike* b, float x) { b->roll_limit_angle = clamp(x, 0, pi_f); }
void bike_set_steering_damping(bike* b, float x) { b->steering_damping = clamp(x, 0, 100); }
void bike_set_steering_strength(bike* b, float x) { b->steering_strength = clamp(x, 0, 200); }
void bike_set_max_steering_force(bike* b, float x) { b->max_steering_force = clamp(x, 0, 1000); }
void bike_set_direct_steering(bike* b, float x) { b->direct_steering = clamp(x, 0, 1); }
void bike_set_slow_damping_speed(bike* b, float x) { b->slow_damping_speed = clamp(x, 0, 100); }
// The range starts at 1, so neither a small value nor a NaN can bring this factor to 0; the
// landing factor below has the same low end.
void bike_set_slow_damping_factor(bike* b, float x) { b->slow_damping_factor = clamp(x, 1, 10); }
void bike_set_landing_damping_falloff(bike* b, float x)
{
    b->landing_damping_falloff = clamp(x, 0, 1);
}
void bike_set_landing_damping_factor(bike* b, float x)
{
    b->landing_damping_factor = clamp(x, 1, 3);
}
void bike_set_auto_clutch_rpm(bike* b, float x) { b->auto_clutch_rpm = clamp(x, 0, 5000); }
void bike_set_front_brake_torque(bike* b, float x) { b->front_brake_torque = clamp(x, 0, 500); }
void bike_set_rear_brake_torque(bike* b, float x) { b->rear_brake_torque = clamp(x, 0, 500); }
// The reference speed 15 ft/s plus 1 to plus 15.
void bike_set_max_dab_speed(bike* b, float x) { b->max_dab_speed = clamp(x, 16, 30); }

// Adjustments are added to the model's own tooth counts, not to the last result, so repeated calls
// do not pile up. A 13-tooth front with -1 and a 48-tooth rear with 0 give 48 / 12 = 4.
void bike_set_sprockets(bike* b, float front_adjust, float rear_adjust)
{
    // The floor of 3 teeth keeps the divisor above zero and also replaces a NaN.
    float front = std::fmax(b->info.front_sprocket + front_adjust, 3.0f);
    float rear = std::fmax(b->info.rear_sprocket + rear_adjust, 3.0f);
    b->final_drive = rear / front;
}

// Takes two kinds of input. Compression and rebound are multipliers from 0 to 2 on the model's
// base, where 1 means the base itself; spring, preload and oil level are places from 0 to 1 within
// the model's ranges.
void bike_set_fork(bike* b, float compression, float rebound, float spring, float preload,
                   float oil_level)
{
    const bike_info& i = b->info;
    b->fork_compression = clamp(compression, 0, 2) * i.fork_compression_base;
    b->fork_rebound = clamp(rebound, 0, 2) * i.fork_rebound_base;
    b->fork_spring = lerp(i.fork_spring_range, spring);
    b->fork_preload = lerp(i.fork_preload_range, preload);
    b->fork_oil_level = lerp(i.fork_oil_range, oil_level);
}

// Reads its arguments the same way as the fork: damping as multipliers of a base, spring and
// preload as places in a range.
void bike_set_shock(bike* b, float compression, float rebound, float spring, float preload)
{
    const bike_info& i = b->info;
    b->shock_compression = clamp(compression, 0, 2) * i.shock_compression_base;
    b->shock_rebound = clamp(rebound, 0, 2) * i.shock_rebound_base;
    b->shock_spring = lerp(i.shock_spring_range, spring);
    b->shock_preload = lerp(i.shock_preload_range, preload);
}

// Unlike the fork and shock values, these are stored as plain fractions, with no model base or
// range applied.
void bike_set_rider_spring(bike* b, float vertical, float forward)
{
    b->rider_vertical_spring = clamp(vertical, 0, 1);
    b->rider_forward_spring = clamp(forward, 0, 1);
}

void bike_set_rider_damping(bike* b, float vertical, float forward)
{
    b->rider_vertical_damping = clamp(vertical, 0, 1);
    b->rider_forward_damping = clamp(forward, 0, 1);
}

// Moves mass between two bodies while their sum stays frame mass plus rider mass. With a frame of
// 220, a rider of 150 and x = 1/3, the rider body gets 50 and the frame 320.
void bike_set_rider_mass_distribution(bike* b, float x)
{
    const bike_info& i = b->info;
    double frame = double(i.frame_mass) + (1.0 - double(x)) * double(i.rider_mass);
    double rider = double(x) * double(i.rider_mass);
    // Written as negated comparisons so that a NaN is refused too. Both masses are tested before
    // either body is touched, so a refusal never leaves just one of them changed.
    if (!(frame > 0) || !(rider > 0))
        return;  // the library refuses a body without mass
    dMass m;
    // The total-mass forms also derive the inertia from the shape, so the frame resists turning
    // like a box and the rider like a sphere of radius 1.
    dMassSetBoxTotal(&m, frame, i.frame_box[0], i.frame_box[1], i.frame_box[2]);
    dBodySetMass(b->bodies[bike_body_frame], &m);
    dMassSetSphereTotal(&m, rider, 1);
    dBodySetMass(b->bodies[bike_body_rider], &m);
}

namespace {

// A field added to bike_handling has no effect on a bike until it gets a line here.
void set_handling_values(bike* b, const bike_handling& h)
{
    bike_set_roll_damping(b, h.roll_damping);
    bike_set_leveling(b, h.leveling);
    bike_set_roll_limit_factor(b, h.roll_limit_factor);
    bike_set_roll_limit_angle(b, h.roll_limit_angle);
    bike_set_steering_damping(b, h.steering_damping);
    bike_set_steering_strength(b, h.steering_strength);
    bike_set_max_steering_force(b, h.max_steering_force);
    bike_set_direct_steering(b, h.direct_steering);
    bike_set_slow_damping_speed(b, h.slow_damping_speed);
    bike_set_slow_damping_factor(b, h.slow_damping_factor);
    bike_set_landing_damping_falloff(b, h.landing_damping_falloff);
    bike_set_landing_damping_factor(b, h.landing_damping_factor);
    bike_set_auto_clutch_rpm(b, h.auto_clutch_rpm);
    bike_set_front_brake_torque(b, h.front_brake_torque);
    bike_set_rear_brake_torque(b, h.rear_brake_torque);
    bike_set_max_dab_speed(b, h.max_dab_speed);
}

// Writes only fields of the bike. The rider's mass share is left out because it changes ODE
// bodies, which bike_init_controls does not want.
void set_setup_values(bike* b, const bike_setup_values& s)
{
    bike_set_sprockets(b, float(s.front_sprocket_adjust), float(s.rear_sprocket_adjust));
    bike_set_fork(b, s.fork_compression, s.fork_rebound, s.fork_spring, s.fork_preload,
                  s.fork_oil);
    bike_set_shock(b, s.shock_compression, s.shock_rebound, s.shock_spring, s.shock_preload);
    bike_set_rider_spring(b, s.rider_vertical_spring, s.rider_forward_spring);
    bike_set_rider_damping(b, s.rider_vertical_damping, s.rider_forward_damping);
}

}  // namespace

// Needs the frame and rider bodies to exist already, because its last step gives them new masses.
// Option bits are not touched.
void bike_apply_setup(bike* b, const bike_handling& handling, const bike_setup_values& setup)
{
    set_handling_values(b, handling);
    set_setup_values(b, setup);
    bike_set_rider_mass_distribution(b, setup.rider_mass_distribution);
}

// The masses a new bike starts with already give the rider a third of his
// mass, so only the values are set here.
void bike_init_controls(bike* b)
{
    // Assigns the whole byte, so every other option goes off; option setters must run after this,
    // or their choice is lost.
    b->option_bits = bike_option_stoppie_guard | bike_option_front_antilock;
    set_handling_values(b, bike_handling{});
    set_setup_values(b, bike_setup_values{});
}

// The crash test is made only at the moment of writing. A throttle stored before the crash is not
// cleared here until the next call, so controls have to be written every step.
void bike_set_throttle(bike* b, float x) { b->throttle = crashed(b) ? 0 : clamp(x, 0, 1); }
void bike_set_clutch(bike* b, float x) { b->clutch = clamp(x, 0, 1); }
void bike_set_front_brake(bike* b, float x) { b->front_brake = clamp(x, 0, 1); }
void bike_set_rear_brake(bike* b, float x) { b->rear_brake = clamp(x, 0, 1); }
void bike_set_steer(bike* b, float x) { b->steer = clamp(x, -1, 1); }
void bike_set_sit_dab(bike* b, float x) { b->dab = crashed(b) ? 0 : clamp(x, 0, 1); }
void bike_set_back_up(bike* b, float x) { b->back_up = crashed(b) ? 0 : clamp(x, 0, 1); }
void bike_set_lean(bike* b, float x) { b->lean = crashed(b) ? 0 : clamp(x, -1, 1); }

// Gear 0 is accepted without looking at its ratio, so the search always ends. If a model's ratios
// stop at gear 5, asking for 6 gives 5, and an upshift from the top gear changes nothing.
int bike_gear_existing(const bike* b, int gear)
{
    gear = gear < 0 ? 0 : gear > bike_gear_count - 1 ? bike_gear_count - 1 : gear;
    while (gear > 0 && !(b->info.gear_ratios[size_t(gear)] > 0))
        gear--;
    return gear;
}

void bike_shift(bike* b, int request)
{
    // A refused request is not remembered. A button first pressed during a crash and still held
    // when it ends therefore counts as new and shifts then.
    if (crashed(b) || request == b->last_shift || request < -1 || request > 1)
        return;
    // Stored even when no gear follows, so holding the button in top gear does not retry. From
    // gear 1, the requests 1, 1, 0, 1 lead to gears 2, 2, 2, 3.
    b->last_shift = request;
    if (request)
        b->gear = bike_gear_existing(b, b->gear + request);
}

float bike_get_clutch(const bike* b) { return b->clutch; }
float bike_get_throttle(const bike* b) { return b->throttle; }
int bike_get_gear(const bike* b) { return b->gear; }
// The handle still belongs to the bike; callers may use the body but must not destroy it.
dBodyID bike_get_rider_body(const bike* b) { return b->bodies[bike_body_rider]; }
dBodyID bike_get_frame_body(const bike* b) { return b->bodies[bike_body_frame]; }
const char* bike_get_model_name(const bike* b) { return b->info.model_name; }
// Points into the bike's own storage, so it must not be kept longer than the bike.
const char* bike_get_number(const bike* b) { return b->number.data(); }
int bike_is_two_stroke(const bike* b) { return b->info.two_stroke; }
const char* bike_get_body_skin_name(const bike* b) { return skin_name(b->body_texture); }
const char* bike_get_head_skin_name(const bike* b) { return skin_name(b->head_texture); }
const char* bike_get_bike_skin_name(const bike* b) { return skin_name(b->bike_texture); }
const char* bike_get_wheels_skin_name(const bike* b) { return skin_name(b->wheels_texture); }
