// One step's input. Events are taken up to the step's deadline, so a key
// pressed late in a frame acts in the step it belongs to; the frame's last
// step takes whatever is left. A key's row keeps its value until the
// release arrives; axis rows are read afresh every step.
#include "game/input/step_input.h"

#include "bike/collision/bike_collide.h"
#include "bike/pending/bike.h"
#include "bike/physics/physics_world.h"
#include "game/input/camera_controls.h"
#include "game/input/capture.h"
#include "game/input/rider_controls.h"
#include "game/input/screenshot.h"
#include "game/demo/demo_play.h"
#include "game/menu/menu.h"
#include "game/net/client.h"
#include "game/race/race_state.h"
#include "game/race/race_setup.h"
#include "game/race/race_step.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/input/axes.h"
#include "platform/input/input.h"
#include "track/load/track_choice.h"
#include "track/objects/track_load.h"
#include "track/editor/editor.h"
#include "track/editor/editor_keys.h"
#include "track/terrain/lod.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int tab_code = 9;
constexpr menu_page chat_mode = menu_page::console;
constexpr int watching_grid_position = 40;

// Refilled every step. step_controls hands out a reference to this array, so its readers see the
// values change with the next step.
control_values controls;
// The page as last seen by the event code. step_input sets it before taking events, so a
// difference in handle_event means that an earlier event of the same step changed the page.
menu_page remembered_menu_mode;

bool online()
{
    return net_socket != -1;
}

bool own_rider()
{
    return race.slot_kind[race.viewed_slot] == 0;
}

bike* viewed_bike()
{
    return race.viewed_slot >= 0 && race.viewed_slot < max_riders ? bikes[race.viewed_slot] : nullptr;
}

bool pressed_binding(const menu_binding* b, int code, int pressed)
{
    // A key code of 0 marks an unbound entry, so it must not match an event whose code is 0.
    return pressed && b->key_code != 0 && b->key_code == code;
}

void after_menu_input()
{
    if (!step_input_track_loaded())
        program.view_mode = view_no_track;
}

// Lifts every bike clear of ground the editor may have raised under it.
void leave_editor_view()
{
    editor_input_lost();
    if (current_terrain && !current_terrain->heights.empty())
        terrain_update_all(current_terrain);
    for (bike* b : bikes) {
        if (!b)
            continue;
        // The bike is tested 1/8 higher and lowered by the same amount afterwards, so one that
        // touches nothing ends where it began. One in contact goes up 1/4 at a time: two lifts
        // leave it 1/2 higher.
        bike_translate(b, 0, 1.0f / 8, 0);
        while (bike_collide_terrain(b)) {
            bike_translate(b, 0, 1.0f / 4, 0);
            // Contacts from one test must not add up with those of the next.
            dJointGroupEmpty(contact_group);
        }
        bike_translate(b, 0, -1.0f / 8, 0);
    }
    if (contact_group)
        dJointGroupEmpty(contact_group);
    program.view_mode = view_chase;
}

void next_view_mode()
{
    // Tab goes round from rider to editor (when enabled), chase, free camera and back to rider.
    // The editor case sets no mode here because leave_editor_view switches to the chase view
    // itself.
    switch (program.view_mode) {
    case view_rider: program.view_mode = editor_enabled ? view_editor : view_chase; break;
    case view_editor: leave_editor_view(); break;
    case view_chase: program.view_mode = view_free_camera; break;
    case view_free_camera: program.view_mode = view_rider; break;
    default: break;
    }
}

void switch_rider(int direction)
{
    if (race.race_order_count <= 0)
        return;
    // Starts one past the end, so when the viewed rider is not in the order, either direction
    // lands on the last entry.
    int i = race.race_order_count;
    for (int k = 0; k < race.race_order_count; k++)
        if (race.race_order[k].slot == race.viewed_slot) {
            i = k;
            break;
        }
    // The ends do not wrap: with 5 riders, going on from index 4 stays at 4.
    i = direction < 0 ? std::max(i - 1, 0) : std::min(i + 1, race.race_order_count - 1);
    race.viewed_slot = race.race_order[i].slot;
}

// The keys of the race view, the first that matches taking the event.
void race_view_key(int code, int pressed)
{
    const ui_bindings& ui = ui_binding_records();
    // Tested before the no-track return, so chat opens without a track too. In the editor the key
    // is left for editor_key.
    if (program.view_mode != view_editor && pressed_binding(ui.chat, code, pressed)) {
        menu_mode = chat_mode;
        menu_selection = 0;
        return;
    }
    if (program.view_mode == view_no_track)
        return;
    // The editor gets the key first, and what it does not use falls through to the keys below.
    if (program.view_mode == view_editor && editor_key(code, pressed))
        return;
    if (pressed_binding(ui.pause, code, pressed) && !online()) {
        race.paused = !race.paused;
        return;
    }
    // Runs one race step straight from the event, outside the main loop's own stepping, which
    // stands still while paused.
    if (pressed_binding(ui.step, code, pressed) && race.paused) {
        race_tick();
        return;
    }
    if (code == tab_code && pressed) {
        next_view_mode();
        return;
    }
    if (pressed_binding(ui.rewind, code, pressed)) {
        demo_seek(-1);
        return;
    }
    if (pressed_binding(ui.skip, code, pressed)) {
        demo_seek(+1);
        return;
    }
    // The view of the local player's own ride is fixed, except online at grid position 40 or with
    // spy set. Watching another rider leaves the switch free.
    bool may_switch = !own_rider() || (online() && net_grid_position == watching_grid_position) || spy;
    if (may_switch && pressed_binding(ui.prev, code, pressed)) {
        switch_rider(-1);
        return;
    }
    if (may_switch && pressed_binding(ui.next, code, pressed)) {
        switch_rider(+1);
        return;
    }
    if (program.view_mode != view_editor && pressed_binding(ui.screenshot, code, pressed))
        screenshot_request();
}

void handle_event(int code, int pressed)
{
    // Handled ahead of everything else, so the window can be closed during a capture or with a
    // menu open.
    if (code == key_close) {
        if (pressed)
            quit_requested = 1;
        return;
    }
    if (menu_mode != remembered_menu_mode) {
        remembered_menu_mode = menu_mode;
        menu_input_lock = 1;
    }
    // Runs before a capture or a menu can take the event, so a key released while a menu is open
    // still drops its row to 0 and does not stay stuck. One key may feed several rows.
    for (control_map_row& row : control_map())
        if (row.binding && row.binding->key_code != 0 && row.binding->key_code == code)
            row.value = pressed ? 1.0f : 0.0f;
    if (code == fixed_keys.cursor_left && fixed_keys.cursor_left != 0)
        program.pointer_left_held = pressed;
    if (capture_binding && pressed) {
        capture_key(code, fixed_keys.esc);
        return;
    }
    // There is no return here: the press that opens the menu is also dispatched to it, and the one
    // that closes it goes on to race_view_key.
    if (pressed && code == fixed_keys.esc && fixed_keys.esc != 0) {
        menu_mode = menu_mode == menu_page::none ? menu_page::main : menu_page::none;
        menu_selection = 0;
    }
    if (menu_mode != menu_page::none) {
        if (pressed)
            menu_dispatch_input(code);
        after_menu_input();
        return;
    }
    race_view_key(code, pressed);
}

void take_events(double deadline)
{
    int code, pressed;
    // A deadline before the frame's time means that more steps follow. It is split into whole
    // seconds and microseconds: 12.25 becomes 12 and 250000.
    if (deadline < program.loop_clock.last_frame) {
        double whole = std::floor(deadline);
        int s = int(whole);
        int us = int((deadline - whole) * 1000000.0);
        while (input_get_event_until(program.window, &code, &pressed, s, us))
            handle_event(code, pressed);
    } else {
        while (input_get_event(program.window, &code, &pressed))
            handle_event(code, pressed);
    }
}

// An axis row reads its travel between the binding's ends; ends that do
// not differ read 0 rather than dividing by nothing.
float axis_row_value(const menu_binding& b)
{
    float span = b.axis_max - b.axis_min;
    if (!(span != 0) || !std::isfinite(span))
        return 0;
    // With the ends -1/16 and -15/16 the span is -0.875, so a reading of -0.5 gives -0.4375 /
    // -0.875 = 0.5, while a push the other way is clamped to 0.
    float reading = float(input_axis_read(b.axis)) / 32768;
    float v = (reading - b.axis_min) / span;
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0;
}

void sum_controls()
{
    for (control_map_row& row : control_map()) {
        if (row.binding && row.binding->axis)
            row.value = axis_row_value(*row.binding);
        // Rows add up, so a key and an axis on the same control work together, each with the sign
        // and size of its scale. The range test keeps the array index valid.
        if (row.control >= 0 && row.control < control_count)
            controls[size_t(row.control)] += row.scale * row.value;
    }
}

void drive()
{
    if (own_rider()) {
        if (race.time_trial && controls[control_back_up] > 0.5f &&
            settings.time_trial_abort.current == 1)
            race_time_trial_restart();
        // Looked up after the possible restart, so no bike pointer from before it is used.
        if (bike* b = viewed_bike())
            input_ride(b, controls);
    } else if (program.view_mode == view_chase) {
        chase_orbit_step(controls);
    } else if (program.view_mode == view_free_camera) {
        bike* b = viewed_bike();
        free_camera_step(controls, b ? bike_get_frame_body(b) : nullptr, race.paused,
                         step_input_track_loaded() ? current_terrain : nullptr);
    }
}

} // namespace

int (*step_input_track_loaded)() = track_loaded;

const control_values& step_controls()
{
    return controls;
}

int step_input(double deadline)
{
    // sum_controls adds to these values, so they have to start from 0.
    controls.fill(0);
    remembered_menu_mode = menu_mode;
    take_events(deadline);
    // After the events, so a key pressed in this step wins over an axis, and before the sum, so a
    // newly bound axis can count at once.
    capture_watch_axes();
    sum_controls();

    bool menu_open = menu_mode != menu_page::none;
    // A menu takes the events, the button releases among them.
    if (menu_open && program.view_mode == view_editor)
        editor_input_lost();
    // Offline, an open menu holds the local player's race still. Online, or while another rider is
    // watched, the step goes on behind the menu.
    if (menu_open && own_rider() && !online())
        return 0;
    if (program.view_mode == view_editor) {
        editor_update();
        // Offline the editor takes the place of the race step. Online the step carries on so that
        // net_update still runs.
        if (!online())
            return 0;
    } else if (!menu_open && program.view_mode != view_no_track) {
        drive();
    }
    // An online race cannot stand still, so a pause left over from offline play is dropped before
    // the caller decides on the race step.
    if (online())
        race.paused = 0;
    net_update();
    // Tested after net_update, so the view is right even if that call left no track loaded.
    if (!step_input_track_loaded())
        program.view_mode = view_no_track;
    return 1;
}

void step_input_test_reset()
{
    race.paused = 0;
    controls.fill(0);
    for (control_map_row& row : control_map())
        row.value = 0;
}
