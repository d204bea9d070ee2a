// Placing the gradient's points and editing its profile. In Gradient Edit
// each profile point is shown on the ground at (A.x + distance, A.z -
// height): the profile's graph drawn to the right of A, height up the
// screen, so dragging a point is dragging its graph.
#include "track/editor/editor_brush.h"

#include "track/editor/editor.h"

#include <cmath>

namespace {

// In feet of ground, so the target grows on the screen as the view zooms in. Profile points use
// half a grid step instead.
constexpr float pick_radius = 5;

bool near(float x, float z, const std::array<float, 2>& p, float r)
{
    float dx = x - p[0], dz = z - p[1];
    return dx * dx + dz * dz <= r * r;
}

// Needs 1 <= i and a count below editor_profile_max: the new point takes its curve value from its
// left neighbour, and the shift writes one slot past the old end. Copying runs from the end down
// so that no point is overwritten before it has moved.
void insert_point(int i, float d, float h)
{
    auto& p = editor.profile;
    auto& curve = editor.profile_curve;
    for (int k = editor.profile_count; k > i; --k) {
        p[size_t(k)] = p[size_t(k - 1)];
        curve[size_t(k)] = curve[size_t(k - 1)];
    }
    p[size_t(i)] = {d, h};
    curve[size_t(i)] = curve[size_t(i - 1)];
    editor.profile_count++;
}

void delete_point(int i)
{
    auto& p = editor.profile;
    auto& curve = editor.profile_curve;
    for (int k = i; k + 1 < editor.profile_count; ++k) {
        p[size_t(k)] = p[size_t(k + 1)];
        curve[size_t(k)] = curve[size_t(k + 1)];
    }
    editor.profile_count--;
}

} // namespace

// A is tested first, so it wins when both points are in reach. Grabbing A also makes the profile
// follow the ground again, so the release replaces any edited heights; grabbing B leaves that
// choice as it was.
void editor_placement_press(float cx, float cz)
{
    if (near(cx, cz, editor.gradient_a, pick_radius)) {
        editor.drag_state = editor_drag::move;
        editor.selected_point = editor_point_follows_ground;
    } else {
        editor.drag_state = near(cx, cz, editor.gradient_b, pick_radius) ? editor_drag::turn : editor_drag::none;
    }
}

void editor_placement_step(float cx, float cz)
{
    if (editor.drag_state == editor_drag::move) {
        editor.gradient_a = {cx, cz};
        return;
    }
    if (editor.drag_state != editor_drag::turn)
        return;
    if (editor.selected_point == editor_point_follows_ground || editor.profile_count == 0) {
        editor.gradient_b = {cx, cz};
        return;
    }
    // An edited profile keeps its length: B turns around A.
    const auto [ax, az] = editor.gradient_a;
    // B goes in the cursor's direction at the last point's distance. With A at (0, 0), a reach of
    // 100 and the cursor at (30, 40), len is 50 and B lands at (60, 80).
    float dx = cx - ax, dz = cz - az;
    float len = std::sqrt(dx * dx + dz * dz);
    // A cursor on top of A gives no direction, so B stays where it is.
    if (!(len >= 1e-6f))
        return;
    float reach = editor.profile[size_t(editor.profile_count - 1)].distance;
    editor.gradient_b = {ax + dx / len * reach, az + dz / len * reach};
}

// A turned profile that was edited keeps its heights; only one that follows the ground is sampled
// anew between the moved points.
void editor_placement_release()
{
    if (editor.drag_state != editor_drag::none && editor.selected_point == editor_point_follows_ground)
        editor_profile_sample();
}

void editor_profile_edit_press(float cx, float cz)
{
    const auto [ax, az] = editor.gradient_a;
    float r = editor.terrain->spacing * 0.5f;
    int count = editor.profile_count;
    for (int i = 0; i < count; ++i) {
        const editor_profile_point& p = editor.profile[size_t(i)];
        if (near(cx, cz, {ax + p.distance, az - p.height}, r)) {
            editor.selected_point = i;
            editor.drag_state = editor_drag::move;
            return;
        }
    }
    // Inserting needs a point on both sides and a free slot in the array.
    if (count > 1 && count < editor_profile_max) {
        for (int i = 1; i < count; ++i) {
            // Both comparisons are strict, which keeps the distances strictly rising. With A at
            // (100, 200), points at distances 0 and 50 and the cursor at (120, 190), the new point
            // gets distance 20 and height 10.
            if (ax + editor.profile[size_t(i - 1)].distance < cx && cx < ax + editor.profile[size_t(i)].distance) {
                insert_point(i, cx - ax, az - cz);
                editor.selected_point = i;
                editor.drag_state = editor_drag::move;
                return;
            }
        }
    }
    editor.drag_state = editor_drag::none;
}

void editor_profile_edit_step(float cx, float cz)
{
    int i = editor.selected_point, count = editor.profile_count;
    if (editor.drag_state != editor_drag::move || i < 0 || i >= count)
        return;
    const auto [ax, az] = editor.gradient_a;
    float d = cx - ax, h = az - cz;
    editor_profile_point& p = editor.profile[size_t(i)];
    // The end points move only up and down, so dragging them never changes the profile's length.
    if (i == 0 || i == count - 1) {
        p.height = h;
        return;
    }
    // An inner point dragged level with or past a neighbour is removed, which keeps the order of
    // distances. Between neighbours at 10 and 30, a drag to 30 deletes it. The drag ends here, as
    // index i now belongs to the next point.
    if (d <= editor.profile[size_t(i - 1)].distance || d >= editor.profile[size_t(i + 1)].distance) {
        delete_point(i);
        editor.drag_state = editor_drag::none;
        editor.selected_point = editor_no_point;
        return;
    }
    p = {d, h};
}
